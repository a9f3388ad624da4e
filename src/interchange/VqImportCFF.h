#pragma once
#include "adaptors/VqDocumentBasedImportAdaptor.h"

#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QTemporaryDir;
class VqDocumentProxy;

/// Imports IWB packages (".iwb": a zip of "content.xml" and its media, or a
/// bare "content.xml") as a new document or as pages appended to one. Scratch
/// files live in a private temporary folder that is gone when the call returns.
class VqImportCFF final : public VqDocumentBasedImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportCFF)
public:
    explicit VqImportCFF(QObject *parent = nullptr);
    ~VqImportCFF() override;

    QStringList supportedExtensions() const override;
    QString importFileFilter() const override;
    /// The new document, filed in group; null, with "Import failed." shown,
    /// when the package is refused, holds no page or the document is not filed.
    std::shared_ptr<VqDocumentProxy> importFile(const QFile &file, const QString &group) override;
    /// True, with "Import successful." shown, only when the package's pages
    /// were appended to document.
    bool addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QFile &file) override;

    /// The folder, made inside tempRoot, that holds every entry of the package;
    /// "" when it is no archive or is refused whole (a hostile entry writes nothing).
    QString unpackPackage(const QFile &file, const QString &tempRoot);

private:
    /// Where a file's content XML lies and the folder its media are taken from.
    struct Content
    {
        QString path; // "" when the file is refused
        QString packageFolder; // "" for a bare content XML: it has no media
        bool tooLarge = false; // a bare content XML refused for its size
    };
    /// Announces the import of file; its content, unpacked into scratch.
    /// *named false: file has no name, reported failed already.
    Content beginImport(const QFile &file, const QTemporaryDir &scratch, bool *named);
    /// "Import successful." or "Import failed."; after a success, that media
    /// were not imported when mediaLeftOut; then why content was refused, when for its size.
    static void reportEnd(bool imported, const Content &content, bool mediaLeftOut);
    /// The content of file: unpacked into tempRoot when it is an archive, else
    /// the file itself unless it is too large.
    Content contentOf(const QFile &file, const QString &tempRoot);
    /// A new scratch document folder filled from content; null on failure
    /// (the folder is gone then). *mediaLeftOut: whether media were left out.
    std::shared_ptr<VqDocumentProxy> convertToScratchDocument(const Content &content, const QString &group,
                                                              const QString &name, bool withMetadata,
                                                              bool *mediaLeftOut);
};
