#pragma once
#include "library/VqFeature.h"
#include "library/VqFeaturesComputingThread.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QListView;
class QSortFilterProxyModel;
class VqFeaturesItemDelegate;
class VqFeaturesModel;
class VqFeaturesPathItemDelegate;
class VqFeaturesPathProxyModel;
class VqFeaturesProxyModel;
class VqFeaturesSearchProxyModel;

/// The library's data side: the virtual tree of categories over the library
/// and user folders, the one element list its model shows, the scan that
/// fills it, the operations on elements and the favourites (persistent in
/// favorites.dat, or for this run only). Its parent is the library palette.
/// GUI thread.
class VqFeaturesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesController)
public:
    /// Builds the categories and starts the scan once the event loop runs.
    explicit VqFeaturesController(QObject *parent = nullptr);
    /// Waits for the scan's entry under way.
    ~VqFeaturesController() override;

    // Element types and icons

    static VqFeatureType fileTypeFromPath(const QString &path);
    /// The icon of an element of type at path; pictures are read upright and
    /// scaled down to fit a square of iconSidePx device pixels.
    static QImage getIcon(const QString &path, VqFeatureType type, int iconSidePx);
    /// getIcon() at listIconSidePx() (GUI thread).
    static QImage getIcon(const QString &path, VqFeatureType type);
    /// The icon of a file the library has just stored, at listIconSidePx() (GUI thread).
    static QImage createThumbnail(const QString &path);
    /// The side in device pixels of the element list's largest icons on the
    /// screen of highest pixel ratio (GUI thread).
    static int listIconSidePx();
    /// The picture at path upright and at most 400 pixels wide, as the
    /// properties page shows it; null when it does not read.
    static QImage detailsPicture(const QString &path);
    /// A tool URI's text, else the local file path.
    static QString fileNameFromUrl(const QUrl &url);

    // Tree, views and scan

    QList<VqFeature> *featuresList() const { return m_elements; }
    VqFeature currentElement() const { return m_currentElement; }
    void setCurrentElement(const VqFeature &element) { m_currentElement = element; }
    void attachElementListView(QListView *view);
    void attachPathListView(QListView *view);
    /// Shows the virtual folder path in the list and the path bar.
    void filterByPath(const QString &path);
    /// Empty ends a search, one character changes nothing, more searches the whole library.
    void searchStarted(const QString &pattern, QListView *view);
    /// The element behind index of the view named "PathList" or "FeatureList".
    VqFeature getFeature(const QModelIndex &index, const QString &listName) const;
    /// Names of the folders the element list shows.
    QStringList libraryFileNames() const;
    void invalidateProxies();
    /// Rebuilds the list and scans the folders again.
    void rescanModel();
    /// Scans folder at once, as the scanning thread does, adding its elements under virtualPath.
    void scanFolderNow(const QUrl &folder, const QString &virtualPath);
    /// The elements a scan of folder counts towards its progress.
    static int countElements(const QUrl &folder);
    /// The text after the last "/" of a virtual path; empty without a "/".
    static QString nameFromVirtualPath(const QString &virtualPath);

    // Operations on elements

    void addItemToPage(const VqFeature &element);
    void addItemAsBackground(const VqFeature &element);
    /// Stores a finished download in the folder its content type calls for,
    /// under a name without leading dots; never over an existing file.
    void addDownloadedFile(const QUrl &sourceUrl, const QByteArray &data, const QString &contentType,
                           const QString &title);
    /// Stores picture data in the current folder (or Pictures).
    void importImage(const QByteArray &data, const QString &fileName);
    /// Stores picture data unchanged in destination when it lies in Pictures,
    /// else in Pictures; a null fileName makes a dated one. Never over an
    /// existing file; a file not written adds no element.
    void importImage(const QByteArray &data, const VqFeature &destination, const QString &fileName);
    /// Copies a dropped file into destination, or into its category when destination lies elsewhere.
    void importFile(const QUrl &url, const VqFeature &destination);
    /// Shows a widget package the web mode wrote, under Applications/Web.
    void addWidgetToWebFolder(const QString &packagePath, const QString &name);
    /// Moves element into the trash, under a free name there; it stops being
    /// a favourite only once it is moved.
    void moveToTrash(const VqFeature &element, bool removeSource);
    /// Removes element's row and deletes its file or folder.
    void deleteItem(const VqFeature &element);
    /// Deletes the file or folder of url and its thumbnail file.
    static void deleteItem(const QUrl &url);
    /// Copies the file or folder of source under its own name into destination,
    /// or into source's category when destination lies outside it (the Trash
    /// takes anything). Returns the element it is there, not added to the
    /// list; the default element when nothing was stored (a name taken there,
    /// or one that would leave the folder).
    VqFeature copyItemToFolder(const QUrl &source, const VqFeature &destination) const;
    /// copyItemToFolder(), then the source is deleted; it is kept whenever the copy is not in place.
    VqFeature moveItemToFolder(const QUrl &source, const VqFeature &destination) const;
    /// Where the file or folder at sourcePath goes in folder under its own
    /// name; null when either is empty or the name ("." or "..") would not stay in folder.
    static QString pathInFolder(const QString &sourcePath, const QString &folder);
    /// pathInFolder() of the folder element folder, or base_N when that name
    /// is taken there (getUniqueFileName()); null as pathInFolder() or when no name is free.
    QString freePathInFolder(const QString &sourcePath, const VqFeature &folder) const;
    /// Copies the file or folder at sourcePath, its thumbnail file with it, to
    /// targetPath, then for Qt::MoveAction deletes the source. A taken target,
    /// a folder into itself or a failed copy warns and keeps the source: false.
    static bool transferOnDisk(const QString &sourcePath, const QString &targetPath, Qt::DropAction action);
    /// Whether url lies in the library trash folder.
    static bool isTrash(const QUrl &url);
    /// Whether url is a sound, a movie, a picture or an item the library stored.
    static bool isMediaUrl(const QUrl &url);
    /// The category of url's MIME type.
    VqFeature parentElementForUrl(const QUrl &url) const;
    /// The category a MIME type is stored in; the default element for none.
    VqFeature destinationForMimeType(const QString &mimeType) const;
    /// The category that stores element's kind (parentElementForUrl() of its
    /// file); Pictures for a kind that no category stores.
    VqFeature categoryOfKind(const VqFeature &element) const;
    /// Each run of path and shell characters becomes one "_".
    static QString cleanName(const QString &name);
    /// base + extension, or base_N + extension, not yet used in destination; null when none is free.
    QString getUniqueFileName(const VqFeature &destination, const QString &base, const QString &extension) const;

    // Favourites

    void loadFavoriteList();
    void saveFavoriteList();
    /// Adds url (a file, tool or document metadata file) as a favourite shown
    /// under name, or its file name when name is empty; temporary ones last
    /// until the program ends.
    void addToFavorite(const QUrl &url, const QString &name, bool temporary);
    void addFeatureToFavorite(const VqFeature &element);
    void removeFromFavorite(const QUrl &url, bool removeFromModel);
    bool isInFavoriteList(const QUrl &url) const;
    /// Whether a persistent favourite is the metadata file of a document folder named folderName.
    bool isDocumentInFavorites(const QString &folderName) const;
    /// The same among the favourites of this run.
    bool isDocumentInSessionFavorites(const QString &folderName) const;
    /// The label of url's entry under Favorites; empty when it has none.
    QString favoriteName(const QUrl &url) const;

public Q_SLOTS:
    void startThread();
    /// Makes a folder named name in the current folder; refuses "", "." and
    /// "..", names with a slash or backslash, and names already taken.
    void addNewFolder(const QString &name);
    /// Shows the wrapper package at path (made for plug-in content) under Applications/Web.
    void createNpApiFeature(const QString &path);

Q_SIGNALS:
    void maxFilesCountEvaluated(int count);
    void scanStarted();
    void scanFinished();
    void scanCategory(QString displayName);
    void scanPath(QString path);
    void featureAddedFromThread();

private:
    void buildElementList();
    void appendToolElements();
    void appendFavoriteDocuments();
    static bool holdsDocument(const QSet<QUrl> &favorites, const QString &folderName);
    /// destination when it lies in url's category, else that category.
    VqFeature folderInCategoryOf(const QUrl &url, const VqFeature &destination) const;
    VqFeature transferItemToFolder(const QUrl &source, const VqFeature &destination, Qt::DropAction action) const;

    VqFeaturesItemDelegate *m_itemDelegate = nullptr;         // child
    VqFeaturesPathItemDelegate *m_pathItemDelegate = nullptr; // child
    VqFeaturesModel *m_model = nullptr;                       // child
    VqFeaturesProxyModel *m_listProxy = nullptr;              // child
    VqFeaturesSearchProxyModel *m_searchProxy = nullptr;      // child
    VqFeaturesPathProxyModel *m_pathProxy = nullptr;          // child
    QSortFilterProxyModel *m_currentListProxy = nullptr;      // the list or the search proxy
    VqFeaturesComputingThread m_thread;
    QList<VqFeature> *m_elements = nullptr; // owned, shared with the model

    QUrl m_userAudioUrl;
    QUrl m_userVideoUrl;
    QUrl m_userImageUrl;
    QUrl m_userInteractiveUrl;
    QUrl m_userAnimationUrl;
    QUrl m_libraryImageUrl;
    QUrl m_libraryAudioUrl;
    QUrl m_libraryVideoUrl;
    QUrl m_libraryAnimationUrl;
    QUrl m_libraryInteractiveUrl;
    QUrl m_libraryApplicationsUrl;
    QUrl m_libraryShapeUrl;
    QUrl m_librarySearchUrl;
    QUrl m_trashUrl;

    VqFeature m_currentElement;
    VqFeature m_rootElement;
    VqFeature m_audiosElement;
    VqFeature m_moviesElement;
    VqFeature m_picturesElement;
    VqFeature m_interactivesElement;
    VqFeature m_applicationsElement;
    VqFeature m_shapesElement;
    VqFeature m_favoritesElement;
    VqFeature m_webSearchElement;
    VqFeature m_trashElement;
    VqFeature m_animationsElement; // never filled: the default element

    QSet<QUrl> m_favoriteSet;
    QSet<QUrl> m_sessionFavoriteSet;

    // Scan passes whose scanStarted() arrived, and the first pass of the
    // newest hand-over: elements of older passes are dropped.
    int m_passesReceived = 0;
    int m_firstCurrentPass = 1;
};
