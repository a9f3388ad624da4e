#pragma once
#include "adaptors/VqImportAdaptor.h"

#include <QFileInfoList>
#include <QString>

class QFile;

/// Expands document-set archives (".vqx") into document folders; neither
/// page- nor document-based, it serves only VqDocumentManager::importDocumentSet().
class VqImportDocumentSetAdaptor final : public VqImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportDocumentSetAdaptor)
public:
    explicit VqImportDocumentSetAdaptor(QObject *parent = nullptr);
    ~VqImportDocumentSetAdaptor() override;

    QStringList supportedExtensions() const override;
    QString importFileFilter() const override;

    /// Copies each top-level folder of the archive into destination, under a
    /// "Veltro Document <time>" name where its own is taken; the folders made.
    /// The archive is unpacked in a private temporary folder, removed in every case.
    QFileInfoList importDocumentSet(const QString &archivePath, const QString &destination);
    /// Unpacks archive into targetFolder; a hostile or broken archive writes
    /// nothing, nor one with a top-level folder that no document folder may be
    /// called (VqPersistenceManager::isDocumentFolderName()).
    bool extractArchive(const QFile &archive, const QString &targetFolder);
};
