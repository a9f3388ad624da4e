#pragma once
#include "adaptors/VqExportAdaptor.h"

/// Exports a document as an IWB package. Stands in no export list and no
/// menu; it can be made through its meta-object.
class VqExportCFF final : public VqExportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportCFF)
public:
    Q_INVOKABLE explicit VqExportCFF(QObject *parent = nullptr);
    ~VqExportCFF() override;

    QString exportName() const override;
    QString exportExtension() const override;
    /// Asks for a file name, converts the document there and shows the
    /// conversion's messages; nothing for an empty document or a cancel.
    void persist(const std::shared_ptr<VqDocumentProxy> &document) override;
    /// True for a document row of the document tree.
    bool isAvailableFor(const QModelIndex &index) override;
};
