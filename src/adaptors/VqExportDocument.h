#pragma once
#include "adaptors/VqExportAdaptor.h"
#include "adaptors/VqProcessingProgressListener.h"

/// Writes one document as a document archive (".vqz"): a zip of every file of
/// its folder but hidden ones, named by their path in the folder.
class VqExportDocument final : public VqExportAdaptor, public VqProcessingProgressListener
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportDocument)
public:
    explicit VqExportDocument(QObject *parent = nullptr);
    ~VqExportDocument() override;

    QString exportName() const override;
    QString exportExtension() const override;
    void persist(const std::shared_ptr<VqDocumentProxy> &document) override;
    bool persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName) override;
    /// True for a document row.
    bool isAvailableFor(const QModelIndex &index) override;

    /// Shows "Exporting Page <index + 1> of <total>" when verbose.
    void processing(const QString &objectType, int index, int total) override;
};
