/*
 * Exports a document to PDF so that pages with a PDF background keep the original PDF content.
 * persistToFile() first prints all pages into an overlay file in a temporary folder, and
 * mergePages() then combines that with the PDF files kept in the document. saveOverlayPdf()
 * records in m_hasPdfPage whether there is anything to merge; if not, the overlay itself becomes
 * the target. The plain exporter takes over when the merger is switched off in the settings or
 * when merging throws.
 */
#include "adaptors/VqExportFullPDF.h"

#include "adaptors/VqExportPDF.h"
#include "adaptors/VqExportPageRendering.h"
#include "adaptors/VqExportPageSource.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqPageFileSettings.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/Merger.h"

#include "foundation/VqDocumentFileWriter.h"
#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <QSizeF>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace VqExportFullPDFPrivate {
std::string localFileName(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Places the base page under an overlay page that shows the whole normalised
// page rect: scaled and shifted so that it lies where the PDF item appears.
merge_lib::TransformationDescription basePlacement(VqGraphicsScene &scene, const GraphicsPDFItem &item,
                                                   double pointsPerUnit)
{
    const QRectF itemRect = item.sceneBoundingRect();
    const QRectF pageRect = scene.normalizedSceneRect(-1.0);
    // The merged page has the size of the PDF page but shows the whole page rect, so the base
    // shrinks by the item's share of that rect. The smaller ratio keeps the proportions.
    const double scale = std::min(itemRect.width() / pageRect.width(), itemRect.height() / pageRect.height());
    const QSizeF pageSizePt = item.pagePointSize();
    // pointsPerUnit is a factor here and in both offsets below, so it cancels out: the offsets
    // come out in the PDF page's own points.
    const double unit = (itemRect.width() / pageSizePt.width()) * pointsPerUnit;
    // Example: an item of 1000 x 500 at (0, 0), a page rect of 1250 x 625 at (-125, -62.5) and a
    // PDF page of 500 x 250 points. The scale is 0.8 and tx = 125 * 0.8 / 2 = 50.
    const double tx = 0 + (itemRect.x() - pageRect.x()) * scale * pointsPerUnit / unit;
    // PDF heights count from the bottom, the scene's from the top, so the distance from the top is
    // subtracted from the room left by scaling. In the same example (500 - 400) / 2 - 62.5 * 0.8 /
    // 2 = 25.
    const double ty = (itemRect.height() - itemRect.height() * scale) * pointsPerUnit / unit
                      - (itemRect.y() - pageRect.y()) * scale * pointsPerUnit / unit;
    return merge_lib::TransformationDescription(tx, ty, scale, 0);
}

// The fallback box: without parent, warning icon, the wait cursor lifted while it shows.
void showMergeFailedBox(const QString &text)
{
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        answers->acknowledge(VqAnswerProvider::BoxKind::Warning, QString(), text);
        return;
    }
    // Lifts the wait cursor persistWithFileDialog() pushed and puts it back after, so that its
    // final restore still finds one.
    QApplication::restoreOverrideCursor();
    QMessageBox box(QMessageBox::Warning, QString(), text);
    box.exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
} // namespace VqExportFullPDFPrivate

using namespace VqExportFullPDFPrivate;

// m_scaleFactor converts scene units to points: a control screen of 96 dpi would give 72 / 96 =
// 0.75.
VqExportFullPDF::VqExportFullPDF(QObject *parent)
    : VqExportAdaptor(parent)
    , m_scaleFactor(float(72.0 / VqPageFileSettings::controlScreenDpi()))
    , m_plainExporter(std::make_unique<VqExportPDF>())
{
}

VqExportFullPDF::~VqExportFullPDF() = default;

QString VqExportFullPDF::exportName() const
{
    return tr("Export to PDF");
}

QString VqExportFullPDF::exportExtension() const
{
    return QStringLiteral(".pdf");
}

void VqExportFullPDF::persist(const std::shared_ptr<VqDocumentProxy> &document)
{
    persistWithFileDialog(document, tr("Export as PDF File"));
}

bool VqExportFullPDF::persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName)
{
    if (!document || document->pageCount() < 1 || fileName.isEmpty())
        return false;
    if (!VqSettings::instance()->pdfUsePDFMerger->get().toBool())
        return m_plainExporter->persistToFile(document, fileName);

    // The overlay and the merge result live in a private folder: the user's
    // folder sees nothing but the finished target.
    const QTemporaryDir workFolder;
    if (!workFolder.isValid()) {
        qCWarning(lcAdaptors).noquote() << "Export failed. Cause:" << workFolder.errorString();
        return false;
    }
    const QString overlay = workFolder.filePath(QStringLiteral("overlay.pdf"));
    // Reset for each export, because saveOverlayPdf() only ever switches it on and this object
    // serves many documents.
    m_hasPdfPage = false;
    if (!saveOverlayPdf(document, overlay))
        return false;

    bool exported = false;
    if (!m_hasPdfPage) {
        exported = replaceFileWith(fileName, overlay);
    } else {
        const QString merged = workFolder.filePath(QStringLiteral("merged.pdf"));
        try {
            // Failures arrive as exceptions, also for a page that cannot be loaded. The merge
            // writes into the work folder, so the target is still untouched when the fallback
            // starts.
            mergePages(document, overlay, merged);
            exported = replaceFileWith(fileName, merged);
        } catch (const std::exception &exception) {
            exported = fallBackToPlainExport(document, fileName, QStringLiteral(" :") + QString::fromLocal8Bit(exception.what()));
        } catch (...) {
            exported = fallBackToPlainExport(document, fileName, QString());
        }
    }
    // Done whatever the outcome of the export, and before returning, since the work folder and the
    // overlay in it are deleted with workFolder.
    if (VqApplication::app && VqApplication::app->isVerbose())
        keepOverlayBeside(overlay, fileName);
    return exported;
}

bool VqExportFullPDF::isAvailableFor(const QModelIndex &index)
{
    return isDocumentRow(index);
}

// Prints each page at its own size. Returns false at the first page that cannot be loaded, and
// persistToFile() then gives up without touching the target.
bool VqExportFullPDF::saveOverlayPdf(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName)
{
    if (!document || fileName.isEmpty() || document->pageCount() < 1)
        return false;
    qCDebug(lcAdaptors).noquote() << "exporting document to PDF Merger" << fileName;

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(VqSettings::instance()->pdfResolution->get().toInt());
    printer.setOutputFileName(fileName);
    // Coordinates start at the paper's edge instead of inside the margins; otherwise the overlay
    // would be shifted against the base page.
    printer.setFullPage(true);

    const VqExportPageSource pages(document);
    QPainter painter;
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex) {
        const std::shared_ptr<VqGraphicsScene> scene = pages.page(pageIndex);
        if (!scene)
            return false;
        const GraphicsPDFItem *pdfItem = pdfBackground(*scene);
        m_hasPdfPage = m_hasPdfPage || pdfItem;
        VqExportPageRendering rendering(*scene, VqGraphicsScene::RenderTarget::MergeOverlay, pdfItem);
        // A page over a PDF takes that PDF page's exact size, as the merge requires both to match.
        // Another page is converted: 1280 x 960 units at a factor of 0.75 become 960 x 720 points.
        const QSizeF pageSizePt = pdfItem ? pdfItem->pagePointSize() : scene->sceneSizeF() * m_scaleFactor;
        // Must precede newPage() and begin(), as the size applies to the page started next.
        printer.setPageSize(QPageSize(pageSizePt, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
        // begin() already opens the first page, so newPage() is called from the second one on;
        // calling it for the first would leave a blank page in front and shift the page numbers
        // mergePages() relies on.
        if (painter.isActive()) {
            printer.newPage();
        } else if (!painter.begin(&printer)) {
            qCWarning(lcAdaptors) << "Export failed. Cause: the PDF painter did not begin";
            return false;
        }
        rendering.render(painter);
    }
    // Ending the painter completes the PDF file, which must be done before the merger or
    // replaceFileWith() reads it.
    return painter.end();
}

GraphicsPDFItem *VqExportFullPDF::pdfBackground(VqGraphicsScene &scene)
{
    QGraphicsItem *background = scene.backgroundObject();
    // The type test is what makes the static cast below valid.
    if (!background || background->type() != VqItemType::PDF)
        return nullptr;
    return static_cast<VqGraphicsPDFItem *>(background);
}

// Describes every page to the merger in document order, then merges them in one go. Throws when a
// page cannot be loaded; persistToFile() catches that.
void VqExportFullPDF::mergePages(const std::shared_ptr<VqDocumentProxy> &document, const QString &overlay,
                                 const QString &merged) const
{
    merge_lib::Merger merger;
    const std::string overlayName = localFileName(overlay);
    merger.loadOverlayFile(overlayName);
    const double pointsPerUnit = 72.0 / document->pageDpi();
    const merge_lib::TransformationDescription unplaced(0, 0, 1, 0);
    std::vector<merge_lib::MergePageDescription> descriptions;
    const VqExportPageSource pages(document);
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex) {
        const std::shared_ptr<VqGraphicsScene> scene = pages.page(pageIndex);
        if (!scene)
            throw std::runtime_error("a page cannot be loaded");
        if (const GraphicsPDFItem *pdfItem = pdfBackground(*scene)) {
            // The original PDF is stored in the document's objects folder under its UUID in
            // braces.
            const QString baseFile = document->persistencePath() + QStringLiteral("/objects/")
                                     + pdfItem->fileUuid().toString(QUuid::WithBraces) + QStringLiteral(".pdf");
            const QSizeF pageSizePt = pdfItem->pagePointSize();
            // Overlay pages are numbered from 1, so page index 0 pairs with overlay page 1. Only
            // the base gets a computed placement; the overlay already covers the full page and
            // stays unplaced.
            descriptions.emplace_back(pageSizePt.width(), pageSizePt.height(), pdfItem->pageNumber(),
                                      localFileName(baseFile), basePlacement(*scene, *pdfItem, pointsPerUnit),
                                      pageIndex + 1, unplaced, false, false);
            merger.loadBaseFile(localFileName(baseFile));
        } else {
            const QSizeF pageSizePt = QSizeF(scene->nominalSize()) * m_scaleFactor;
            // No base file here: page number 0 and an empty name go with the last flag set to
            // true, so the page consists of the overlay alone.
            descriptions.emplace_back(std::round(pageSizePt.width()), std::round(pageSizePt.height()), 0,
                                      std::string(), unplaced, pageIndex + 1, unplaced, false, true);
        }
    }
    merger.mergeAllPages(overlayName, descriptions);
    merger.writeMergedFile(localFileName(merged));
}

// Warns the user first, then exports from the start with the plain exporter, whose result becomes
// that of the whole export.
bool VqExportFullPDF::fallBackToPlainExport(const std::shared_ptr<VqDocumentProxy> &document,
                                            const QString &target, const QString &cause)
{
    qCWarning(lcAdaptors).noquote() << "An exception occured during PDF merging of document " + target + cause;
    showMergeFailedBox(tr("The original PDF imported in Veltro seems not valid and could not be merged with your "
                          "annotations. Please repair it and then reimport it in Veltro. The current export will be "
                          "done with detailed (heavy) images of the pages of the original PDF instead, to avoid "
                          "complete export failure."));
    return m_plainExporter->persistToFile(document, target);
}

void VqExportFullPDF::keepOverlayBeside(const QString &overlay, const QString &target)
{
    const QFileInfo targetInfo(target);
    // completeBaseName() cuts only the last suffix: "algebra.v2.pdf" gives
    // "algebra.v2_overlay.pdf".
    const QString beside = targetInfo.absolutePath() + QLatin1Char('/') + targetInfo.completeBaseName()
                           + QStringLiteral("_overlay.pdf");
    // QFile::copy() does not overwrite, so an overlay kept from an earlier export stays; the
    // export's result is not affected.
    if (!QFile::copy(overlay, beside))
        qCDebug(lcAdaptors).noquote() << "overlay not kept as" << beside;
}

bool VqExportFullPDF::replaceFileWith(const QString &target, const QString &source)
{
    QFile file(source);
    QString error;
    // The source is read into memory whole before the target is written.
    if (!file.open(QIODevice::ReadOnly) || !VqDocumentFileWriter::write(target, file.readAll(), &error)) {
        // error is filled by the writer alone; when it is empty the reason comes from the source
        // file, as when that could not be opened.
        qCWarning(lcAdaptors).noquote() << "Export failed. Cause:" << (error.isEmpty() ? file.errorString() : error);
        return false;
    }
    return true;
}
