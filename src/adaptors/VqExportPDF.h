#pragma once
#include "adaptors/VqExportAdaptor.h"

/// Writes a document as a PDF of one page per document page, each page
/// painted through QPdfWriter, pages of imported PDFs as images at the
/// writer's resolution.
class VqExportPDF final : public VqExportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportPDF)
public:
    explicit VqExportPDF(QObject *parent = nullptr);
    ~VqExportPDF() override;

    QString exportName() const override;
    QString exportExtension() const override;
    void persist(const std::shared_ptr<VqDocumentProxy> &document) override;
    /// False for a document without pages, a page that cannot be loaded or a
    /// file that cannot be written; the old file then stays.
    bool persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName) override;
    /// True for a document row.
    bool isAvailableFor(const QModelIndex &index) override;
};
