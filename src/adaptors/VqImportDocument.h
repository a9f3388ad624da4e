#pragma once
#include "adaptors/VqDocumentBasedImportAdaptor.h"

#include <QString>

#include <memory>

class QFile;
class VqDocumentProxy;

/// Reads document archives (".vqz") into a new document or onto the end of one.
class VqImportDocument final : public VqDocumentBasedImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportDocument)
public:
    explicit VqImportDocument(QObject *parent = nullptr);
    ~VqImportDocument() override;

    QStringList supportedExtensions() const override;
    QString importFileFilter() const override;
    /// A new document of the archive in the repository; on failure its folder
    /// is gone and "Import of file %1 failed." shown.
    std::shared_ptr<VqDocumentProxy> importFile(const QFile &file, const QString &group) override;
    bool addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QFile &file) override;

    /// Unpacks archive into a new "Veltro Document <time>" folder of
    /// targetFolder, named in *newFolder. A hostile or broken archive (a page
    /// that is a folder, say) writes nothing and leaves no folder.
    bool extractArchive(const QFile &archive, const QString &targetFolder, QString *newFolder);
};
