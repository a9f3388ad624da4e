// Times writing and reading back a page of 500 text items of three styled
// paragraphs each. The read is held against a plain Qt pass in the same run
// that reads the same file with a QXmlStreamReader and makes the same
// QGraphicsTextItems with setHtml (bound 2x). A read of the same page written
// at twice the current pixels per point, so that every item is rescaled, is
// recorded beside it. Prints medians of several runs and the ratios; exits 1
// when the bound is exceeded.
#include "bench/VqBenchSupport.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"

#include "formats/VqDocumentProxy.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstdio>
#include <memory>

namespace {
constexpr int textCount = 500;
constexpr int runs = 5;
constexpr double readBound = 2.0;
constexpr qreal textWidth = 320;

QString threeStyledParagraphs(int index)
{
    return QStringLiteral("<p style=\"font-family:'Liberation Sans'; font-size:14pt\">Text %1: <b>bold</b> and "
                          "<i>italic</i> words</p>"
                          "<p align=\"center\" style=\"font-size:18pt; color:#c03020\">A centred heading %1</p>"
                          "<p style=\"font-family:'Liberation Serif'; font-size:12pt\">A longer paragraph of "
                          "ordinary text that wraps over more than one line in its box, number %1.</p>")
        .arg(index);
}

std::shared_ptr<VqGraphicsScene> pageOfTexts(const std::shared_ptr<VqDocumentProxy> &document)
{
    std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(document, false);
    page->setNominalSize(QSize(1280, 960));
    for (int i = 0; i < textCount; ++i) {
        auto *text = new VqGraphicsTextItem;
        text->setHtml(threeStyledParagraphs(i));
        text->resize(textWidth, 0);
        text->setPos(-600 + (i % 20) * 60, -450 + (i / 20) * 36);
        page->addItem(text);
    }
    return page;
}

// What plain Qt makes of an "itemTextContent" element.
QGraphicsItem *plainText(QXmlStreamReader &reader)
{
    auto *item = new QGraphicsTextItem;
    item->setHtml(reader.readElementText());
    item->setTextWidth(textWidth);
    return item;
}

// The page file with every text's pixels per point doubled, as written on a
// screen of twice the resolution.
QByteArray withDoubledRatios(const QByteArray &pageBytes)
{
    static const QRegularExpression ratio(QStringLiteral("vq:pixels-per-point=\"([^\"]*)\""));
    QString text = QString::fromUtf8(pageBytes);
    QString doubled;
    qsizetype last = 0;
    for (auto match = ratio.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        doubled += QStringView(text).mid(last, found.capturedStart(1) - last);
        doubled += QString::number(found.captured(1).toDouble() * 2, 'g', 6);
        last = found.capturedEnd(1);
    }
    doubled += QStringView(text).mid(last);
    return doubled.toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> application = VqBenchSupport::application(argc, argv);
    const VqBenchSupport::PageDocument files;
    const std::shared_ptr<VqDocumentProxy> &document = files.document;
    const QString &pagePath = files.pagePath;

    const double pageWriteMs = VqBenchSupport::pageWriteMs(runs, document, pageOfTexts(document), files.settings);
    const QByteArray pageBytes = VqBenchSupport::readFile(pagePath);

    qsizetype loadedItems = 0;
    const double pageReadMs = VqBenchSupport::pageReadMs(runs, document, &loadedItems);
    qsizetype plainItems = 0;
    const double plainReadMs =
        VqBenchSupport::plainReadMs(runs, pagePath, QStringLiteral("itemTextContent"), plainText, &plainItems);

    if (!writeFile(pagePath, withDoubledRatios(pageBytes)))
        qFatal("rescaled page not written");
    qsizetype rescaledItems = 0;
    const double rescalingReadMs = VqBenchSupport::pageReadMs(runs, document, &rescaledItems);

    std::printf("%d texts of three styled paragraphs; page file %lld bytes, %lld items read (plain Qt %lld)\n",
                textCount, static_cast<long long>(pageBytes.size()), static_cast<long long>(loadedItems),
                static_cast<long long>(plainItems));
    std::printf("write: page file %.1f ms\n", pageWriteMs);
    const bool readWithin = VqBenchSupport::report("read", pageReadMs, plainReadMs, readBound);
    std::printf("read rescaling every text (pixels per point doubled): %.1f ms, ratio %.2f to plain Qt\n",
                rescalingReadMs, rescalingReadMs / plainReadMs);
    return readWithin ? 0 : 1;
}
