#include "adaptors/VqImportPDF.h"

#include "app/VqApplication.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsScene.h"

#include "formats/VqPageFileSettings.h"

#include "pdf/PDFRenderer.h"

#include "foundation/VqLog.h"

#include <QSizeF>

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
        setFailureReason(openFailure(renderer));
        // Nothing references it, so it is ours to delete; the document it was for goes too.
        delete renderer;
        return {};
    }
    const int pageCount = renderer->pageCount();
    VqApplication::showMessage(tr("Importing %1 PDF pages. Please wait...").arg(pageCount), true);
    QList<VqGraphicsItem *> items;
    for (int pageNumber = 1; pageNumber <= pageCount; ++pageNumber) {
        const QSizeF sizePt = renderer->pagePointSize(pageNumber);
        if (hasUsableSize(sizePt))
            items.append(new VqGraphicsPDFItem(renderer, pageNumber));
        else
            qCWarning(lcAdaptors) << "PDF page" << pageNumber << "of" << path << "is left out: its size" << sizePt
                                  << "is no page size";
    }
    if (items.isEmpty()) {
        setFailureReason(tr("the PDF has no page of a usable size"));
        delete renderer;
    }
    return items;
}

QString VqImportPDF::openFailure(const PDFRenderer *renderer)
{
    // A file cut short may still open, but without the pages it had.
    if (renderer && renderer->hasOpened())
        return renderer->isDamaged() ? tr("the PDF is damaged") : tr("the PDF has no page");
    if (renderer && renderer->needsPassword())
        return tr("the PDF is protected by a password");
    return tr("the file is not a PDF or is damaged");
}

bool VqImportPDF::hasUsableSize(const QSizeF &sizePt)
{
    // A page without area (a zero crop box) gives its page no size to draw
    // its thumbnail at, and one beyond the largest page PDF allows a size no
    // page holds.
    const auto usable = [](double sidePt) { return sidePt >= minimumSidePt && sidePt <= maximumSidePt; };
    return usable(sizePt.width()) && usable(sizePt.height());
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
