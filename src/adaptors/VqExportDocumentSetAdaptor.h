#pragma once
#include "adaptors/VqExportAdaptor.h"

class VqExportArchive;
class QModelIndex;

/// Writes every document at or below a folder of the document tree into one
/// document-set archive (".vqx"): each document's files under its folder's
/// name, side by side at the top, in the tree's pre-order.
class VqExportDocumentSetAdaptor final : public VqExportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportDocumentSetAdaptor)
public:
    explicit VqExportDocumentSetAdaptor(QObject *parent = nullptr);
    ~VqExportDocumentSetAdaptor() override;

    QString exportName() const override;
    QString exportExtension() const override;
    /// Exports the tree row of document, or without one the documents view's
    /// first selected row, to a file the user chooses.
    void persist(const std::shared_ptr<VqDocumentProxy> &document) override;
    /// True for a folder row.
    bool isAvailableFor(const QModelIndex &index) override;

    /// Writes the archive of the row's documents to fileName; false for an
    /// invalid row or when anything failed, the old file then left as it was.
    bool persistData(const QModelIndex &index, const QString &fileName);

private:
    bool addDocumentToZip(const QModelIndex &index, VqExportArchive &archive);
};
