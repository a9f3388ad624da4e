/*
 * Turns what the user does on the palette's bottom strip into signals; it changes no element
 * itself. Each action button triggers an action whose slot emits one signal, and the text field
 * reports its text at each change. setMode() picks the buttons for the place shown, while
 * updateFavoriteButtons() asks the controller which of the two favourites buttons suits an
 * element. A drop counts when it carries library mime data, lands on the delete button and holds
 * only deletable elements.
 */
#include "library/VqFeaturesActionBar.h"

#include "library/VqActionButton.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesMimeData.h"

#include "foundation/VqLog.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QUrl>

#include <algorithm>

VqFeaturesActionBar::VqFeaturesActionBar(VqFeaturesController *controller, QWidget *parent, const char *name)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QString::fromLatin1(name));
    setStyleSheet(QStringLiteral("background: #EEEEEE; border-radius : 10px; border : 2px solid #999999;"));
    setAcceptDrops(true);

    m_searchField = new QLineEdit(this);
    m_searchField->setStyleSheet(QStringLiteral("background-color:white; border-radius : 10px; padding : 2px;"));
    m_layout = new QHBoxLayout(this);
    setLayout(m_layout);
    setMaximumHeight(42);

    // The actions get this widget as their parent, so Qt deletes them with the bar and no
    // destructor code is needed.
    const auto makeAction = [this](const QString &text, const QString &icon) {
        return new QAction(QIcon(icon), text, this);
    };
    m_addToFavoritesAction = makeAction(tr("Add to favorites"), QStringLiteral(":/images/addToFavorites.png"));
    m_removeFromFavoritesAction =
        makeAction(tr("Remove from favorites"), QStringLiteral(":/images/removeFromFavorites.png"));
    m_newFolderAction = makeAction(tr("Create new folder"), QStringLiteral(":/images/libpalette/miniNewFolder.png"));
    m_rescanAction = makeAction(tr("Rescan file system"), QStringLiteral(":/images/cursors/rotate.png"));
    m_deleteAction = makeAction(tr("Delete"), QStringLiteral(":/images/libpalette/miniTrash.png"));
    m_addToFavoritesButton = new VqActionButton(this, m_addToFavoritesAction);
    m_removeFromFavoritesButton = new VqActionButton(this, m_removeFromFavoritesAction);
    m_newFolderButton = new VqActionButton(this, m_newFolderAction);
    m_rescanButton = new VqActionButton(this, m_rescanAction);
    m_deleteButton = new VqActionButton(this, m_deleteAction);
    m_newFolderButton->setEnabled(false);

    connect(m_addToFavoritesAction, &QAction::triggered, this, &VqFeaturesActionBar::onActionAddToFavorites);
    connect(m_removeFromFavoritesAction, &QAction::triggered, this,
            &VqFeaturesActionBar::onActionRemoveFromFavorites);
    connect(m_searchField, &QLineEdit::textChanged, this, &VqFeaturesActionBar::onSearchTextChanged);
    connect(m_newFolderAction, &QAction::triggered, this, &VqFeaturesActionBar::onActionNewFolder);
    connect(m_rescanAction, &QAction::triggered, this, &VqFeaturesActionBar::onActionRescanModel);
    connect(m_deleteAction, &QAction::triggered, this, &VqFeaturesActionBar::onActionTrash);

    m_layout->addWidget(m_addToFavoritesButton);
    m_layout->addWidget(m_removeFromFavoritesButton);
    m_layout->addWidget(m_newFolderButton);
    m_layout->addWidget(m_searchField);
    m_layout->addWidget(m_rescanButton);
    m_layout->addWidget(m_deleteButton);

    // The mode is set after all buttons exist, because setMode() uses their pointers without
    // testing them.
    setMode(Mode::RootMode);
    m_deleteButton->setAcceptDrops(true);
}

VqFeaturesActionBar::~VqFeaturesActionBar() = default;

void VqFeaturesActionBar::setMode(Mode mode)
{
    m_mode = mode;
    switch (mode) {
    // This is the one mode that touches the favourites buttons. The others leave them as
    // updateFavoriteButtons() or a click last set them, so a change from root to another mode
    // needs an updateFavoriteButtons() call before either button can appear.
    case Mode::RootMode:
        m_addToFavoritesButton->hide();
        m_removeFromFavoritesButton->hide();
        m_searchField->show();
        m_newFolderButton->show();
        // Shown but greyed: the root stands for no folder on disk, and the controller's
        // addNewFolder() refuses to create anything there.
        m_newFolderButton->setEnabled(false);
        m_deleteButton->show();
        m_deleteButton->setEnabled(false);
        break;
    case Mode::FolderMode:
        m_searchField->show();
        m_newFolderButton->show();
        m_newFolderButton->setEnabled(true);
        m_deleteButton->show();
        m_deleteButton->setEnabled(true);
        break;
    case Mode::ElementMode:
    case Mode::FavoritesMode:
        m_searchField->show();
        m_newFolderButton->hide();
        m_deleteButton->hide();
        break;
    case Mode::TrashMode:
        m_searchField->show();
        m_newFolderButton->hide();
        m_deleteButton->show();
        m_deleteButton->setEnabled(true);
        break;
    }
}

void VqFeaturesActionBar::updateFavoriteButtons(VqFeature element)
{
    if (element.isFolder()) {
        m_addToFavoritesButton->hide();
        m_removeFromFavoritesButton->hide();
        return;
    }
    const QString path = element.fullPath().toString();
    // A document stands in the favourites by the metadata file of its folder.
    const bool favorite = path.endsWith(QStringLiteral(".rdf"))
        ? m_controller->isDocumentInFavorites(path.section(QLatin1Char('/'), -2, -2))
        : m_controller->isInFavoriteList(element.fullPath());
    m_addToFavoritesButton->setVisible(!favorite);
    m_removeFromFavoritesButton->setVisible(favorite);
}

void VqFeaturesActionBar::clearSearchText()
{
    // Clearing a field that holds text fires textChanged, so searchElement() goes out with an
    // empty string; the controller's searchStarted() takes that as the end of the search.
    m_searchField->clear();
}

void VqFeaturesActionBar::onSearchTextChanged(QString txt)
{
    // The text sent is read from the field, so calling this slot directly with another string
    // still reports what the user sees.
    Q_UNUSED(txt)
    emit searchElement(m_searchField->text());
}

void VqFeaturesActionBar::onActionNewFolder()
{
    emit newFolderToCreate();
}

void VqFeaturesActionBar::onActionAddToFavorites()
{
    // The buttons swap on the click itself, after directly connected receivers have run; no result
    // comes back from them.
    emit addElementsToFavorite();
    m_addToFavoritesButton->hide();
    m_removeFromFavoritesButton->show();
}

void VqFeaturesActionBar::onActionRemoveFromFavorites()
{
    emit removeElementsFromFavorite();
    m_addToFavoritesButton->show();
    m_removeFromFavoritesButton->hide();
}

void VqFeaturesActionBar::onActionTrash()
{
    emit deleteSelectedElements();
}

void VqFeaturesActionBar::onActionRescanModel()
{
    emit rescanModel();
}

void VqFeaturesActionBar::lockIt()
{
    setEnabled(false);
}

void VqFeaturesActionBar::unlockIt()
{
    // Qt keeps a child's own disabled state apart from its parent's, so unlocking does not enable
    // a button that setMode() had greyed.
    setEnabled(true);
}

void VqFeaturesActionBar::dragEnterEvent(QDragEnterEvent *event)
{
    // The cast succeeds just for drags started with the library's own mime class; files dragged in
    // from a file manager are ignored here.
    if (qobject_cast<const VqFeaturesMimeData *>(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void VqFeaturesActionBar::dropEvent(QDropEvent *event)
{
    const auto *data = qobject_cast<const VqFeaturesMimeData *>(event->mimeData());
    if (!data) {
        qCWarning(lcLibrary, "data came from not supported widget");
        event->ignore();
        return;
    }
    // The position is relative to the bar, as childAt() expects, so a drop elsewhere on the strip
    // deletes nothing.
    if (childAt(event->position().toPoint()) != m_deleteButton)
        return;
    const QList<VqFeature> elements = data->features();
    const auto deletable = [](const VqFeature &element) { return element.isDeletable(); };
    // All or nothing: with three elements of which one is not deletable, none is deleted. An empty
    // list passes this test.
    if (!std::all_of(elements.cbegin(), elements.cend(), deletable)) {
        qCWarning(lcLibrary, "Undeletable feature found, stopping deleting process");
        event->ignore();
        return;
    }
    // The action is set to a move whatever the drag proposed, which tells the drag's source that
    // its elements leave their place.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The mime data belongs to the drag, so a receiver should read it during this call and not
    // keep the pointer.
    emit deleteElements(data);
}
