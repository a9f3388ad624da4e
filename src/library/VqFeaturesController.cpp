#include "library/VqFeaturesController.h"

#include "library/VqFeaturesItemDelegate.h"
#include "library/VqFeaturesModel.h"
#include "library/VqFeaturesPathItemDelegate.h"
#include "library/VqFeaturesPathProxyModel.h"
#include "library/VqFeaturesProxyModel.h"
#include "library/VqFeaturesSearchProxyModel.h"

#include <QFileInfo>
#include <QListView>

#include <algorithm>

// Interim bodies: the scan, the operations and the favourites file follow.

VqFeaturesController::VqFeaturesController(QObject *parent)
    : QObject(parent)
    , m_elements(new QList<VqFeature>)
{
    m_model = new VqFeaturesModel(m_elements, this);
    m_listProxy = new VqFeaturesProxyModel(this);
    m_listProxy->setSourceModel(m_model);
    m_searchProxy = new VqFeaturesSearchProxyModel(this);
    m_searchProxy->setSourceModel(m_model);
    m_pathProxy = new VqFeaturesPathProxyModel(this);
    m_pathProxy->setSourceModel(m_model);
    m_currentListProxy = m_listProxy;
}

VqFeaturesController::~VqFeaturesController()
{
    delete m_elements;
}

VqFeatureType VqFeaturesController::fileTypeFromPath(const QString &path)
{
    Q_UNUSED(path)
    return VqFeatureType::Invalid;
}

QImage VqFeaturesController::getIcon(const QString &path, VqFeatureType type)
{
    Q_UNUSED(path) Q_UNUSED(type)
    return QImage();
}

QImage VqFeaturesController::createThumbnail(const QString &path)
{
    Q_UNUSED(path)
    return QImage();
}

QString VqFeaturesController::fileNameFromUrl(const QUrl &url)
{
    return url.toLocalFile();
}

void VqFeaturesController::attachElementListView(QListView *view)
{
    view->setModel(m_listProxy);
}

void VqFeaturesController::attachPathListView(QListView *view)
{
    view->setModel(m_pathProxy);
}

void VqFeaturesController::filterByPath(const QString &path)
{
    Q_UNUSED(path)
}

void VqFeaturesController::searchStarted(const QString &pattern, QListView *view)
{
    Q_UNUSED(pattern) Q_UNUSED(view)
}

VqFeature VqFeaturesController::getFeature(const QModelIndex &index, const QString &listName) const
{
    Q_UNUSED(index) Q_UNUSED(listName)
    return VqFeature();
}

QStringList VqFeaturesController::libraryFileNames() const
{
    return {};
}

void VqFeaturesController::invalidateProxies() {}

void VqFeaturesController::rescanModel() {}

void VqFeaturesController::addItemToPage(const VqFeature &element)
{
    Q_UNUSED(element)
}

void VqFeaturesController::addItemAsBackground(const VqFeature &element)
{
    Q_UNUSED(element)
}

void VqFeaturesController::addDownloadedFile(const QUrl &sourceUrl, const QByteArray &data,
                                             const QString &contentType, const QString &title)
{
    Q_UNUSED(sourceUrl) Q_UNUSED(data) Q_UNUSED(contentType) Q_UNUSED(title)
}

void VqFeaturesController::importImage(const QByteArray &data, const QString &fileName)
{
    importImage(data, m_currentElement, fileName);
}

void VqFeaturesController::importImage(const QByteArray &data, const VqFeature &destination,
                                       const QString &fileName)
{
    Q_UNUSED(data) Q_UNUSED(destination) Q_UNUSED(fileName)
}

void VqFeaturesController::importFile(const QUrl &url, const VqFeature &destination)
{
    Q_UNUSED(url) Q_UNUSED(destination)
}

void VqFeaturesController::addWidgetToWebFolder(const QString &packagePath, const QString &name)
{
    Q_UNUSED(packagePath) Q_UNUSED(name)
}

void VqFeaturesController::moveToTrash(const VqFeature &element, bool removeSource)
{
    Q_UNUSED(element) Q_UNUSED(removeSource)
}

void VqFeaturesController::deleteItem(const VqFeature &element)
{
    Q_UNUSED(element)
}

void VqFeaturesController::deleteItem(const QUrl &url)
{
    Q_UNUSED(url)
}

VqFeature VqFeaturesController::parentElementForUrl(const QUrl &url) const
{
    Q_UNUSED(url)
    return VqFeature();
}

VqFeature VqFeaturesController::destinationForMimeType(const QString &mimeType) const
{
    Q_UNUSED(mimeType)
    return VqFeature();
}

QString VqFeaturesController::cleanName(const QString &name)
{
    return name;
}

QString VqFeaturesController::getUniqueFileName(const VqFeature &destination, const QString &base,
                                                const QString &extension) const
{
    Q_UNUSED(destination)
    return base + extension;
}

void VqFeaturesController::loadFavoriteList() {}

void VqFeaturesController::saveFavoriteList() {}

void VqFeaturesController::addToFavorite(const QUrl &url, const QString &name, bool temporary)
{
    Q_UNUSED(name)
    (temporary ? m_sessionFavoriteSet : m_favoriteSet).insert(url);
}

void VqFeaturesController::addFeatureToFavorite(const VqFeature &element)
{
    m_favoriteSet.insert(element.fullPath());
}

void VqFeaturesController::removeFromFavorite(const QUrl &url, bool removeFromModel)
{
    Q_UNUSED(removeFromModel)
    m_favoriteSet.remove(url);
    m_sessionFavoriteSet.remove(url);
}

bool VqFeaturesController::isInFavoriteList(const QUrl &url) const
{
    return m_favoriteSet.contains(url);
}

bool VqFeaturesController::holdsDocument(const QSet<QUrl> &favorites, const QString &folderName)
{
    return std::any_of(favorites.cbegin(), favorites.cend(), [&folderName](const QUrl &url) {
        const QString path = url.toLocalFile();
        return path.endsWith(QStringLiteral(".rdf")) && QFileInfo(QFileInfo(path).path()).fileName() == folderName;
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
    Q_UNUSED(url)
    return QString();
}

void VqFeaturesController::startThread() {}

void VqFeaturesController::addNewFolder(const QString &name)
{
    Q_UNUSED(name)
}

void VqFeaturesController::createNpApiFeature(const QString &path)
{
    Q_UNUSED(path)
}

void VqFeaturesController::buildElementList() {}

void VqFeaturesController::appendToolElements() {}

void VqFeaturesController::appendFavoriteDocuments() {}
