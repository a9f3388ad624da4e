// Times drawing page 1 of a generated 20-page text PDF at 150 dpi through
// GraphicsPDFItem::paint with the cache off into an image, against the bare
// poppler calls in the same run: a new SplashOutputDev, displayPage at 150
// dpi, the bitmap wrapped in a QImage and drawn once. Both documents are
// opened before timing, as the renderer keeps its own open. One warm-up each,
// then the median of alternating runs; prints PASS when the item stays within
// 1.2x of the bare calls, FAIL (exit 1) otherwise. The cold first paint (the
// renderer's creation with poppler's set-up, then the first paint) is printed
// too, and is not bounded.
#include "pdf/GraphicsPDFItem.h"
#include "pdf/PDFRenderer.h"

#include "support/VqTestPdf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QUuid>
#include <QtMath>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int pageCount = 20;
constexpr double renderDpi = 150;
constexpr int screenDpi = 96;
constexpr int runs = 15;
constexpr double ratioBound = 1.2;

class BenchPdfItem final : public GraphicsPDFItem
{
public:
    using GraphicsPDFItem::GraphicsPDFItem;

protected:
    void requestRepaint() override {}
};

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QImage targetFor(const QSizeF &pagePt)
{
    const QSizeF size = pagePt * renderDpi / 72;
    QImage image(qCeil(size.width()), qCeil(size.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The item's page 1 at renderDpi, as a view at that zoom paints it.
void paintItem(BenchPdfItem &item, QImage &target)
{
    QPainter painter(&target);
    painter.scale(renderDpi / screenDpi, renderDpi / screenDpi);
    QStyleOptionGraphicsItem option;
    option.exposedRect = item.boundingRect();
    item.paint(&painter, &option, nullptr);
}

void paintBare(PDFDoc &document, QImage &target)
{
    SplashColor white = {255, 255, 255};
    SplashOutputDev device(splashModeRGB8, 1, false, white, true);
    device.startDoc(&document);
    document.displayPage(&device, 1, renderDpi, renderDpi, 0, false, true, false);
    SplashBitmap *bitmap = device.getBitmap();
    const QImage page(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                      QImage::Format_RGB888);
    QPainter painter(&target);
    painter.drawImage(QPointF(0, 0), page);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.pdf"));
    if (!folder.isValid() || !VqTestPdf::writeTextPdf(path, pageCount))
        qFatal("no PDF written");

    std::unique_ptr<BenchPdfItem> item;
    QImage itemTarget;
    const double coldCreateMs = elapsedMs([&] {
        item = std::make_unique<BenchPdfItem>(PDFRenderer::rendererForUuid(QUuid::createUuid(), path, false, screenDpi), 1);
        item->setCacheAllowed(false);
    });
    if (!item->renderer()->isValid())
        qFatal("the renderer did not open the PDF");
    itemTarget = targetFor(item->pagePointSize());
    const double coldPaintMs = elapsedMs([&] { paintItem(*item, itemTarget); });

    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
    if (!document.isOk())
        qFatal("poppler did not open the PDF");
    QImage bareTarget = targetFor(item->pagePointSize());
    paintBare(document, bareTarget);

    std::vector<double> itemMs;
    std::vector<double> bareMs;
    for (int run = 0; run < runs; ++run) {
        itemMs.push_back(elapsedMs([&] { paintItem(*item, itemTarget); }));
        bareMs.push_back(elapsedMs([&] { paintBare(document, bareTarget); }));
    }

    const double itemMedianMs = median(itemMs);
    const double bareMedianMs = median(bareMs);
    const double ratio = itemMedianMs / bareMedianMs;
    std::printf("page 1 of %d text pages at %.0f dpi (%d x %d px)\n", pageCount, renderDpi, itemTarget.width(),
                itemTarget.height());
    std::printf("cold: renderer created in %.1f ms, first paint %.1f ms\n", coldCreateMs, coldPaintMs);
    std::printf("warm medians of %d: item paint %.1f ms, bare poppler %.1f ms, ratio %.2f (bound %.1f)\n", runs,
                itemMedianMs, bareMedianMs, ratio, ratioBound);
    const bool within = ratio <= ratioBound;
    std::printf("%s\n", within ? "PASS" : "FAIL");
    return within ? 0 : 1;
}
