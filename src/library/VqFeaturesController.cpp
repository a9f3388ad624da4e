#include "library/VqFeaturesController.h"

#include "foundation/VqSettings.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

VqFeaturesController::VqFeaturesController(QObject *parent)
    : QObject(parent)
{
}

VqFeaturesController::~VqFeaturesController() = default;

bool VqFeaturesController::holdsDocument(const QList<Favorite> &favorites, const QString &folderName)
{
    return std::any_of(favorites.cbegin(), favorites.cend(), [&folderName](const Favorite &favorite) {
        const QString path = favorite.url.toLocalFile();
        return path.endsWith(QStringLiteral(".rdf")) && QFileInfo(QFileInfo(path).path()).fileName() == folderName;
    });
}

bool VqFeaturesController::isDocumentInFavorites(const QString &folderName) const
{
    return holdsDocument(m_favorites, folderName);
}

bool VqFeaturesController::isDocumentInSessionFavorites(const QString &folderName) const
{
    return holdsDocument(m_sessionFavorites, folderName);
}

void VqFeaturesController::addToFavorite(const QUrl &url, const QString &displayName, bool sessionOnly)
{
    (sessionOnly ? m_sessionFavorites : m_favorites).append({url, displayName});
}

void VqFeaturesController::removeFromFavorite(const QUrl &url, bool removeFromView)
{
    Q_UNUSED(removeFromView)
    const auto sameUrl = [&url](const Favorite &favorite) { return favorite.url == url; };
    m_favorites.removeIf(sameUrl);
    m_sessionFavorites.removeIf(sameUrl);
}

QString VqFeaturesController::favoriteName(const QUrl &url) const
{
    for (const QList<Favorite> *list : {&m_favorites, &m_sessionFavorites}) {
        for (const Favorite &favorite : *list) {
            if (favorite.url == url)
                return favorite.displayName;
        }
    }
    return QString();
}

bool VqFeaturesController::importImage(const QByteArray &data, const QString &fileName)
{
    QSaveFile file(VqSettings::userImageDirectory() + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}
