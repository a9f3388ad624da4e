#pragma once
#include "gui/VqActionPalette.h"

#include <QStringList>

class QIcon;
class QUrl;

/// Large named buttons, four to a row, for the user's favourite tools
/// (App/FavoriteToolURIs) and interactive favourites (the widget packages of
/// the favourites folder), filled up to four with other tools. A click places
/// the entry on the board's active page.
class VqFavoriteToolPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFavoriteToolPalette)
public:
    explicit VqFavoriteToolPalette(QWidget *parent = nullptr);
    ~VqFavoriteToolPalette() override;

private Q_SLOTS:
    void addFavorite();

private:
    /// Appends a new entry owned by the palette.
    void addEntry(const QString &text, const QUrl &url, const QIcon &icon);
    void addFavoriteTools(const QStringList &favoriteUris);
    void addInteractiveFavorites();
    void fillUpWithOtherTools(const QStringList &favoriteUris);

    QList<QAction *> m_entries; // children
};
