/*
 * Paints a document page by page into a PDF through a single QPdfWriter. persist() leaves the
 * choice of a file to persistWithFileDialog(), while persistToFile() does the work: it takes
 * scenes from VqExportPageSource, sets each up with a VqExportPageRendering and paints it on a
 * page of the scene's own size. The output collects in a QSaveFile, so the target changes only
 * with the commit() after the last page.
 */
#include "adaptors/VqExportPDF.h"

#include "adaptors/VqExportPageRendering.h"
#include "adaptors/VqExportPageSource.h"

#include "app/VqApplication.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqPageFileSettings.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSizeF>

VqExportPDF::VqExportPDF(QObject *parent)
    : VqExportAdaptor(parent)
{
}

VqExportPDF::~VqExportPDF() = default;

QString VqExportPDF::exportName() const
{
    return tr("Export to PDF");
}

QString VqExportPDF::exportExtension() const
{
    return QStringLiteral(".pdf");
}

void VqExportPDF::persist(const std::shared_ptr<VqDocumentProxy> &document)
{
    persistWithFileDialog(document, tr("Export as PDF File"));
}

bool VqExportPDF::persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName)
{
    if (!document || document->pageCount() < 1)
        return false;
    // QSaveFile writes to a temporary file beside the target; a return without commit() discards
    // it and leaves an existing target as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcAdaptors).noquote() << "Export failed. Cause:" << file.errorString();
        return false;
    }
    qCDebug(lcAdaptors).noquote() << "exporting document to PDF" << fileName;

    QPdfWriter writer(&file);
    writer.setResolution(VqSettings::instance()->pdfResolution->get().toInt());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setTitle(document->name());
    writer.setCreator(QStringLiteral("Veltro PDF export"));
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    const double dpi = VqPageFileSettings::controlScreenDpi();
    // Points per scene unit: at 96 dpi this is 72 / 96 = 0.75, so a scene 1280 units wide gives a
    // page of 960 points. The test for 0 avoids a division by zero.
    const float scale = dpi == 0 ? 1.0F : float(72.0 / dpi);

    const VqExportPageSource pages(document);
    QPainter painter;
    const int pageCount = document->pageCount();
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
        const std::shared_ptr<VqGraphicsScene> scene = pages.page(pageIndex);
        if (!scene)
            return false;
        VqApplication::showMessage(tr("Exporting page %1 of %2").arg(pageIndex + 1).arg(pageCount));
        // Lives for one pass of the loop, so the scene gets its screen state back after its page,
        // and also when the painter fails to begin.
        VqExportPageRendering rendering(*scene, VqGraphicsScene::RenderTarget::Offscreen, false);
        // The size applies to the page started next, so it is set before begin() opens the first
        // page and before newPage() opens a later one.
        writer.setPageSize(QPageSize(QSizeF(scene->sceneSize()) * scale, QPageSize::Point, QString(),
                                     QPageSize::FuzzyMatch));
        if (painter.isActive()) {
            writer.newPage();
        } else if (!painter.begin(&writer)) {
            qCWarning(lcAdaptors) << "Export failed. Cause: the PDF painter did not begin";
            return false;
        }
        rendering.render(painter);
    }
    // Ending the painter makes the writer finish the PDF in the file, so it has to come before
    // commit().
    painter.end();
    if (!file.commit()) {
        qCWarning(lcAdaptors).noquote() << "Export failed. Cause:" << file.errorString();
        return false;
    }
    return true;
}

bool VqExportPDF::isAvailableFor(const QModelIndex &index)
{
    return isDocumentRow(index);
}
