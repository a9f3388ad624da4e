#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

/// The library's favourites: document and file URLs under a display name,
/// kept for good or only until the program ends. GUI thread.
class VqFeaturesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesController)
public:
    explicit VqFeaturesController(QObject *parent = nullptr);
    ~VqFeaturesController() override;

    /// Whether a lasting favourite is the metadata file (".rdf") of a document folder named folderName.
    bool isDocumentInFavorites(const QString &folderName) const;
    /// The same among the favourites kept until the program ends.
    bool isDocumentInSessionFavorites(const QString &folderName) const;
    /// Adds url under displayName, lasting or only until the program ends.
    void addToFavorite(const QUrl &url, const QString &displayName, bool sessionOnly);
    /// Removes url from both favourite lists.
    void removeFromFavorite(const QUrl &url, bool removeFromView);
    /// The display name url is kept under; empty when it is no favourite.
    QString favoriteName(const QUrl &url) const;
    /// Writes data unchanged as fileName into the library's pictures folder;
    /// false when the file cannot be written.
    bool importImage(const QByteArray &data, const QString &fileName);

private:
    struct Favorite
    {
        QUrl url;
        QString displayName;
    };
    static bool holdsDocument(const QList<Favorite> &favorites, const QString &folderName);

    QList<Favorite> m_favorites;
    QList<Favorite> m_sessionFavorites;
};
