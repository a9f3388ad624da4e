#pragma once
#include "document/VqSceneCache.h"

#include "formats/VqPageFileSettings.h"

#include <QFileInfo>
#include <QFileInfoList>
#include <QList>
#include <QObject>
#include <QProgressDialog>
#include <QString>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QByteArray;
class QDir;
class QUuid;
class QModelIndex;
class QThread;
class QXmlStreamReader;
class QXmlStreamWriter;
class VqDocumentFolderTree;
class VqDocumentProxy;
class VqGraphicsScene;
class VqItemUuidRenewal;
class VqPersistenceWorker;

// Signal and slot arguments must be whole types to moc.
Q_MOC_INCLUDE("formats/VqDocumentProxy.h")
Q_MOC_INCLUDE("scene/VqGraphicsScene.h")

/// The document repository on disk: the root folder with one folder per
/// document, and "folders.xml", the user's folder tree. At creation it turns
/// every document folder into a record and files it into documentTreeModel().
/// A singleton, deleted with the application object (destroy()). GUI thread,
/// but for createDocumentProxyForFolder(). Writes that are not forced go to a
/// background writer, which the manager runs until it is deleted.
class VqPersistenceManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPersistenceManager)
public:
    /// Created on the first call as a child of the repository context's managerParent()
    /// (without parent when there is none); the first call scans the repository.
    /// A call made while that scan turns the event loop gets the same manager,
    /// its tree still being filled.
    static VqPersistenceManager *instance();
    /// Deletes the manager; the next instance() makes a new one.
    static void destroy();

    /// The folder and document tree, made by the repository context at the
    /// manager's creation; a child of the manager.
    VqDocumentFolderTree *documentTreeModel() const;

    /// Files every document folder of the repository (oldest first) into the
    /// tree under a modal progress dialog, then the folders of "folders.xml".
    void loadDocumentRepository(bool interactive);
    /// Makes records of folders, documents brought in whole, in parallel and
    /// files them in the order of folders, by their "Subject"; interactive
    /// resolves name clashes. Their items' uuids are first made unique within
    /// each document (renewRepeatedUuids(), renewUuidsRepeatedWithinPages()).
    /// A record left out stays on disk for the next scan.
    void createDocumentProxies(const QFileInfoList &folders, bool interactive);
    /// The record of a document folder, never empty: one without a name is
    /// called "Retrieved - <folder name up to its first '.'>", a broken one
    /// "Broken - …"; what the log should say of the folder is appended to
    /// warnings, for the caller to log on the GUI thread. Thread-safe: it
    /// reads only that folder.
    std::shared_ptr<VqDocumentProxy> createDocumentProxyForFolder(const QFileInfo &folder,
                                                                  QStringList *warnings) const;
    /// Files document into the folder its "Subject" names; 1 when filed, 0
    /// when not. A clash of names asks the user through the documents view;
    /// without that view the document takes the next free name.
    int addDocumentResolvingNameClash(const std::shared_ptr<VqDocumentProxy> &document, bool severalClashes);
    /// Writes the tree's folders to "folders.xml"; nothing when the repository is gone.
    void saveFolderTree();

    /// Whether a folder in the repository's root may be called name: neither
    /// the folder tree's file name nor a hidden name (as the repository's
    /// temporary folders have).
    static bool isDocumentFolderName(const QString &name);
    /// A new document folder path in the repository, named after the current
    /// time; never an existing file or folder.
    static QString generateUniqueDocumentPath();
    static QString generateUniqueDocumentPath(const QString &folder);
    /// Gives a record without folder path one from generateUniqueDocumentPath().
    void ensurePersistencePath(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// False, when the repository folder is gone, after warning the user (the
    /// first time only) and asking the application to quit; callers then change nothing.
    bool ensureRepositoryExists();
    /// The number of page files present without a gap from page000.svg.
    int sceneCount(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// Removes the document's folder from disk; the tree is left to the
    /// caller. False, with nothing removed, when the repository is gone.
    bool deleteDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// Takes document out of the tree and removes its folder from disk.
    void discardDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// Writes the document's metadata file now (then emits
    /// documentMetadataChanged()), or queues a copy of the record for the
    /// background writer. Returns document. Nothing when the repository is gone.
    std::shared_ptr<VqDocumentProxy> persistDocumentMetadata(const std::shared_ptr<VqDocumentProxy> &document,
                                                             bool forceImmediateSaving);
    /// Whether the scene cache holds the page, a page still being read included.
    bool isSceneCached(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex) const;

    /// Pages of document are still being made at its end (by an import that
    /// goes on while the event loop runs): makeThem makes them all when called.
    /// An empty function says they are all made.
    void setPagesToCome(const std::shared_ptr<VqDocumentProxy> &document, std::function<void()> makeThem);
    bool hasPagesToCome(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// Has the pages still to come of document made now; nothing when none
    /// are. The page operations below, and whatever needs every page of a
    /// document, call it first.
    void completePages(const std::shared_ptr<VqDocumentProxy> &document);

    // Pages. Page n of a document is the file "page%03d.svg" of index n, its
    // thumbnail "page%03d.thumbnail.jpg"; every operation keeps the files, the
    // record's page count and the cache's keys in step. Operations that touch
    // page files first let the writer finish the document's queued jobs, and
    // change nothing when the repository is gone.

    /// Moves the pages to a new document in the trash, in the order given
    /// (repeats ignored); all of them: moves the whole document to the trash.
    /// Unreadable pages go as they are. False, with nothing deleted, when no
    /// index is a page or the trash document cannot be made (the user is told).
    bool deleteDocumentScenes(const std::shared_ptr<VqDocumentProxy> &document, const QList<int> &pageIndexes);
    /// Writes a copy of the page, with a new page uuid and its own copies of
    /// its pictures and media files, as page pageIndex + 1.
    void duplicateDocumentScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// Inserts a copy of page fromIndex of from, with a new page uuid and its
    /// own assets, as page toIndex of to. Within one document only behind the source.
    void copyDocumentScene(const std::shared_ptr<VqDocumentProxy> &from, int fromIndex,
                           const std::shared_ptr<VqDocumentProxy> &to, int toIndex);
    /// Saves the page now, or queues a copy for the writer; writes its thumbnail
    /// now and caches it. Unless isAutomaticBackup its items are deselected
    /// first. The page is left unmodified, or modified again (with the reason
    /// shown to the user) when its file could not be written.
    void persistDocumentScene(const std::shared_ptr<VqDocumentProxy> &document,
                              const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex, bool isAutomaticBackup,
                              bool forceImmediateSaving);
    /// The page's file as persistDocumentScene() would queue it, for a caller
    /// that writes it itself (VqDocumentFileWriter::write() to
    /// VqSvgSubsetAdaptor::pageFilePath()), many pages at once, and writes the
    /// thumbnail. The page is cached and counts as saved from here, as after a
    /// queued save: a caller whose write fails marks it modified again and
    /// tells the user why. Nullopt when the file cannot be made; the page then
    /// stays modified and the user is told why.
    std::optional<QByteArray> pageFileToWrite(const std::shared_ptr<VqDocumentProxy> &document,
                                              const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex);
    /// pageFileToWrite() in two halves, for a caller that makes the file with
    /// VqSvgSubsetAdaptor::pageFileContent() elsewhere, e.g. on a thread the
    /// page was moved to: the settings to make it with, none when it cannot
    /// be made (the page then stays modified).
    std::optional<VqPageFileSettings> preparePageFile(const std::shared_ptr<VqDocumentProxy> &document,
                                                      const std::shared_ptr<VqGraphicsScene> &scene);
    /// The second half, once the file is made, the page back on the GUI
    /// thread: the page is cached and counts as saved; report, when not
    /// empty, is shown to the user.
    void finishPageFile(const std::shared_ptr<VqDocumentProxy> &document,
                        const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex, const QString &report);
    /// A new empty page at pageIndex with the board's background, queued for
    /// the writer unless the caller stores it itself once filled (persist
    /// false); null when the repository is gone.
    std::shared_ptr<VqGraphicsScene> createDocumentSceneAt(const std::shared_ptr<VqDocumentProxy> &document,
                                                           int pageIndex, bool useUndoRedoStack, bool persist = true);
    /// Makes scene page pageIndex of document, queued for the writer when persist.
    void insertDocumentSceneAt(const std::shared_ptr<VqDocumentProxy> &document,
                               const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex, bool persist);
    /// Moves page fromIndex to toIndex; the pages between move up or down by one.
    void moveSceneToIndex(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex);
    /// The page from the cache, read now when it is not cached; null when it
    /// cannot be read. cacheNeighboringScenes starts reading the next two
    /// pages and the previous one in the background.
    std::shared_ptr<VqGraphicsScene> loadDocumentScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                       int pageIndex, bool cacheNeighboringScenes);
    /// The cached page, its read finished now; null when not cached.
    std::shared_ptr<VqGraphicsScene> cachedDocumentScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                         int pageIndex);
    /// Moves the cached pages of oldDocument to newDocument, a record of the
    /// same folder (VqSceneCache::reassignDocument()).
    void reassignDocumentScenes(const std::shared_ptr<VqDocumentProxy> &newDocument,
                                const std::shared_ptr<VqDocumentProxy> &oldDocument);
    /// The names of folder's page files, in the order of their numbers: every
    /// "page" + a number of at least three digits + ".svg" as pageFilePath()
    /// names page files. Every list of a document's pages is this one.
    static QStringList pageFileNames(const QString &folder);
    /// Renames the page file and thumbnail of fromIndex to toIndex; an existing
    /// target stays. Shows the progress to the user. True when the page file,
    /// and its thumbnail when it has one, took the new names.
    bool renamePage(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex);
    /// Copies the page file, with a new page uuid, and thumbnail of fromIndex
    /// to toIndex; an existing target stays.
    void copyPage(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex);

    // Whole documents. Failures give an empty pointer or false; what was
    // copied before a failure stays.

    /// A new document filed into the tree (under its "Subject", or through
    /// the name-clash dialog when promptIfNameClash), its folder made: folder
    /// when given (its metadata read, pageCount pages), else a new one in the
    /// repository. Empty group or name keep the record's own. Empty when the
    /// folder cannot be made or the document is not filed; a new folder then
    /// goes, a folder the caller gave stays.
    std::shared_ptr<VqDocumentProxy> createDocument(const QString &groupName, const QString &name,
                                                    bool withEmptyPage = true, const QString &folder = QString(),
                                                    int pageCount = 0, bool promptIfNameClash = false);
    std::shared_ptr<VqDocumentProxy> createNewDocument(const QString &groupName, const QString &name,
                                                       bool withEmptyPage = true, const QString &folder = QString(),
                                                       int pageCount = 0, bool promptIfNameClash = false);
    /// A document of the pages already in folder, with a new identifier and
    /// new page uuids, filed as createDocument() files it; emits
    /// documentCreated(). A folder the caller gave is never deleted. Pages the
    /// caller has just made (pagesAreNew) keep the uuids they were written with:
    /// no other document holds them. Other pages' items that an earlier page
    /// names too get new uuids (renewRepeatedUuids()).
    std::shared_ptr<VqDocumentProxy> createDocumentFromDir(const QString &folder, const QString &groupName,
                                                           const QString &name, bool withEmptyPage,
                                                           bool addTitlePage, bool promptIfNameClash,
                                                           bool pagesAreNew = false);
    /// A copy of source's folder named "<name> (copy)", with a new identifier
    /// and new page uuids, without the files no page names, its pictures
    /// shared as in source; not filed into the tree. Emits documentCreated().
    /// Empty, with a warning, when source's folder is gone.
    std::shared_ptr<VqDocumentProxy> duplicateDocument(const std::shared_ptr<VqDocumentProxy> &source);
    /// Returns once every page of document is made and the writes queued for
    /// its folder are on disk, so that its files can be read whole (a write
    /// under way has a temporary file there that may vanish).
    void waitUntilWritten(const std::shared_ptr<VqDocumentProxy> &document);

    /// Appends the pages of sourceFolder (pageFileNames(), with their
    /// thumbnails and new page uuids) and its media sub-folders to document; the pages'
    /// items get new uuids and their files new names (VqItemUuidRenewal), and
    /// existing files are never overwritten. False when it has no page or a
    /// copy fails.
    bool addDirectoryContentToDocument(const QString &sourceFolder, const std::shared_ptr<VqDocumentProxy> &document);
    /// Copies the widget package folder to "widgets/{uuid}.<suffix>" in the
    /// document; *destinationPath names it. False when it exists already.
    bool addWidgetToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QString &widgetPath,
                             const QUuid &uuid, QString &destinationPath);
    /// Stores data (when not null) or the file sourcePath as
    /// "<subFolder>/{uuid}.<suffix of sourcePath>" in the document;
    /// *destinationPath names it. False when it exists already or would lie
    /// outside the document. Any thread: it reads only the record's folder.
    bool addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QString &sourcePath,
                           const QString &subFolder, const QUuid &uuid, QString &destinationPath,
                           const QByteArray *data = nullptr);
    /// pruneUnreferencedFiles() when the record's clean-up flag was set.
    void cleanupUnreferencedFiles(const std::shared_ptr<VqDocumentProxy> &document);
    /// At the program's end, once the pages shown are saved and no undo can
    /// bring an item back: waits for the pages queued, then prunes the files
    /// that no page names from each document whose pages changed in this run.
    void pruneEditedDocuments();

    // Folder listings: full paths, sorted by name; missing folders are created.

    QStringList libraryShapeFiles();
    /// The widget package folders of the user's library.
    QStringList gipWidgets();
    QStringList filesWithHiddenIn(const QDir &folder);
    QStringList filesIn(const QDir &folder);
    /// The sub-folders with a widget package suffix (case-sensitive).
    QStringList widgetFoldersIn(const QDir &folder);

    /// True for a null document, or a single page without content item (or unreadable).
    bool isEmpty(const std::shared_ptr<VqDocumentProxy> &document);
    bool hasVideos(const std::shared_ptr<VqDocumentProxy> &document) const;
    bool hasAudios(const std::shared_ptr<VqDocumentProxy> &document) const;
    bool hasPdfObjects(const std::shared_ptr<VqDocumentProxy> &document) const;
    bool hasSvgImages(const std::shared_ptr<VqDocumentProxy> &document) const;
    bool hasWidgets(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// path's non-empty "/" parts below "MyDocuments" unless they start with
    /// a top folder; "MyDocuments/UntitledDocuments" for none.
    static QString normalizeGroupPath(const QString &path);

Q_SIGNALS:
    void documentMetadataChanged(std::shared_ptr<VqDocumentProxy> pDocumentProxy);
    void documentCreated(std::shared_ptr<VqDocumentProxy> document);
    /// Pages firstIndex..firstIndex + count - 1 of document are new, their
    /// files written or coming, the pages from firstIndex on moved behind them.
    /// Every page the manager adds to a document is told here.
    void documentScenesAdded(std::shared_ptr<VqDocumentProxy> document, int firstIndex, int count);
    // Emitted by VqDocument, which runs the page operations views take part in.
    void documentSceneDuplicated(std::shared_ptr<VqDocumentProxy> document, int pageIndex);
    void documentSceneMoved(std::shared_ptr<VqDocumentProxy> document, int fromIndex, int toIndex);
    void documentSceneDeleted(std::shared_ptr<VqDocumentProxy> document, int pageIndex);

private Q_SLOTS:
    /// For a watch on the repository folder: ensureRepositoryExists().
    void documentRepositoryChanged(const QString &path);
    void errorString(const QString &error);
    void onWorkerFinished();
    void onScenePersisted(VqGraphicsScene *scene);

private:
    explicit VqPersistenceManager(QObject *parent);
    ~VqPersistenceManager() override;

    QFileInfoList documentFolders() const;
    /// What a page save does before the page is written; false when the page cannot be.
    bool prepareSceneWrite(const std::shared_ptr<VqDocumentProxy> &document,
                           const std::shared_ptr<VqGraphicsScene> &scene, bool isAutomaticBackup);
    /// What a page save does once the page is written, or queued (written), or
    /// failed; error, when not empty, is shown, even for a written page.
    void finishSceneWrite(const std::shared_ptr<VqDocumentProxy> &document,
                          const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex, bool written,
                          const QString &error);
    void prepareProgressDialog(int folderCount);
    void fileScannedDocuments(const QList<std::shared_ptr<VqDocumentProxy>> &documents, bool interactive);
    int askUserAboutNameClash(const std::shared_ptr<VqDocumentProxy> &document, const QModelIndex &folder,
                              const QStringList &names, bool severalClashes);
    void fileUnderFreeName(const std::shared_ptr<VqDocumentProxy> &document, const QModelIndex &folder);
    bool replaceDocument(const QModelIndex &folder, int row, const std::shared_ptr<VqDocumentProxy> &document);
    void renameDocument(const std::shared_ptr<VqDocumentProxy> &document, const QString &name) const;
    /// A folder element of "folders.xml": its name, and the position of its
    /// parent's entry among those read before it.
    struct FolderEntry
    {
        static constexpr qsizetype atTop = -1;
        qsizetype parent;
        QString name;
    };
    void readFolderTreeFile();
    static std::vector<FolderEntry> readFolderEntries(QXmlStreamReader &xml);
    void loadFolderTree(const std::vector<FolderEntry> &folders);
    void writeFolderTree(QXmlStreamWriter &writer, const QModelIndex &parent) const;
    /// Files document as createDocument() does; whether it was filed. An
    /// unfiled document's folder is deleted when the user declined or when
    /// ownsFolder; otherwise only its cached pages go.
    bool fileNewDocument(const std::shared_ptr<VqDocumentProxy> &document, bool promptIfNameClash, bool ownsFolder);
    /// Gives page files 0..pageCount-1 of document new page uuids.
    void renewPageUuids(const std::shared_ptr<VqDocumentProxy> &document, int pageCount) const;
    /// Gives each uuid of an item or a file that a page of document names and
    /// an earlier page names too a new one on the later page.
    void renewRepeatedUuids(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// Gives each item of pages firstIndex..endIndex - 1 whose uuid an item of
    /// its page has too a uuid of its own, its files copies under that name,
    /// and writes those pages again; a page the reader cannot read whole stays.
    void renewUuidsRepeatedWithinPages(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex,
                                       int endIndex) const;
    bool copyPageWithThumbnail(const QString &sourceFolder, const QString &pageName, int position,
                               const std::shared_ptr<VqDocumentProxy> &document, int targetIndex,
                               VqItemUuidRenewal &renewal) const;
    /// Copies what of sourceFolder's media folders the renewal has not given a new name.
    bool copyMediaFolders(const QString &sourceFolder, const std::shared_ptr<VqDocumentProxy> &document,
                          const VqItemUuidRenewal &renewal) const;
    /// Deletes the files and folders of the document folder, "audios",
    /// "videos", "objects" and "images" whose name holds a braced uuid that no
    /// page names; nothing when the document has no page or one cannot be read.
    void pruneUnreferencedFiles(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// The braced uuids in the attribute values of the document's pages
    /// (lower-cased); nullopt when the page reader cannot read a page whole.
    std::optional<QSet<QString>> referencedUuids(const std::shared_ptr<VqDocumentProxy> &document) const;
    /// Remembers that document's pages changed, for pruneEditedDocuments().
    void noteEdited(const std::shared_ptr<VqDocumentProxy> &document);
    /// Prunes folder, relative to documentFolder.
    void pruneUnreferenced(const QString &documentFolder, const QString &folder,
                           const QSet<QString> &referenced) const;
    bool isPageIndex(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex) const;
    /// Writes the board's page now when it is a modified page of document.
    void saveModifiedActivePage(const std::shared_ptr<VqDocumentProxy> &document);
    /// Renames pages firstIndex.. one index up and re-keys their cached scenes.
    void shiftPagesUp(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex);
    void duplicateItemFiles(const std::shared_ptr<VqGraphicsScene> &scene) const;
    bool moveDocumentToTrash(const std::shared_ptr<VqDocumentProxy> &document);
    void movePageToTrash(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                         const std::shared_ptr<VqDocumentProxy> &trash);
    void removePageFiles(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    void startWorker();
    /// Returns once the worker has written every queued job and ended.
    void stopWorker();

    VqDocumentFolderTree *m_documentTreeModel; // a child
    QString m_repositoryPath;
    QString m_foldersXmlPath;
    QProgressDialog m_progressDialog;
    bool m_replaceAllClashes = false; // "Replace all" chosen in the current batch
    bool m_skipAllClashes = false;    // "Skip all" chosen in the current batch
    VqSceneCache m_sceneCache;
    // Both delete themselves once the worker has finished, which only the destructor asks for.
    VqPersistenceWorker *m_worker = nullptr;
    QThread *m_workerThread = nullptr;
    bool m_workerFinished = false;
    bool m_repositoryLossReported = false; // the user was told; the program is quitting
    // Page copies queued for the worker, kept alive here until it reports them written.
    QList<std::shared_ptr<VqGraphicsScene>> m_scenesBeingSaved;
    std::map<const VqDocumentProxy *, std::function<void()>> m_pagesToCome; // see setPagesToCome()
    std::map<const VqDocumentProxy *, std::weak_ptr<VqDocumentProxy>> m_editedDocuments; // see noteEdited()
};
