#pragma once
#include <QDir>
#include <QFileInfoList>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class VqDocumentProxy;
class VqEventLoopTurns;
class VqExportAdaptor;
class VqImportAdaptor;
class VqPageBasedImportAdaptor;
class VqPageImport;

// Signal arguments must be whole types to moc.
Q_MOC_INCLUDE("formats/VqDocumentProxy.h")

/// The registry of import and export adaptors, through which files become
/// documents or pages of documents. Created on first use as a child of the
/// application object. Adaptors are picked by the file's lower-cased suffix,
/// the first in list order serving. GUI thread.
class VqDocumentManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentManager)
public:
    static VqDocumentManager *instance();
    ~VqDocumentManager() override;

    QList<VqExportAdaptor *> supportedExportAdaptors() const;
    /// Every import adaptor's extensions in list order; without the
    /// document-set archive's with excludeDocumentSets.
    QStringList importExtensions(bool excludeDocumentSets) const;
    /// The open-file dialog's filter: all supported files, then each adaptor's entry.
    QString importFileFilter(bool excludeDocumentSets) const;
    /// The document folders a document-set archive made in destination.
    QFileInfoList importDocumentSet(const QString &filePath, const QString &destination) const;

    /// A new document of group (empty: the default) made from file; empty when
    /// no adaptor takes the file or the import fails, and then no new
    /// document is left behind and the message names the file and the reason.
    std::shared_ptr<VqDocumentProxy> importFile(const QFile &file, const QString &group);
    /// importFile() into the default group, for the board to show at once: a
    /// file of pages comes back once its first page is made, and the others,
    /// with their files and thumbnails, are made while the event loop runs and
    /// the board is in use. Meanwhile isImporting() holds, the document's page
    /// count and thumbnails grow (pagesMade() tells), and what needs all its
    /// pages has them made first (VqPersistenceManager::completePages()).
    std::shared_ptr<VqDocumentProxy> importFileForBoard(const QFile &file);
    /// Whether an import adaptor takes files of path's kind (its suffix).
    bool importsKindOf(const QString &path) const;
    /// Imports each file onto the end of document; the number of files that
    /// brought pages. A file of a kind no adaptor takes is passed over; for
    /// any other that brings no pages the message names the file and the reason.
    int addFilesToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files);
    /// addFilesToDocument() of folder's visible files, by the last number in their names.
    int addImageDirToDocument(const QDir &folder, const std::shared_ptr<VqDocumentProxy> &document);
    /// A new document of every file of folder; empty when none was imported.
    std::shared_ptr<VqDocumentProxy> importDir(const QDir &folder, const QString &group);

    /// True while pages are being imported. The event loop turns meanwhile, so
    /// what must not run in the middle of an import waits for importEnded().
    bool isImporting() const;

Q_SIGNALS:
    /// The last running import has ended, whether it succeeded or not.
    void importEnded();
    /// An import that goes on while the event loop runs added pages to document.
    void pagesMade(std::shared_ptr<VqDocumentProxy> document);

private:
    explicit VqDocumentManager(QObject *parent);
    /// Counts an import as running while it lives; the last one to end emits importEnded().
    class ImportRunning;
    /// The pages of a new document made while the event loop runs; a child of the manager.
    class BackgroundImport;

    QList<VqImportAdaptor *> adaptorsFor(const QString &path) const;
    bool isDocumentSetAdaptor(const VqImportAdaptor *adaptor) const;
    /// importFile(), with only the first page made before it returns when firstPageOnly.
    std::shared_ptr<VqDocumentProxy> importNewDocument(const QFile &file, const QString &group, bool firstPageOnly);
    /// What an import into a new document does once its pages are made.
    static void finishNewDocument(const std::shared_ptr<VqDocumentProxy> &document, VqPageImport &pages,
                                  VqEventLoopTurns &turns);
    bool appendPages(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document,
                     const QString &path);
    /// Why the file at path cannot be imported whatever its kind; empty when it can be read.
    static QString unreadableReason(const QString &path);
    /// Tells the user that the file at path was not imported, and why.
    static void showImportFailure(const QString &path, const QString &reason);

    QList<VqExportAdaptor *> m_exportAdaptors;
    QList<VqImportAdaptor *> m_importAdaptors; // children of this manager
    int m_importsRunning = 0;
    QList<QPointer<QObject>> m_backgroundImports; // children of this manager; null once ended
};
