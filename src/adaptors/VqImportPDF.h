#pragma once
#include "adaptors/VqPageBasedImportAdaptor.h"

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
    /// One PDF page item per page of the copy at path, registered under uuid;
    /// none, with failureReason() set, when it does not open or has no page.
    QList<VqGraphicsItem *> importItems(const QUuid &uuid, const QString &path) override;
    void placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item) override;
    /// "objects", where the page files look for PDF files.
    const QString &assetFolder() override;
};
