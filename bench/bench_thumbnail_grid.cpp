// Shows the page grid of a 200-page document whose thumbnails are on disk,
// through the document's thumbnail scene in a thumbnails view, until the last
// thumbnail is drawn, against a bare pass that reads the same files with
// QImageReader, scales each to the cell width and adds it as a
// QGraphicsPixmapItem to a scene in a view. Within 1.5 times the bare pass;
// also prints the time to the first thumbnail and the longest stall of the
// GUI thread (aim: under 50 ms).
//
// Run it with its own settings folders: tests/isolated build/bench/bench_thumbnail_grid
#include "bench/VqBenchSupport.h"

#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"
#include "documents/VqThumbnailsView.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"

#include "formats/VqThumbnailAdaptor.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int pageCount = 200;
constexpr int runs = 7;
constexpr double cellWidth = 150;
constexpr double allowedRatio = 1.5;
constexpr double stallGoalMs = 50;

// The documents mode's grid: as many 150-wide columns as fit.
class GridArranger final : public VqThumbnailArranger
{
public:
    using VqThumbnailArranger::VqThumbnailArranger;
    int columnCount() const override
    {
        const double gap = spacing().width();
        return int(std::max((availableViewWidth() + gap) / (cellWidth + gap), 1.0));
    }
    double thumbnailWidth() const override { return cellWidth; }
    bool showsButtons() const override { return false; }
};

bool writeThumbnails(const QString &folder)
{
    for (int index = 0; index < pageCount; ++index) {
        QImage picture(VqThumbnailAdaptor::thumbnailWidth, 300, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient shade(0, 0, 400, 300);
        shade.setColorAt(0, QColor::fromHsv(index * 7 % 360, 60, 250));
        shade.setColorAt(1, Qt::white);
        painter.fillRect(picture.rect(), shade);
        painter.setPen(QPen(Qt::darkBlue, 3));
        for (int line = 0; line < 12; ++line)
            painter.drawLine(20, 20 + line * 22, 380 - (line * 37 + index) % 200, 20 + line * 22);
        painter.end();
        if (!picture.save(VqThumbnailAdaptor::thumbnailPath(folder, index)))
            return false;
    }
    return true;
}

struct Pass
{
    double totalMs = 0;
    double firstMs = -1;
    double longestStallMs = 0;
};

int thumbnailsShown(const QGraphicsScene &scene)
{
    // Each thumbnail is one item with two children.
    return int(scene.items().size()) / 3;
}

// The grid through the program: the document's scene loads in the background.
Pass programPass(const QString &folder, VqThumbnailsView &view)
{
    auto record = std::make_shared<VqDocumentProxy>();
    record->setPersistencePath(folder);
    record->setPageCount(pageCount);
    Pass pass;
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    view.setScene(scene);
    qint64 last = clock.nsecsElapsed();
    pass.longestStallMs = last / 1e6;
    while (thumbnailsShown(*scene) < pageCount) {
        QCoreApplication::processEvents();
        const qint64 now = clock.nsecsElapsed();
        pass.longestStallMs = std::max(pass.longestStallMs, (now - last) / 1e6);
        last = now;
        if (pass.firstMs < 0 && thumbnailsShown(*scene) > 0)
            pass.firstMs = now / 1e6;
    }
    view.ensureVisible(scene->thumbnail(pageCount - 1));
    view.viewport()->repaint();
    pass.totalMs = clock.nsecsElapsed() / 1e6;
    view.setScene(nullptr);
    return pass;
}

// The same pictures read, scaled and shown in one go.
double barePass(const QString &folder, QGraphicsView &view)
{
    QElapsedTimer clock;
    clock.start();
    QGraphicsScene scene;
    view.setScene(&scene);
    QGraphicsPixmapItem *item = nullptr;
    for (int index = 0; index < pageCount; ++index) {
        QImageReader reader(VqThumbnailAdaptor::thumbnailPath(folder, index));
        const QImage picture = reader.read().scaled(int(cellWidth), int(cellWidth * 3 / 4), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation);
        item = scene.addPixmap(QPixmap::fromImage(picture));
        item->setPos(20 + (index % 5) * 170, 20 + (index / 5) * 160);
    }
    view.ensureVisible(item);
    view.viewport()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    view.setScene(nullptr);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = VqBenchSupport::application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !writeThumbnails(folder.path())) {
        std::fprintf(stderr, "cannot write the thumbnails\n");
        return 1;
    }

    VqThumbnailsView view;
    view.setArranger(new GridArranger(&view));
    view.resize(1000, 700);
    view.show();
    QGraphicsView bareView;
    bareView.resize(1000, 700);
    bareView.show();
    QCoreApplication::processEvents();

    barePass(folder.path(), bareView); // the first runs pay for caches
    programPass(folder.path(), view);
    std::vector<double> bare;
    std::vector<double> total;
    std::vector<double> first;
    std::vector<double> stall;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(barePass(folder.path(), bareView));
        const Pass pass = programPass(folder.path(), view);
        total.push_back(pass.totalMs);
        first.push_back(pass.firstMs);
        stall.push_back(pass.longestStallMs);
    }
    const double bareMs = VqBenchSupport::median(bare);
    const double gridMs = VqBenchSupport::median(total);
    const double stallMs = *std::max_element(stall.cbegin(), stall.cend());
    const bool pass = gridMs / bareMs <= allowedRatio;
    std::printf("Page grid of %d thumbnails on disk, %0.f wide cells, median of %d:\n", pageCount, cellWidth, runs);
    std::printf("  bare read, scale and show     %8.1f ms\n", bareMs);
    std::printf("  thumbnail scene in its view   %8.1f ms  %.2fx  %s\n", gridMs, gridMs / bareMs,
                pass ? "PASS" : "FAIL");
    std::printf("  first thumbnail shown after   %8.1f ms (median)\n", VqBenchSupport::median(first));
    std::printf("  longest GUI-thread stall      %8.1f ms (worst run; goal %.0f ms)  %s\n", stallMs, stallGoalMs,
                stallMs < stallGoalMs ? "PASS" : "FAIL");
    return pass && stallMs < stallGoalMs ? 0 : 1;
}
