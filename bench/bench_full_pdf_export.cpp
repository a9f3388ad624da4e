// Times the full PDF export of a 100-page document, each page an imported A4
// text PDF page with one stroke over it, against the same strokes drawn with
// QPdfWriter into a 100-page overlay plus `qpdf --overlay` onto the source
// (bound 2x). Prints the medians of several runs of each (the first export also
// reads the pages); exits 1 when the bound is exceeded.
#include "bench/VqBenchSupport.h"

#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestPdf.h"

#include "adaptors/VqExportFullPDF.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"

#include "pdf/PDFRenderer.h"

#include <QDir>
#include <QFile>
#include <QLineF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QProcess>
#include <QUuid>

#include <cstdio>

namespace {
constexpr int pageCount = 100;
constexpr int runs = 3;
constexpr double bound = 2.0;

// The stroke of page pageIndex, in points from the page's top-left corner.
QLineF strokeOf(int pageIndex)
{
    return QLineF(100 + pageIndex, 200, 400, 600 - pageIndex);
}

bool writeDocument(const std::shared_ptr<VqDocumentProxy> &document, const QString &source)
{
    const QUuid pdfUuid = QUuid::createUuid();
    const QString pdf = document->persistencePath() + QStringLiteral("/objects/")
                        + pdfUuid.toString(QUuid::WithBraces) + QStringLiteral(".pdf");
    if (!QDir().mkpath(QFileInfo(pdf).path()) || !QFile::copy(source, pdf))
        return false;
    for (int page = 0; page < pageCount; ++page) {
        const std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, false);
        auto *item = new VqGraphicsPDFItem(PDFRenderer::rendererForUuid(pdfUuid, pdf, true, 96), page + 1);
        scene->setNominalSize(item->boundingRect().size().toSize());
        scene->addItem(item);
        scene->setAsBackgroundObject(item, true, false);
        // Scene units are 96 per inch, centred on the page.
        const QPointF topLeft = item->sceneBoundingRect().topLeft();
        const QLineF stroke = strokeOf(page);
        scene->addItem(new VqGraphicsPolygonItem(
            QLineF(topLeft + stroke.p1() * 96 / 72, topLeft + stroke.p2() * 96 / 72), 4));
        if (!VqSvgSubsetAdaptor::persistScene(document, scene, page))
            return false;
    }
    document->setPageCount(pageCount);
    return true;
}

bool overlayWithQpdf(const QString &source, const QString &overlay, const QString &output)
{
    if (!VqTestPdf::writePdf(overlay, pageCount, [](QPainter &painter, int pageIndex) {
            painter.setPen(QPen(Qt::black, 3));
            painter.drawLine(strokeOf(pageIndex));
        }))
        return false;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--overlay"), overlay, QStringLiteral("--"), source, output});
    return qpdf.waitForFinished(-1) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}
} // namespace

int main(int argc, char *argv[])
{
    const auto app = VqBenchSupport::application(argc, argv);
    const VqSceneTestEnvironment environment;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.pdf"));
    const auto document = VqSceneTestEnvironment::makeDocument(dir.filePath(QStringLiteral("doc")));
    if (!dir.isValid() || !VqTestPdf::writeTextPdf(source, pageCount) || !writeDocument(document, source)) {
        std::fprintf(stderr, "cannot write the document\n");
        return 2;
    }
    const QString ours = dir.filePath(QStringLiteral("export.pdf"));
    const QString overlay = dir.filePath(QStringLiteral("overlay.pdf"));
    const QString theirs = dir.filePath(QStringLiteral("qpdf.pdf"));
    VqExportFullPDF exporter;
    bool sound = true;
    const double exportMs = VqBenchSupport::medianMs(runs + 1, [&] {
        sound = exporter.persistToFile(document, ours) && sound;
    });
    const double qpdfMs = VqBenchSupport::medianMs(runs + 1, [&] {
        sound = overlayWithQpdf(source, overlay, theirs) && sound;
    });
    if (!sound) {
        std::fprintf(stderr, "an export failed\n");
        return 2;
    }
    std::printf("full export:                 %.1f ms (output %lld bytes, %d pages)\n", exportMs, QFile(ours).size(),
                pageCount);
    std::printf("QPdfWriter + qpdf --overlay: %.1f ms (output %lld bytes)\n", qpdfMs, QFile(theirs).size());
    std::printf("ratio: %.2fx (bound %.1fx)\n", exportMs / qpdfMs, bound);
    return exportMs / qpdfMs <= bound ? 0 : 1;
}
