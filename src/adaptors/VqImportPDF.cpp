#include "adaptors/VqImportPDF.h"

#include "app/VqApplication.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsScene.h"

#include "formats/VqPageFileSettings.h"

#include "pdf/PDFRenderer.h"

VqImportPDF::VqImportPDF(QObject *parent)
    : VqPageBasedImportAdaptor(parent)
{
}

VqImportPDF::~VqImportPDF() = default;

QStringList VqImportPDF::supportedExtensions() const
{
    return {QStringLiteral("pdf")};
}

QString VqImportPDF::importFileFilter() const
{
    return tr("Portable Document Format (*.pdf)");
}

QList<VqGraphicsItem *> VqImportPDF::importItems(const QUuid &uuid, const QString &path)
{
    PDFRenderer *renderer = PDFRenderer::rendererForUuid(uuid, path, true, VqPageFileSettings::controlScreenDpi());
    if (!renderer || !renderer->isValid()) {
        setFailureReason(renderer && renderer->hasOpened() ? tr("the PDF has no page")
                                                           : tr("the file is not a PDF or is damaged"));
        // Nothing references it, so it is ours to delete; the document it was for goes too.
        delete renderer;
        return {};
    }
    const int pageCount = renderer->pageCount();
    VqApplication::showMessage(tr("Importing %1 PDF pages. Please wait...").arg(pageCount), true);
    QList<VqGraphicsItem *> items;
    for (int pageNumber = 1; pageNumber <= pageCount; ++pageNumber)
        items.append(new VqGraphicsPDFItem(renderer, pageNumber));
    if (items.isEmpty())
        delete renderer;
    return items;
}

void VqImportPDF::placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item)
{
    auto *pdfItem = dynamic_cast<VqGraphicsPDFItem *>(item);
    if (!pdfItem) {
        delete item;
        return;
    }
    const QSizeF size = pdfItem->boundingRect().size();
    pdfItem->setPos(-size.width() / 2, -size.height() / 2);
    page->setAsBackgroundObject(pdfItem, false, false);
    page->setNominalSize(int(size.width()), int(size.height()));
}

const QString &VqImportPDF::assetFolder()
{
    static const QString objects = QStringLiteral("objects");
    return objects;
}
