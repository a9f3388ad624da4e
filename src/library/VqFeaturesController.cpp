/*
 * Keeps the library as one flat list of elements, placed in a tree by virtual paths under /root.
 * The constructor builds the categories, fills the list through m_model and sets three proxies on
 * it: folder view, search and path bar. A zero timer then hands the folders to m_thread, whose
 * elements return as queued signals. Imports and new folders touch the disk first and add their
 * element once that worked. Favourites are URLs in a set saved to a file, shown as extra entries
 * under /root/Favorites.
 */
#include "library/VqFeaturesController.h"

#include "library/VqFeaturesItemDelegate.h"
#include "library/VqFeaturesModel.h"
#include "library/VqFeaturesNavigatorWidget.h"
#include "library/VqFeaturesPathItemDelegate.h"
#include "library/VqFeaturesPathProxyModel.h"
#include "library/VqFeaturesProxyModel.h"
#include "library/VqFeaturesSearchProxyModel.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "formats/VqDocumentProxy.h"
#include "documents/VqDocumentTreeModel.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPictureDecoder.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "tools/VqToolsManager.h"
#include "widgets/VqGraphicsWidgetItem.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QListView>
#include <QPointF>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {
const QString libraryRootPath = QStringLiteral("/root");
const QString favoritesPath = QStringLiteral("/root/Favorites");
const QString toolScheme = QStringLiteral("Veltrotool://");

// The counter of dated names of image data stored in one second.
int s_importCounter = 0;

QString favoritesFilePath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/favorites.dat");
}

// The time is written with "-" because ":" is not allowed in Windows file names. It is exact to
// the second, so names made within one second are equal and callers must settle the clash.
QString datedLibraryName(const QString &prefix)
{
    return prefix + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh-mm-ss"));
}

// The second-to-last "/"-separated section: the folder holding a file.
QString folderSection(const QString &text)
{
    const QStringList sections = text.split(QLatin1Char('/'));
    return sections.size() >= 2 ? sections.at(sections.size() - 2) : QString();
}

// QSaveFile writes to a temporary file and puts it in place on commit(). If opening, writing or
// committing fails, the target path keeps what it held before, and no half-written file shows up
// in a scan.
bool writeLibraryFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCDebug(lcLibrary) << "Could not write" << path << file.errorString();
        return false;
    }
    return true;
}

// A name starting with "." would be stored hidden, and no scan shows it.
QString withoutLeadingDots(const QString &name)
{
    qsizetype dots = 0;
    while (dots < name.size() && name.at(dots) == QLatin1Char('.'))
        ++dots;
    return name.mid(dots);
}

// base and extension (with its dot) of a file name: "song.mp3" gives "song", ".mp3".
std::pair<QString, QString> splitLibraryFileName(const QString &fileName)
{
    // The last dot counts, so "archive.tar.gz" gives "archive.tar" and ".gz". A dot at position 0
    // starts a hidden name and not an extension: ".profile" stays whole, as does "README", where
    // the search gives -1.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {fileName, QString()};
    return {fileName.left(dot), fileName.mid(dot)};
}
} // namespace

VqFeaturesController::VqFeaturesController(QObject *parent)
    : QObject(parent)
    , m_elements(new QList<VqFeature>)
{
    VqSettings *settings = VqSettings::instance();
    m_userAudioUrl = QUrl::fromLocalFile(VqSettings::userAudioDirectory());
    m_userVideoUrl = QUrl::fromLocalFile(VqSettings::userVideoDirectory());
    m_userImageUrl = QUrl::fromLocalFile(VqSettings::userImageDirectory());
    m_userInteractiveUrl = QUrl::fromLocalFile(VqSettings::userInteractiveContentDirectory());
    m_userAnimationUrl = QUrl::fromLocalFile(VqSettings::userAnimationDirectory());
    m_libraryImageUrl = QUrl::fromLocalFile(settings->libraryImageDirectory());
    m_libraryAudioUrl = QUrl::fromLocalFile(settings->libraryAudiosDirectory());
    m_libraryVideoUrl = QUrl::fromLocalFile(settings->libraryVideosDirectory());
    m_libraryAnimationUrl = QUrl::fromLocalFile(settings->libraryAnimationsDirectory());
    m_libraryInteractiveUrl = QUrl::fromLocalFile(settings->libraryInteractivitiesDirectory());
    m_libraryApplicationsUrl = QUrl::fromLocalFile(settings->libraryApplicationsDirectory());
    m_libraryShapeUrl = QUrl::fromLocalFile(settings->libraryShapeDirectory());
    m_librarySearchUrl = QUrl::fromLocalFile(VqSettings::librarySearchDirectory());
    m_trashUrl = QUrl::fromLocalFile(VqSettings::userTrashDirPath());

    const auto category = [](const QString &suffix, const char *icon, const QString &label, const QUrl &url,
                             VqFeatureType type) {
        return VqFeature(libraryRootPath + suffix, QImage(QString::fromLatin1(icon)), label, url, type);
    };
    // The root has an empty URL, as no folder on disk belongs to it.
    m_rootElement = VqFeature(libraryRootPath, QImage(QStringLiteral(":images/libpalette/home.png")),
                              QStringLiteral("root"), QUrl(), VqFeatureType::Category);
    m_audiosElement = category(QStringLiteral("/Audios"), ":images/libpalette/AudiosCategory.svg", tr("Audios"),
                               m_userAudioUrl, VqFeatureType::Category);
    m_moviesElement = category(QStringLiteral("/Movies"), ":images/libpalette/MoviesCategory.svg", tr("Movies"),
                               m_userVideoUrl, VqFeatureType::Category);
    m_picturesElement = category(QStringLiteral("/Pictures"), ":images/libpalette/PicturesCategory.svg",
                                 tr("Pictures"), m_userImageUrl, VqFeatureType::Category);
    // Mind the pairing: Interactivities points to the library's interactive folder, while
    // Applications below points to the user's interactive content. New folders and imports in
    // these categories land in those places.
    m_interactivesElement = category(QStringLiteral("/Interactivities"),
                                     ":images/libpalette/InteractivesCategory.svg", tr("Interactivities"),
                                     m_libraryInteractiveUrl, VqFeatureType::Category);
    m_applicationsElement = category(QStringLiteral("/Applications"), ":images/libpalette/ApplicationsCategory.svg",
                                     tr("Applications"), m_userInteractiveUrl, VqFeatureType::Category);
    m_shapesElement = category(QStringLiteral("/Shapes"), ":images/libpalette/ShapesCategory.svg", tr("Shapes"),
                               m_libraryShapeUrl, VqFeatureType::Category);
    // This URL has no file scheme, so toLocalFile() gives an empty path for it. addNewFolder() and
    // importFile() use that to do nothing in Favorites.
    m_favoritesElement = category(QStringLiteral("/Favorites"), ":images/libpalette/FavoritesCategory.svg",
                                  tr("Favorites"), QUrl(QStringLiteral("favorites")), VqFeatureType::Favorite);
    m_webSearchElement = category(QStringLiteral("/Web search"), ":images/libpalette/WebSearchCategory.svg",
                                  tr("Web search"), m_librarySearchUrl, VqFeatureType::Category);
    m_trashElement = category(QStringLiteral("/Trash"), ":images/libpalette/TrashCategory.svg", tr("Trash"),
                              m_trashUrl, VqFeatureType::Trash);

    // The model works on the very list m_elements points to. This class reads the list directly
    // but changes it through the model, so that the views hear about each row.
    m_model = new VqFeaturesModel(m_elements, this);
    buildElementList();

    m_listProxy = new VqFeaturesProxyModel(this);
    m_listProxy->setFilterRegularExpression(QRegularExpression::anchoredPattern(libraryRootPath));
    m_listProxy->setSourceModel(m_model);
    m_listProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_searchProxy = new VqFeaturesSearchProxyModel(this);
    m_searchProxy->setSourceModel(m_model);
    m_searchProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_pathProxy = new VqFeaturesPathProxyModel(this);
    m_pathProxy->setPath(libraryRootPath);
    m_pathProxy->setSourceModel(m_model);
    // This pointer follows the proxy the element view shows; searchStarted() switches it, and
    // libraryFileNames() reads its rows.
    m_currentListProxy = m_listProxy;

    connect(m_model, &VqFeaturesModel::dataRestructured, m_listProxy, &QSortFilterProxyModel::invalidate);
    // Elements of a pass that a newer hand-over replaced may still be queued: drop them.
    connect(&m_thread, &VqFeaturesComputingThread::sendFeature, this, [this](const VqFeature &element) {
        if (m_passesReceived >= m_firstCurrentPass)
            m_model->addItem(element);
    });
    // The same test as for sendFeature, so outdated elements do not move the progress bar either.
    connect(&m_thread, &VqFeaturesComputingThread::featureSent, this, [this] {
        if (m_passesReceived >= m_firstCurrentPass)
            Q_EMIT featureAddedFromThread();
    });
    // The worker sends its signals in order, so from here until the next scanStarted() the
    // elements that arrive belong to pass m_passesReceived.
    connect(&m_thread, &VqFeaturesComputingThread::scanStarted, this, [this] {
        ++m_passesReceived;
        Q_EMIT scanStarted();
    });
    connect(&m_thread, &VqFeaturesComputingThread::scanFinished, this, &VqFeaturesController::scanFinished);
    connect(&m_thread, &VqFeaturesComputingThread::maxFilesCountEvaluated, this,
            &VqFeaturesController::maxFilesCountEvaluated);
    connect(&m_thread, &VqFeaturesComputingThread::scanCategory, this, &VqFeaturesController::scanCategory);
    connect(&m_thread, &VqFeaturesComputingThread::scanPath, this, &VqFeaturesController::scanPath);
    // The link is made just once, so a board controller created after this object is not
    // connected.
    if (VqApplication::boardController)
        connect(VqApplication::boardController, &VqBoardController::npapiWidgetCreated, this,
                &VqFeaturesController::createNpApiFeature);

    // The first scan waits for the event loop, which lets the creator of this object connect to
    // the scan signals and attach its views before anything is sent.
    QTimer::singleShot(0, this, &VqFeaturesController::startThread);
}

VqFeaturesController::~VqFeaturesController()
{
    // The worker is cut off and ended first, so that nothing can reach the model while it is being
    // taken apart.
    m_thread.disconnect(this);
    m_thread.abortAndWait();
    // The views may still show the proxies: let them go before the list they read.
    delete m_pathProxy;
    delete m_searchProxy;
    delete m_listProxy;
    // The model reads the raw list, so it goes before the list. Deleting these children by hand is
    // fine with Qt: each leaves its parent's child list as it dies and is not deleted again.
    delete m_model;
    delete m_elements;
}

// Element types and icons

VqFeatureType VqFeaturesController::fileTypeFromPath(const QString &path)
{
    // Tools are tested before the disk is asked, because a tool id is no file and would come out
    // as Invalid.
    if (path.contains(toolScheme, Qt::CaseInsensitive))
        return VqFeatureType::Tool;
    const QFileInfo info(path);
    if (!info.exists())
        return VqFeatureType::Invalid;
    const QString mimeType = VqFileSystemUtils::mimeTypeFromFileName(path);
    // The narrower application types are tested first; whatever else has "application" in its type
    // is Interactive. The type comes from the name and is judged before isDir(), so a directory
    // whose name maps to such a type is an application and not a Folder.
    if (mimeType.contains(QStringLiteral("application"))) {
        if (mimeType.contains(QStringLiteral("application/search")))
            return VqFeatureType::Search;
        if (mimeType.contains(QStringLiteral("application/x-shockwave-flash")))
            return VqFeatureType::Flash;
        if (mimeType.contains(QStringLiteral("application/Veltro-document")))
            return VqFeatureType::Document;
        return VqFeatureType::Interactive;
    }
    if (mimeType.contains(QStringLiteral("audio")))
        return VqFeatureType::Audio;
    if (mimeType.contains(QStringLiteral("video")))
        return VqFeatureType::Video;
    if (mimeType.contains(QStringLiteral("image")))
        return VqFeatureType::Image;
    return info.isDir() ? VqFeatureType::Folder : VqFeatureType::Invalid;
}

namespace {
// Equal to the width at which VqFeatureProperties shows a picture; change both together.
constexpr int detailsPictureWidth = 400;

QImage widgetIcon(const QString &packagePath)
{
    return VqPictureDecoder::decodeFile(VqGraphicsWidgetItem::iconFilePath(QUrl::fromLocalFile(packagePath)));
}
} // namespace

QImage VqFeaturesController::getIcon(const QString &path, VqFeatureType type)
{
    // Asks the GUI application for the screen's pixel ratio, so this form is for the GUI thread.
    // The worker calls the form with iconSidePx, worked out before the scan was handed over.
    return getIcon(path, type, listIconSidePx());
}

// Returns QImage and not QPixmap because it also runs on the worker, where pixmaps are not usable.
QImage VqFeaturesController::getIcon(const QString &path, VqFeatureType type, int iconSidePx)
{
    switch (type) {
    case VqFeatureType::Folder:
        return QImage(QStringLiteral(":images/libpalette/folder.svg"));
    case VqFeatureType::Interactive:
    case VqFeatureType::Search:
        return widgetIcon(path);
    case VqFeatureType::Tool: {
        // QUrl lower-cases the scheme; the tools manager keys its ids with "Veltrotool".
        QString id = path;
        if (id.startsWith(toolScheme, Qt::CaseInsensitive))
            id.replace(0, toolScheme.size(), toolScheme);
        const QString iconPath = VqToolsManager::instance()->iconFromToolId(id);
        return iconPath.isEmpty() ? QImage() : QImage(iconPath);
    }
    case VqFeatureType::Audio:
        return QImage(QStringLiteral(":images/libpalette/soundIcon.svg"));
    case VqFeatureType::Video:
        return QImage(QStringLiteral(":images/libpalette/movieIcon.svg"));
    case VqFeatureType::Flash:
        return QImage(QStringLiteral(":images/libpalette/FlashIcon.svg"));
    case VqFeatureType::Document:
        return QImage(QStringLiteral(":images/Veltro-document.png"));
    case VqFeatureType::Image: {
        const QImage picture = VqPictureDecoder::decodeFile(path, QSize(iconSidePx, iconSidePx));
        // A picture that cannot be decoded still gets an element, with the "not found" image as
        // its icon.
        return picture.isNull() ? QImage(QStringLiteral(":images/libpalette/notFound.png")) : picture;
    }
    default:
        return QImage(QStringLiteral(":images/libpalette/notFound.png"));
    }
}

// Chooses by mime type alone and does not ask whether the file exists. importImage() uses it for
// the icon of a file it has just written.
QImage VqFeaturesController::createThumbnail(const QString &path)
{
    const QString mimeType = VqFileSystemUtils::mimeTypeFromFileName(path);
    if (mimeType.contains(QStringLiteral("audio")))
        return QImage(QStringLiteral(":images/libpalette/soundIcon.svg"));
    if (mimeType.contains(QStringLiteral("video")))
        return QImage(QStringLiteral(":images/libpalette/movieIcon.svg"));
    const int side = listIconSidePx();
    const QImage picture = VqPictureDecoder::decodeFile(path, QSize(side, side));
    return picture.isNull() ? QImage(QStringLiteral(":images/libpalette/notFound.png")) : picture;
}

// Rounded up, so that a fractional ratio does not leave the icon a pixel short: a largest size of
// 100 at a ratio of 1.5 asks for 150 device pixels, and 33 at 1.25 would ask for 42.
int VqFeaturesController::listIconSidePx()
{
    // Sharp at the slider's largest size, on the sharpest screen.
    return qCeil(VqFeaturesNavigatorWidget::largestThumbnailSize * qGuiApp->devicePixelRatio());
}

QImage VqFeaturesController::detailsPicture(const QString &path)
{
    // The height bound is the largest int, so in practice only the width limits the picture, and a
    // tall one is not shrunk to fit a square.
    return VqPictureDecoder::decodeFile(path, QSize(detailsPictureWidth, std::numeric_limits<int>::max()));
}

// A tool URL has no local path, so its full text is returned; fileTypeFromPath() recognises the
// scheme in it.
QString VqFeaturesController::fileNameFromUrl(const QUrl &url)
{
    const QString text = url.toString();
    return text.contains(toolScheme, Qt::CaseInsensitive) ? text : url.toLocalFile();
}

// Tree, views and scan

void VqFeaturesController::buildElementList()
{
    // Rows are removed through the model so that proxies and views drop them too. The test avoids
    // asking for a range of no rows.
    if (!m_elements->isEmpty())
        m_model->removeRows(0, int(m_elements->size()));
    for (const VqFeature &element : {m_rootElement, m_audiosElement, m_moviesElement, m_picturesElement,
                                     m_animationsElement, m_interactivesElement, m_applicationsElement,
                                     m_shapesElement, m_favoritesElement, m_webSearchElement, m_trashElement})
        m_model->addItem(element);
    // The favourites must be read before the next two calls, which consult m_favoriteSet to decide
    // on Favorites entries.
    loadFavoriteList();
    appendToolElements();
    appendFavoriteDocuments();
}

// Tools have no file, so the scan cannot find them. They are added here at each rebuild, with a
// second entry under Favorites if their URL is in the set.
void VqFeaturesController::appendToolElements()
{
    const QList<VqToolsManager::ToolInfo> tools = VqToolsManager::instance()->allTools();
    for (const VqToolsManager::ToolInfo &tool : tools) {
        const QImage icon = tool.icon.toImage();
        const QUrl url(tool.id);
        m_model->addItem(VqFeature(m_applicationsElement.fullVirtualPath() + QLatin1Char('/') + tool.label, icon,
                                   tool.label, url, VqFeatureType::Tool));
        if (m_favoriteSet.contains(url))
            m_model->addItem(VqFeature(favoritesPath + QLatin1Char('/') + tool.label, icon, tool.label, url,
                                       VqFeatureType::Tool));
    }
}

void VqFeaturesController::appendFavoriteDocuments()
{
    // Stale URLs are collected first and removed after the loop, because removeFromFavorite()
    // changes the set being walked.
    QList<QUrl> stale;
    for (const QUrl &url : std::as_const(m_favoriteSet)) {
        if (!url.fileName(QUrl::FullyDecoded).endsWith(QStringLiteral(".rdf")))
            continue;
        const QString folder = folderSection(url.toString());
        // Asked only when a document is a favourite: the manager scans the repository when made.
        const std::shared_ptr<VqDocumentProxy> document =
            VqDocumentTreeModel::repositoryTree()->findDocumentByFolderName(folder);
        if (!document) {
            // The document is gone from the repository, so its URL is dropped from the set and
            // from the saved file, and no entry is made for it.
            stale << url;
            continue;
        }
        // "/" separates levels in a virtual path, so a document named "Math/Unit 1" is placed at
        // "/root/Favorites/Math.Unit 1", while the name shown to the user keeps its slash.
        QString label = document->name();
        m_model->addItem(VqFeature(favoritesPath + QLatin1Char('/') + label.replace(QLatin1Char('/'), QLatin1Char('.')),
                                   QImage(QStringLiteral(":images/Veltro-document.png")), document->name(), url,
                                   VqFeatureType::Document));
        document->setIsInFavoriteList(true);
    }
    for (const QUrl &url : std::as_const(stale))
        removeFromFavorite(url, false);
}

void VqFeaturesController::startThread()
{
    // Several categories are fed by two folders, one of the library and one of the user; both fill
    // the same virtual folder. The worker goes through the pairs in this order, and takes the
    // category's label and virtual path from the second member.
    const VqFeaturesComputingThread::ScanList scanList = {
        {m_libraryAudioUrl, m_audiosElement},
        {m_libraryVideoUrl, m_moviesElement},
        {m_libraryAnimationUrl, m_animationsElement},
        {m_libraryImageUrl, m_picturesElement},
        {m_userInteractiveUrl, m_applicationsElement},
        {m_userAudioUrl, m_audiosElement},
        {m_userImageUrl, m_picturesElement},
        {m_userVideoUrl, m_moviesElement},
        {m_userAnimationUrl, m_animationsElement},
        {m_libraryApplicationsUrl, m_applicationsElement},
        {m_libraryShapeUrl, m_shapesElement},
        {m_libraryInteractiveUrl, m_interactivesElement},
        {m_trashUrl, m_trashElement},
        {m_librarySearchUrl, m_webSearchElement},
    };
    m_thread.compute(scanList, m_favoriteSet, listIconSidePx());
    // If pass 2 is under way, this becomes 3, and the elements of pass 2 still in the event queue
    // are dropped until the third scanStarted() arrives. It must follow compute(), as it asks
    // about that very request.
    m_firstCurrentPass = m_thread.passOfLastHandOver();
}

void VqFeaturesController::attachElementListView(QListView *view)
{
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setResizeMode(QListView::Adjust);
    view->setViewMode(QListView::IconMode);
    view->setIconSize(QSize(40, 40));
    view->setGridSize(QSize(60, 60));
    // A view does not own its delegate; this controller is the parent and keeps it alive.
    m_itemDelegate = new VqFeaturesItemDelegate(this, view);
    view->setItemDelegate(m_itemDelegate);
    view->setModel(m_listProxy);
    // Kept in step with the model just set, so libraryFileNames() reads the rows this view shows.
    m_currentListProxy = m_listProxy;
}

void VqFeaturesController::attachPathListView(QListView *view)
{
    view->setViewMode(QListView::IconMode);
    view->setIconSize(QSize(30, 30));
    view->setGridSize(QSize(50, 30));
    view->setFixedHeight(60);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setFlow(QListView::LeftToRight);
    // Icon mode wraps by default. Without wrapping the path stays on one row, scrolled by the
    // horizontal bar that is always shown.
    view->setWrapping(false);
    view->setDragDropMode(QAbstractItemView::DropOnly);
    view->setModel(m_pathProxy);
    m_pathItemDelegate = new VqFeaturesPathItemDelegate(this);
    view->setItemDelegate(m_pathItemDelegate);
}

// Moves the element list and the path bar to the same virtual path. The pattern is anchored, so it
// has to match the whole of the text the proxy tests and not a part of it. m_currentElement is not
// changed here.
void VqFeaturesController::filterByPath(const QString &path)
{
    // Folder names may hold "(", "+" or "[": they are text, not a pattern.
    m_listProxy->setFilterRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(path)));
    m_listProxy->invalidate();
    m_pathProxy->setPath(path);
    m_pathProxy->invalidate();
}

// An empty pattern returns the view to the folder list. A single character changes nothing, so
// what was shown before stays. From two characters on, "ab" becomes "*ab*", and a "*" or "?" typed
// by the user works as a wildcard.
void VqFeaturesController::searchStarted(const QString &pattern, QListView *view)
{
    if (pattern.isEmpty()) {
        view->setModel(m_listProxy);
        m_listProxy->invalidate();
        m_currentListProxy = m_listProxy;
    } else if (pattern.size() > 1) {
        m_searchProxy->setFilterRegularExpression(
            QRegularExpression::wildcardToRegularExpression(QLatin1Char('*') + pattern + QLatin1Char('*')));
        // Giving the view another model also gives it a new selection model, so the selection and
        // connections made to the old one do not carry over.
        view->setModel(m_searchProxy);
        m_searchProxy->invalidate();
        m_currentListProxy = m_searchProxy;
    }
}

VqFeature VqFeaturesController::getFeature(const QModelIndex &index, const QString &listName) const
{
    // The element travels in the role UserRole + 1. An invalid index, like an unknown list name,
    // yields the default element.
    if (listName == QStringLiteral("PathList") || listName == QStringLiteral("FeatureList"))
        return index.data(Qt::UserRole + 1).value<VqFeature>();
    return VqFeature();
}

// Lists the folders among the rows now shown, by their names on disk. During a search these are
// the folders found and not those of the open folder.
QStringList VqFeaturesController::libraryFileNames() const
{
    QStringList names;
    for (int row = 0; row < m_currentListProxy->rowCount(); ++row) {
        const QModelIndex index = m_currentListProxy->index(row, 0);
        if (!index.isValid()) {
            qCDebug(lcLibrary) << "incorrect model index catched";
            continue;
        }
        const VqFeature element = index.data(Qt::UserRole + 1).value<VqFeature>();
        if (element.type() == VqFeatureType::Folder)
            names << QFileInfo(element.localFilePath()).fileName();
    }
    return names;
}

void VqFeaturesController::invalidateProxies()
{
    m_listProxy->invalidate();
    m_searchProxy->invalidate();
    m_pathProxy->invalidate();
}

void VqFeaturesController::rescanModel()
{
    // No event is handled between emptying the list and startThread() raising m_firstCurrentPass,
    // so elements queued by the old pass find the new number and are dropped instead of landing in
    // the fresh list.
    buildElementList();
    invalidateProxies();
    startThread();
}

void VqFeaturesController::scanFolderNow(const QUrl &folder, const QString &virtualPath)
{
    // Walks on the calling thread, without a stop test, and returns when all elements are in the
    // model. Call it from the GUI thread, and expect a large folder to hold up the window while
    // its pictures are decoded.
    VqFeaturesComputingThread::scanDirectory(folder, virtualPath, m_favoriteSet, listIconSidePx(),
                                             [this](const VqFeature &element, bool) { m_model->addItem(element); });
}

int VqFeaturesController::countElements(const QUrl &folder)
{
    return VqFeaturesComputingThread::countFiles(folder);
}

QString VqFeaturesController::nameFromVirtualPath(const QString &virtualPath)
{
    // "/root/Pictures/a.png" gives "a.png"; text without a slash gives a null string.
    const qsizetype slash = virtualPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : virtualPath.mid(slash + 1);
}

// Operations on elements

void VqFeaturesController::addItemToPage(const VqFeature &element)
{
    if (VqApplication::boardController)
        VqApplication::boardController->downloadURL(element.fullPath(), QString(), QPointF(0, 0), QSize(), false,
                                                    false);
}

void VqFeaturesController::addItemAsBackground(const VqFeature &element)
{
    // The same call as in addItemToPage() but for the fifth argument, true here, which makes the
    // element the background.
    if (VqApplication::boardController)
        VqApplication::boardController->downloadURL(element.fullPath(), QString(), QPointF(0, 0), QSize(), true,
                                                    false);
}

void VqFeaturesController::addDownloadedFile(const QUrl &sourceUrl, const QByteArray &data,
                                             const QString &contentType, const QString &title)
{
    const VqFeature destination = destinationForMimeType(contentType);
    // The default element stands for "no category takes this type", so such data is not stored.
    if (destination == VqFeature()) {
        qCDebug(lcLibrary) << "No library folder for" << contentType << "from" << VqTextUtils::urlForLog(sourceUrl);
        return;
    }
    const QString folder = destination.fullPath().toLocalFile();
    QString fileName;
    QByteArray bytes;
    if (destination == m_picturesElement) {
        // A title of ".. My: pic" is first cleaned to ".._My_pic" and then loses its dots, giving
        // "_My_pic". The dots go last, since cleaning leaves them alone. If nothing remains, a
        // dated name is used.
        QString base = withoutLeadingDots(cleanName(title));
        if (base.isEmpty())
            base = datedLibraryName(tr("ImportedImage"));
        fileName = getUniqueFileName(destination, base, QStringLiteral(".jpg"));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The data is decoded and written anew as JPEG, so the content fits the ".jpg" name
        // whatever format was downloaded. Data that is no picture decodes to a null image, whose
        // save() fails.
        if (!VqPictureDecoder::decode(data).save(&buffer, "JPG")) {
            qCDebug(lcLibrary) << "Not a picture:" << VqTextUtils::urlForLog(sourceUrl);
            return;
        }
    } else {
        const auto [base, extension] =
            splitLibraryFileName(withoutLeadingDots(QFileInfo(sourceUrl.toString()).fileName()));
        // The base is empty if the address ends in "/" or its last part is nothing but dots; there
        // is then no name to store under.
        if (base.isEmpty())
            return;
        fileName = getUniqueFileName(destination, base, extension);
        bytes = data;
    }
    // A null name means getUniqueFileName() found no free one.
    if (fileName.isNull())
        return;
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!writeLibraryFile(path, bytes))
        return;
    // The element is added after the write succeeded, so a failed download leaves no entry in the
    // list.
    m_model->addItem(VqFeature(destination.fullVirtualPath() + QLatin1Char('/') + fileName,
                               getIcon(path, fileTypeFromPath(path)), fileName, QUrl::fromLocalFile(path),
                               VqFeatureType::Item));
}

void VqFeaturesController::importImage(const QByteArray &data, const QString &fileName)
{
    // Goes to the place the palette currently shows; the overload below turns to Pictures if that
    // place lies elsewhere.
    importImage(data, m_currentElement, fileName);
}

void VqFeaturesController::importImage(const QByteArray &data, const VqFeature &destination,
                                       const QString &fileName)
{
    // Image data is stored only in Pictures or one of its folders.
    const VqFeature target =
        destination.fullVirtualPath().startsWith(m_picturesElement.fullVirtualPath(), Qt::CaseInsensitive)
        ? destination
        : m_picturesElement;
    const QString folder = target.fullPath().toLocalFile();
    QString base;
    QString extension;
    if (fileName.isNull()) {
        base = datedLibraryName(tr("ImportedImage"));
        // QBuffer needs an array it may change, hence the copy; QByteArray shares its data, so the
        // bytes are not duplicated for reading.
        QByteArray copy = data;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // The extension comes from the data itself: the reader looks at the content, and PNG data
        // gives ".png".
        extension = QLatin1Char('.') + QString::fromLatin1(QImageReader(&buffer).format()).toLower();
        // Images arriving within one second share a dated name: the first is X.png, the next
        // X-[1].png, then X-[2].png. The counter returns to 0 once a dated name is free again.
        if (QFileInfo::exists(folder + QLatin1Char('/') + base + extension))
            base += QStringLiteral("-[%1]").arg(++s_importCounter);
        else
            s_importCounter = 0;
    } else {
        std::tie(base, extension) = splitLibraryFileName(fileName);
    }
    const QString name = getUniqueFileName(target, base, extension);
    if (name.isNull())
        return;
    const QString path = folder + QLatin1Char('/') + name;
    if (!writeLibraryFile(path, data))
        return;
    m_model->addItem(VqFeature(target.fullVirtualPath() + QLatin1Char('/') + name, createThumbnail(path), name,
                               QUrl::fromLocalFile(path), VqFeatureType::Item));
}

void VqFeaturesController::importFile(const QUrl &url, const VqFeature &destination)
{
    const QString sourcePath = url.toLocalFile();
    const VqFeature target = folderInCategoryOf(url, destination);
    const VqFeatureType type = fileTypeFromPath(sourcePath);
    // Folders are not imported by this method. The kind is read from the source, before any target
    // is chosen.
    if (type == VqFeatureType::Folder)
        return;
    const QString folder = target.fullPath().toLocalFile();
    // A file that already lies in the target folder is left alone, as it would otherwise be copied
    // beside itself as "name_0".
    if (folder.isEmpty() || QFileInfo(sourcePath).path() == folder)
        return;
    const auto [base, extension] = splitLibraryFileName(QFileInfo(sourcePath).fileName());
    const QString name = getUniqueFileName(target, base, extension);
    if (name.isNull())
        return;
    const QString targetPath = folder + QLatin1Char('/') + name;
    if (!VqFileSystemUtils::copy(sourcePath, targetPath, false))
        return;
    m_model->addItem(VqFeature(target.fullVirtualPath() + QLatin1Char('/') + name, getIcon(targetPath, type), name,
                               QUrl::fromLocalFile(targetPath), type));
}

void VqFeaturesController::addWidgetToWebFolder(const QString &packagePath, const QString &name)
{
    const VqFeature webFolder(m_applicationsElement.fullVirtualPath() + QLatin1Char('/') + tr("Web"),
                              QImage(QStringLiteral(":images/libpalette/folder.svg")), tr("Web"),
                              QUrl::fromLocalFile(m_userInteractiveUrl.toLocalFile() + QStringLiteral("/Web")),
                              VqFeatureType::Folder);
    // The folder's element is added at the first widget and found in the list afterwards, so
    // several widgets share one Web entry.
    if (!m_elements->contains(webFolder))
        m_model->addItem(webFolder);
    const VqFeature widget(webFolder.fullVirtualPath() + QLatin1Char('/') + name,
                           VqPictureDecoder::decodeFile(packagePath + QStringLiteral("/icon.png")), name,
                           QUrl::fromLocalFile(packagePath), fileTypeFromPath(packagePath));
    if (!widget.virtualDirectory().isEmpty())
        m_model->addItem(widget);
    // The proxies are refreshed by hand so that the new widget shows at once, without waiting for
    // a scan.
    invalidateProxies();
}

void VqFeaturesController::moveToTrash(const VqFeature &element, bool removeSource)
{
    // The favourites are touched only after the move worked; a failed move leaves the element a
    // favourite.
    if (!m_model->moveFeature(element, m_trashElement, Qt::MoveAction, removeSource))
        return;
    // Uses the URL from before the move, under which the favourite was stored. The set is cleared
    // of it first, then the entry under Favorites.
    removeFromFavorite(element.fullPath(), false);
    m_model->removeFavoriteEntry(element.fullPath().toString());
}

void VqFeaturesController::deleteItem(const VqFeature &element)
{
    // The model comes first, so the views have let go of the element when its file disappears.
    m_model->removeFeature(element);
    deleteItem(element.fullPath());
}

void VqFeaturesController::deleteItem(const QUrl &url)
{
    const QString path = url.toLocalFile();
    // Elements without a local file, such as tools, give an empty path and nothing is deleted.
    if (path.isEmpty())
        return;
    // The thumbnail is handled separately because it lies beside the file and would otherwise be
    // left behind. It may be a file or a directory.
    const QString thumbnail = VqFileSystemUtils::thumbnailPath(path);
    const QFileInfo thumbnailInfo(thumbnail);
    if (!thumbnail.isEmpty() && thumbnailInfo.exists()) {
        if (thumbnailInfo.isDir()) {
            if (!VqFileSystemUtils::deleteDir(thumbnail))
                qCDebug(lcLibrary) << "Not able to delete directory";
        } else {
            QFile::remove(thumbnail);
        }
    }
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; the isSymLink() test lets
    // such a dangling link be deleted too.
    if (info.isDir())
        VqFileSystemUtils::deleteDir(path);
    else if (info.exists() || info.isSymLink())
        VqFileSystemUtils::deleteFile(path);
}

VqFeature VqFeaturesController::copyItemToFolder(const QUrl &source, const VqFeature &destination) const
{
    return transferItemToFolder(source, destination, Qt::CopyAction);
}

VqFeature VqFeaturesController::moveItemToFolder(const QUrl &source, const VqFeature &destination) const
{
    return transferItemToFolder(source, destination, Qt::MoveAction);
}

// Copies or moves the file and returns an element for its new place, or the default element on
// failure. Adding the result to the model is left to the caller.
VqFeature VqFeaturesController::transferItemToFolder(const QUrl &source, const VqFeature &destination,
                                                     Qt::DropAction action) const
{
    // The trash takes any kind of file as it is. Elsewhere the file's kind decides: a sound sent
    // to a picture folder ends in Audios.
    const VqFeature target = destination == m_trashElement ? destination : folderInCategoryOf(source, destination);
    const QString sourcePath = source.toLocalFile();
    const QString targetPath = pathInFolder(sourcePath, target.fullPath().toLocalFile());
    // If source and target are the same path, nothing is copied and the call still succeeds; going
    // on to transferOnDisk() would fail, because the target exists.
    if (targetPath.isNull() || (targetPath != sourcePath && !transferOnDisk(sourcePath, targetPath, action)))
        return VqFeature();
    const QString fileName = QFileInfo(targetPath).fileName();
    const bool application =
        VqFileSystemUtils::mimeTypeFromFileName(targetPath).contains(QStringLiteral("application"));
    return VqFeature(target.fullVirtualPath() + QLatin1Char('/') + fileName,
                     getIcon(targetPath, VqFeatureType::Invalid), fileName, QUrl::fromLocalFile(targetPath),
                     application ? VqFeatureType::Interactive : VqFeatureType::Item);
}

QString VqFeaturesController::pathInFolder(const QString &sourcePath, const QString &folder)
{
    // A path ending in "/" has an empty file name, which gives a null result just like an empty
    // folder.
    const QString name = QFileInfo(sourcePath).fileName();
    // "." and ".." would name the folder itself or the one above it.
    if (folder.isEmpty() || name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return folder + QLatin1Char('/') + name;
}

QString VqFeaturesController::freePathInFolder(const QString &sourcePath, const VqFeature &folder) const
{
    const QString path = pathInFolder(sourcePath, folder.fullPath().toLocalFile());
    // Three cases need no new name: no valid path, the file's own place, and a path still free.
    if (path.isNull() || path == sourcePath || !QFileInfo::exists(path))
        return path;
    const QString name = QFileInfo(sourcePath).fileName();
    // A folder's name has no extension to keep.
    const auto [base, extension] =
        QFileInfo(sourcePath).isDir() ? std::pair<QString, QString>(name, QString()) : splitLibraryFileName(name);
    // If "a.png" is taken the answer is "a_0.png". A folder called "v1.2" becomes "v1.2_0"; split
    // like a file name it would turn into "v1_0.2".
    const QString freeName = getUniqueFileName(folder, base, extension);
    return freeName.isNull() ? QString() : folder.fullPath().toLocalFile() + QLatin1Char('/') + freeName;
}

bool VqFeaturesController::transferOnDisk(const QString &sourcePath, const QString &targetPath,
                                          Qt::DropAction action)
{
    // Copying "/a/b" to "/a/b/b" would copy into the tree being read. The added slash keeps the
    // neighbour "/a/bc" from matching.
    if (targetPath.startsWith(sourcePath + QLatin1Char('/'))) {
        qCWarning(lcLibrary) << "A folder cannot go into itself:" << sourcePath;
        return false;
    }
    // A copy keeps an existing target and reports success: the source would be lost.
    const QFileInfo target(targetPath);
    if (target.exists()) {
        qCWarning(lcLibrary) << (action == Qt::MoveAction ? "Not moved:" : "Not copied:") << target.fileName()
                             << "already exists in" << target.path();
        return false;
    }
    if (!VqFileSystemUtils::copy(sourcePath, targetPath, false)) {
        qCWarning(lcLibrary) << "Could not copy" << sourcePath << "to" << targetPath;
        return false;
    }
    // The thumbnail beside a picture goes with it.
    const QString thumbnail = VqFileSystemUtils::thumbnailPath(sourcePath);
    // This has to come before the delete below, which also removes the source's thumbnail.
    if (!thumbnail.isEmpty() && QFileInfo(thumbnail).isFile())
        VqFileSystemUtils::copyFile(thumbnail, VqFileSystemUtils::thumbnailPath(targetPath), false);
    // A move is a copy followed by a delete, so the source is still there if the copy failed.
    if (action == Qt::MoveAction)
        deleteItem(QUrl::fromLocalFile(sourcePath));
    return true;
}

bool VqFeaturesController::isTrash(const QUrl &url)
{
    return url.toLocalFile().startsWith(QUrl::fromLocalFile(VqSettings::userTrashDirPath()).toLocalFile());
}

bool VqFeaturesController::isMediaUrl(const QUrl &url)
{
    switch (fileTypeFromPath(fileNameFromUrl(url))) {
    case VqFeatureType::Audio:
    case VqFeatureType::Video:
    case VqFeatureType::Image:
    case VqFeatureType::Item:
        return true;
    default:
        return false;
    }
}

// Keeps the chosen folder if it lies in the category of the file's kind, else returns that
// category. A sound dropped on "/root/Audios/Birds" stays there; dropped on "/root/Pictures/Trip"
// it goes to "/root/Audios".
VqFeature VqFeaturesController::folderInCategoryOf(const QUrl &url, const VqFeature &destination) const
{
    const VqFeature category = parentElementForUrl(url);
    return destination.fullVirtualPath().startsWith(category.fullVirtualPath(), Qt::CaseInsensitive) ? destination
                                                                                                      : category;
}

VqFeature VqFeaturesController::parentElementForUrl(const QUrl &url) const
{
    return destinationForMimeType(VqFileSystemUtils::mimeTypeFromFileName(url.toString()));
}

VqFeature VqFeaturesController::categoryOfKind(const VqFeature &element) const
{
    const VqFeature category = parentElementForUrl(element.fullPath());
    // Here a kind without a category falls back to Pictures, unlike in parentElementForUrl(),
    // which reports it with the default element.
    return category == VqFeature() ? m_picturesElement : category;
}

VqFeature VqFeaturesController::destinationForMimeType(const QString &mimeType) const
{
    if (mimeType.contains(QStringLiteral("audio")))
        return m_audiosElement;
    if (mimeType.contains(QStringLiteral("video")))
        return m_moviesElement;
    // An empty type counts as a picture. A type such as "text/plain" matches no case and yields
    // the default element, which addDownloadedFile() takes as a refusal.
    if (mimeType.contains(QStringLiteral("image")) || mimeType.isEmpty())
        return m_picturesElement;
    if (mimeType.contains(QStringLiteral("application"))) {
        if (mimeType.contains(QStringLiteral("x-shockwave-flash")))
            return m_animationsElement;
        return m_interactivesElement;
    }
    return VqFeature();
}

QString VqFeaturesController::cleanName(const QString &name)
{
    // A null name stays null, so a caller can still tell a missing name from one that was given.
    if (name.isNull())
        return name;
    // The "+" turns a whole run of such characters into one underscore: "a: b?" becomes "a_b_".
    // Dots are kept.
    static const QRegularExpression forbidden(QStringLiteral("[\\/\\s\\:\\?\\*\\|\\<\\>\\\"]+"));
    QString cleaned = name;
    return cleaned.replace(forbidden, QStringLiteral("_"));
}

// Returns base plus extension if free, else the first free name with a number before the
// extension: "song.mp3", then "song_0.mp3", then "song_1.mp3". The result is null once all numbers
// tried are taken. The name is not reserved, so write the file before asking for another.
QString VqFeaturesController::getUniqueFileName(const VqFeature &destination, const QString &base,
                                                const QString &extension) const
{
    qCDebug(lcLibrary) << "start";
    const QString prefix = destination.fullVirtualPath();
    QStringList names;
    for (const VqFeature &element : std::as_const(*m_elements)) {
        const QString path = element.fullVirtualPath();
        if (!path.startsWith(prefix))
            continue;
        // Skips the prefix and its slash: under "/root/Pictures", the path "/root/Pictures/a.png"
        // leaves "a.png". "Trip/b.png" still holds a slash, so it belongs to a subfolder and does
        // not count; the folder's own path leaves nothing.
        const QString rest = path.mid(prefix.size() + 1);
        if (rest.isEmpty() || rest.contains(QLatin1Char('/')))
            continue;
        qCDebug(lcLibrary) << rest;
        names << rest;
    }
    // The disk counts too: a file the list does not show yet is never replaced.
    const QString folder = destination.fullPath().toLocalFile() + QLatin1Char('/');
    const auto taken = [&](const QString &name) {
        // Names in the list are compared without regard to case, so "Photo.jpg" blocks "photo.jpg"
        // even on a disk that would hold both.
        return names.contains(name, Qt::CaseInsensitive) || QFileInfo::exists(folder + name);
    };
    QString result;
    if (!taken(base + extension)) {
        result = base + extension;
    } else {
        for (int i = 0; i < 0xFFFFFF; ++i) {
            const QString candidate = base + QLatin1Char('_') + QString::number(i) + extension;
            if (!taken(candidate)) {
                result = candidate;
                break;
            }
        }
    }
    qCDebug(lcLibrary) << "result name is " << result;
    return result;
}

void VqFeaturesController::addNewFolder(const QString &name)
{
    // The name must be a single path level: a slash or ".." would let mkpath() create folders
    // outside the current one.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return;
    if (m_currentElement.fullVirtualPath() == libraryRootPath)
        return;
    const QString folder = m_currentElement.fullPath().toLocalFile();
    // Favorites ends here, as its URL has no local path.
    if (folder.isEmpty())
        return;
    const QString path = folder + QLatin1Char('/') + name;
    // mkpath() also succeeds for a folder that is already there, so existence is tested first to
    // avoid a second entry for it.
    if (QFileInfo::exists(path) || !QDir().mkpath(path))
        return;
    m_model->addItem(VqFeature(m_currentElement.fullVirtualPath() + QLatin1Char('/') + name,
                               QImage(QStringLiteral(":images/libpalette/folder.svg")), name,
                               QUrl::fromLocalFile(path), VqFeatureType::Folder));
    m_listProxy->invalidate();
}

void VqFeaturesController::createNpApiFeature(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString fileName = QFileInfo(path).fileName();
    // Adds the entry without the scan; the package at path is already on disk, and the element
    // points to it there.
    m_model->addItem(VqFeature(m_applicationsElement.fullVirtualPath() + QStringLiteral("/Web/") + fileName,
                               widgetIcon(path), fileName, QUrl::fromLocalFile(path), VqFeatureType::Interactive));
}

// Favourites

void VqFeaturesController::loadFavoriteList()
{
    // The set is emptied before the file is opened, so a missing or unreadable file means no
    // favourites and not the old ones.
    m_favoriteSet.clear();
    QFile file(favoritesFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&file);
    qint32 count = 0;
    // The file holds a 32-bit count and then that many URLs, as saveFavoriteList() writes them.
    // Neither side sets a stream version, so a change to the format must be made in both.
    stream >> count;
    // The count is not trusted: stop as soon as the data runs out.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QUrl url;
        stream >> url;
        // A read that fails leaves url unusable. A count of 5 with data for two URLs therefore
        // loads two, and a negative count loads none.
        if (stream.status() != QDataStream::Ok)
            break;
        m_favoriteSet.insert(url);
    }
}

void VqFeaturesController::saveFavoriteList()
{
    // The old file stays in place until commit(), so a failed save keeps the last good list.
    QSaveFile file(favoritesFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcLibrary) << "Could not write the favourites:" << file.errorString();
        return;
    }
    QDataStream stream(&file);
    // The size is cast because the container's size type may be 64 bits wide, while the loader
    // reads exactly 32.
    stream << qint32(m_favoriteSet.size());
    for (const QUrl &url : std::as_const(m_favoriteSet))
        stream << url;
    if (stream.status() != QDataStream::Ok || !file.commit())
        qCDebug(lcLibrary) << "Could not write the favourites:" << file.errorString();
}

// Adds url for good, or with temporary just for this run, and makes its entry under Favorites. The
// early returns recognise documents by their folder name, so a document already in the set
// concerned does not get a second entry.
void VqFeaturesController::addToFavorite(const QUrl &url, const QString &name, bool temporary)
{
    const QString folder = folderSection(url.toString());
    if (temporary) {
        if (isDocumentInSessionFavorites(folder))
            return;
        m_sessionFavoriteSet.insert(url);
    } else {
        if (isDocumentInFavorites(folder))
            return;
        // A favourite of the run already shows its entry; it only becomes persistent.
        const bool shown = isDocumentInSessionFavorites(folder);
        // Moving from the session set to the saved one keeps the document in a single set; its
        // entry is already in the list, hence the return after saving.
        if (shown)
            m_sessionFavoriteSet.remove(url);
        m_favoriteSet.insert(url);
        saveFavoriteList();
        if (shown)
            return;
    }
    const QString path = fileNameFromUrl(url);
    const VqFeatureType type = fileTypeFromPath(path);
    const QImage icon = getIcon(path, type);
    VqFeature element;
    if (name.isEmpty()) {
        const QString fileName = QFileInfo(path).fileName();
        element = VqFeature(favoritesPath + QLatin1Char('/') + fileName, icon, fileName, url, type);
    } else {
        QString virtualName = name;
        // A slash in the name would add a level to the virtual path and take the entry out of
        // Favorites. The shown name is passed on unchanged.
        virtualName.replace(QLatin1Char('/'), QLatin1Char('.'));
        element = VqFeature(favoritesPath + QLatin1Char('/') + virtualName, icon, name, url, type);
    }
    if (!element.virtualDirectory().isEmpty())
        m_model->addItem(element);
}

// Updates just the set and the saved file; unlike addToFavorite() it puts no entry into the model.
void VqFeaturesController::addFeatureToFavorite(const VqFeature &element)
{
    m_favoriteSet.insert(element.fullPath());
    saveFavoriteList();
}

void VqFeaturesController::removeFromFavorite(const QUrl &url, bool removeFromModel)
{
    // The file is written again only if the saved set really lost a URL; session favourites are
    // not in it, so dropping one costs no write.
    if (m_favoriteSet.remove(url))
        saveFavoriteList();
    m_sessionFavoriteSet.remove(url);
    if (removeFromModel)
        m_model->removeFavoriteEntry(url.toString());
}

bool VqFeaturesController::isInFavoriteList(const QUrl &url) const
{
    // Looks in the saved set alone: a favourite of this run is not reported here.
    return m_favoriteSet.contains(url);
}

bool VqFeaturesController::holdsDocument(const QSet<QUrl> &favorites, const QString &folderName)
{
    // A document is stored as the URL of an .rdf file inside its folder, so
    // "/docs/abc/metadata.rdf" matches the folder name "abc". Favourites of other kinds are passed
    // over.
    return std::any_of(favorites.cbegin(), favorites.cend(), [&folderName](const QUrl &url) {
        const QString path = url.toLocalFile();
        return path.endsWith(QStringLiteral(".rdf")) && folderSection(path) == folderName;
    });
}

bool VqFeaturesController::isDocumentInFavorites(const QString &folderName) const
{
    return holdsDocument(m_favoriteSet, folderName);
}

bool VqFeaturesController::isDocumentInSessionFavorites(const QString &folderName) const
{
    return holdsDocument(m_sessionFavoriteSet, folderName);
}

QString VqFeaturesController::favoriteName(const QUrl &url) const
{
    for (const VqFeature &element : std::as_const(*m_elements)) {
        // A favourite file has two entries with the same URL, one in its own folder and one under
        // Favorites; the directory test picks the second, whose name may differ. A null string
        // means there is no such entry.
        if (element.fullPath() == url
            && element.virtualDirectory().compare(favoritesPath, Qt::CaseInsensitive) == 0)
            return element.displayName();
    }
    return QString();
}
