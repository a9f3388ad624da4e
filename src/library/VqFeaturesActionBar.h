#pragma once
#include "library/VqFeature.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QHBoxLayout;
class QLineEdit;
class VqActionButton;
class VqFeaturesController;
class VqFeaturesMimeData;

/// The strip at the foot of the library palette: add to or remove from the
/// favourites, create a folder, search, delete (also by dropping library
/// elements on the delete button). It only signals what the user asks for.
class VqFeaturesActionBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesActionBar)
public:
    /// The place the palette shows; it decides which buttons are offered.
    enum class Mode { RootMode = 0, FolderMode = 1, ElementMode = 2, FavoritesMode = 3, TrashMode = 4 };
    Q_ENUM(Mode)

    /// controller is not owned; it is asked only whether elements are favourites.
    VqFeaturesActionBar(VqFeaturesController *controller, QWidget *parent = nullptr,
                        const char *name = "VqFeaturesActionBar");
    ~VqFeaturesActionBar() override;

    /// Shows, hides, enables and disables the buttons for mode; an unknown mode is only stored.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    /// Offers removal for a favourite, adding for any other element, neither for a folder.
    void updateFavoriteButtons(VqFeature element);
    /// Empties the search field, which ends the search.
    void clearSearchText();

public Q_SLOTS:
    void onSearchTextChanged(QString txt);
    void onActionNewFolder();
    void onActionAddToFavorites();
    void onActionRemoveFromFavorites();
    void onActionTrash();
    void onActionRescanModel();
    void lockIt();
    void unlockIt();

Q_SIGNALS:
    void searchElement(QString text);
    void newFolderToCreate();
    /// Library elements dropped on the delete button, all of them deletable.
    void deleteElements(const VqFeaturesMimeData *data);
    void addElementsToFavorite();
    void removeElementsFromFavorite();
    void deleteSelectedElements();
    void rescanModel();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    VqFeaturesController *m_controller; // not owned
    Mode m_mode = Mode::RootMode;
    QLineEdit *m_searchField = nullptr; // child
    QHBoxLayout *m_layout = nullptr;    // child
    QAction *m_addToFavoritesAction = nullptr;      // child
    QAction *m_removeFromFavoritesAction = nullptr; // child
    QAction *m_newFolderAction = nullptr;           // child
    QAction *m_rescanAction = nullptr;              // child
    QAction *m_deleteAction = nullptr;              // child
    VqActionButton *m_addToFavoritesButton = nullptr;      // child
    VqActionButton *m_removeFromFavoritesButton = nullptr; // child
    VqActionButton *m_newFolderButton = nullptr;           // child
    VqActionButton *m_rescanButton = nullptr;              // child
    VqActionButton *m_deleteButton = nullptr;              // child
};
