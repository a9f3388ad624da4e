#pragma once
#include "adaptors/VqImportAdaptor.h"

#include <QString>

#include <memory>

class QFile;
class VqDocumentProxy;

/// An importer that turns a file into a whole document, or appends its pages to one.
class VqDocumentBasedImportAdaptor : public VqImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentBasedImportAdaptor)
public:
    ~VqDocumentBasedImportAdaptor() override;

    /// A new document of group made from file; empty on failure, which the
    /// importer has shown.
    virtual std::shared_ptr<VqDocumentProxy> importFile(const QFile &file, const QString &group) = 0;
    /// Appends the file's pages to document; false on failure.
    virtual bool addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QFile &file) = 0;

protected:
    explicit VqDocumentBasedImportAdaptor(QObject *parent);
};
