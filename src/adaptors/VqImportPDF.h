#pragma once
#include "adaptors/VqPageBasedImportAdaptor.h"

#include <QString>

class PDFRenderer;
class QSizeF;

/// Imports a PDF file as one page per PDF page, each showing its PDF page as
/// the page's centred background at the PDF page's size.
class VqImportPDF final : public VqPageBasedImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportPDF)
public:
    explicit VqImportPDF(QObject *parent = nullptr);
    ~VqImportPDF() override;

    QStringList supportedExtensions() const override;
    QString importFileFilter() const override;
    /// The sides, in points, of the pages imported: smaller or larger pages,
    /// and those whose size is no number, are left out with a warning.
    static constexpr double minimumSidePt = 1;
    static constexpr double maximumSidePt = 14400;

    /// One PDF page item per page of usable size of the copy at path,
    /// registered under uuid; none, with failureReason() set, when it does not
    /// open or has no such page.
    QList<VqGraphicsItem *> importItems(const QUuid &uuid, const QString &path) override;
    void placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item) override;
    /// "objects", where the page files look for PDF files.
    const QString &assetFolder() override;

private:
    static bool hasUsableSize(const QSizeF &sizePt);
    /// Why renderer (may be null) gives no page to import.
    static QString openFailure(const PDFRenderer *renderer);
};
