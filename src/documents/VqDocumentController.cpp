/*
 * Runs the documents mode by tying the document tree, the page thumbnails and the main window's
 * actions together. The tree view shows a sorted proxy of the shared tree model, so view indexes
 * go through mapIndexToSource() before the model is asked about them. A selection change converts
 * and loads the document; pageSelectionChanged() then works out whether a page, document or folder
 * is selected and stores it in m_selectionType. That kind decides which actions are enabled and
 * how classifyDeletion() treats a row, so commands that change tree or pages end with a call to
 * pageSelectionChanged().
 */
#include "documents/VqDocumentController.h"

#include "documents/VqDocumentThumbnailWidget.h"
#include "documents/VqDocumentTreeItemDelegate.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeNode.h"
#include "documents/VqDocumentTreeView.h"
#include "documents/VqDocumentsForm.h"
#include "documents/VqSortFilterProxyModel.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"

#include "adaptors/VqDocumentManager.h"
#include "adaptors/VqExportAdaptor.h"
#include "adaptors/VqWidgetUpgrader.h"

#include "library/VqFeaturesController.h"
#include "library/VqFeaturesWidget.h"

#include "gui/VqDocumentToolsPalette.h"
#include "gui/VqFloatingPalette.h"
#include "gui/VqMessageWindow.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqDocumentVersionConverter.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(lcDocuments, "vq.documents")

// The wait cursor for the length of one operation.
class WaitCursor final
{
public:
    // Qt stacks override cursors, so a set must be matched by one restore. Tying the pair to an
    // object's lifetime covers early returns as well as nested operations.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

VqSettings *settings()
{
    return VqSettings::instance();
}

VqApplicationController *applicationController()
{
    return VqApplication::applicationController;
}

// Documents of these versions may hold widgets of the outdated scripting
// interface; any other version goes through the version converter instead.
bool needsWidgetUpgrade(const QString &version)
{
    // A document without a version counts as one of the old ones.
    if (version.isEmpty())
        return true;
    // The comparison is by leading text, so 4.5.2 matches 4.5. A version such as 4.7 is not in the
    // list and falls through to false.
    for (const char *prefix : {"4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.8"}) {
        if (version.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QList<VqExportAdaptor *> exportAdaptors()
{
    return VqDocumentManager::instance()->supportedExportAdaptors();
}

// The day the document last changed. An empty or unreadable stored date tells
// nothing of its age: the folder's own last change stands in, and without one
// the date is invalid, which the trash purge keeps.
QDate lastChangeDate(const VqDocumentProxy &document)
{
    const QDateTime updated = document.lastUpdate();
    if (updated.isValid())
        return updated.date();
    return QFileInfo(document.persistencePath()).lastModified().date();
}
} // namespace

VqDocumentController::VqDocumentController(VqMainWindow *mainWindow)
    : VqDocumentContainer(mainWindow->centralWidget())
    , m_parentWidget(mainWindow->centralWidget())
    , m_boardController(VqApplication::boardController)
    , m_mainWindow(mainWindow)
{
    setupViews();
    setupToolbar();
    connect(this, &VqDocumentController::exportDone, m_mainWindow, &VqMainWindow::onExportDone);
    connect(this, &VqDocumentController::reorderDocumentsRequested, this, &VqDocumentController::reorderDocuments);
}

VqDocumentController::~VqDocumentController()
{
    // The adaptors outlive the export menu's actions, which go with the documents widget.
    const QList<VqExportAdaptor *> adaptors = exportAdaptors();
    // Clears just the adaptors whose present action was made by this controller. Without this they
    // would keep pointers to actions that are deleted together with the menu.
    for (VqExportAdaptor *adaptor : adaptors) {
        if (m_exportActions.contains(adaptor->associatedAction()))
            adaptor->setAssociatedAction(nullptr);
    }
}

QWidget *VqDocumentController::controlWidget() const
{
    return m_documentWidget;
}

VqDocumentTreeModel *VqDocumentController::treeModel() const
{
    return VqDocumentTreeModel::repositoryTree();
}

VqDocumentTreeView *VqDocumentController::treeView() const
{
    return m_documentUI->documentTreeView;
}

VqDocumentThumbnailWidget *VqDocumentController::thumbnailsView() const
{
    return m_documentUI->thumbnailWidget;
}

VqFeaturesController *VqDocumentController::featuresController() const
{
    // The library can be reached only through the board's palettes, so the result is null without
    // a board, its palette manager or the library widget. Callers have to check it.
    if (!m_boardController || !m_boardController->paletteManager())
        return nullptr;
    const VqFeaturesWidget *library = m_boardController->paletteManager()->featuresWidget();
    return library ? library->featuresController() : nullptr;
}

void VqDocumentController::setupViews()
{
    // A second call would build a second form and connect the actions twice.
    if (m_documentWidget)
        return;
    m_documentWidget = new QWidget(m_parentWidget);
    m_documentWidget->setObjectName(QStringLiteral("documentsWidget"));
    m_mainWindow->addDocumentsWidget(m_documentWidget);
    m_documentUI = std::make_unique<VqDocumentsForm>();
    m_documentUI->setupUi(m_documentWidget);

    const int thumbnailWidth = settings()->documentThumbnailWidth->get().toInt();
    m_documentUI->documentZoomSlider->setValue(thumbnailWidth);
    thumbnailsView()->setThumbnailWidth(thumbnailWidth);

    // Connected after the stored width has been put into the slider, so that restoring the value
    // does not write the setting back.
    connect(m_documentUI->documentZoomSlider, &QSlider::valueChanged, this,
            &VqDocumentController::documentZoomSliderValueChanged);
    connect(m_mainWindow->actionOpen, &QAction::triggered, this, &VqDocumentController::openSelectedItem);
    connect(m_mainWindow->actionNewFolder, &QAction::triggered, this, &VqDocumentController::createNewDocumentGroup);
    connect(m_mainWindow->actionNewDocument, &QAction::triggered, this, &VqDocumentController::createNewDocument);
    connect(m_mainWindow->actionImport, &QAction::triggered, this, &VqDocumentController::importFile);

    setupAddMenu();
    setupExportMenu();

    m_mainWindow->actionDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(m_mainWindow->actionDelete, &QAction::triggered, this, &VqDocumentController::deleteSelectedItem);
    connect(m_mainWindow->actionDuplicate, &QAction::triggered, this, &VqDocumentController::duplicateSelectedItem);
    connect(m_mainWindow->actionAddDocumentToFavorites, &QAction::triggered, this,
            &VqDocumentController::toggleAddDocumentToFavorites);
    connect(m_mainWindow->actionRename, &QAction::triggered, this, &VqDocumentController::renameSelectedItem);
    connect(m_mainWindow->actionAddToWorkingDocument, &QAction::triggered, this,
            &VqDocumentController::addToDocument);

    VqDocumentTreeModel *model = treeModel();
    // A favourite renamed in the tree keeps its place among the favourites.
    model->setFeaturesController(featuresController());
    m_sortProxyModel = new VqSortFilterProxyModel();
    m_sortProxyModel->setParent(this);
    m_sortProxyModel->setSourceModel(model);
    m_documentUI->sortKind->setCurrentIndex(settings()->documentSortKind->get().toInt());
    // setChecked() emits toggled, which is not connected until further down, so restoring the
    // button neither sorts nor stores anything.
    if (settings()->documentSortOrder->get().toInt() == 1)
        m_documentUI->sortOrder->setChecked(true);

    VqDocumentTreeView *view = treeView();
    // The view gets the sort proxy, not the tree model. Setting a model also gives the view a new
    // selection model, so connections to that have to follow this line.
    view->setModel(m_sortProxyModel);
    // Parented to the view, so that it never outlives the view's use of it.
    view->setItemDelegate(new VqDocumentTreeItemDelegate(view));
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    // A stretched last section would override the fit to contents that the loop below sets for it.
    view->header()->setStretchLastSection(false);
    for (int section = 0; section < 3; ++section)
        view->header()->setSectionResizeMode(section, QHeaderView::ResizeToContents);

    m_documentUI->splitter->setSizes({settings()->documentSplitterLeftSize->get().toInt(),
                                      settings()->documentSplitterRightSize->get().toInt()});
    // Hidden before the first sort, because sorting by name does not show a column by itself.
    // Sorting by update date brings it back.
    view->hideColumn(VqDocumentTreeModel::UpdateDateColumn);
    sortDocuments(m_documentUI->sortKind->currentIndex(), m_documentUI->sortOrder->isChecked() ? 1 : 0);

    connect(m_documentUI->sortKind, &QComboBox::activated, this, &VqDocumentController::onSortKindChanged);
    connect(m_documentUI->sortOrder, &QToolButton::toggled, this, &VqDocumentController::onSortOrderChanged);
    connect(m_documentUI->splitter, &QSplitter::splitterMoved, this, &VqDocumentController::onSplitterMoved);
    // Two methods share this name; qOverload picks the one taking whole selections, which in turn
    // calls the one taking single indexes.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            qOverload<const QItemSelection &, const QItemSelection &>(&VqDocumentController::TreeViewSelectionChanged));
    connect(model, &VqDocumentTreeModel::indexChanged, view, &VqDocumentTreeView::onModelIndexChanged);
    // This just raises a flag, which the next selection change uses to update the model's current
    // document.
    connect(model, &VqDocumentTreeModel::currentIndexMoved, this, &VqDocumentController::currentIndexMoved);
    VqDocumentThumbnailWidget *thumbnails = thumbnailsView();
    connect(thumbnails, &VqDocumentThumbnailWidget::sceneDropped, this, &VqDocumentContainer::moveSceneToIndex);
    connect(thumbnails, &VqDocumentThumbnailsView::resized, this, &VqDocumentController::thumbnailViewResized);
    connect(thumbnails, &VqDocumentThumbnailsView::mouseDoubleClick, this,
            &VqDocumentController::thumbnailPageDoubleClicked);
    connect(thumbnails, &VqDocumentThumbnailsView::mouseClick, this, &VqDocumentController::pageClicked);
    // The thumbnails follow the documentSet signal, so code that changes the shown document goes
    // through setDocument() and does not touch the panel itself.
    connect(this, &VqDocumentContainer::documentSet, thumbnails,
            [thumbnails](const std::shared_ptr<VqDocumentProxy> &document) {
                thumbnails->setDocument(VqDocument::getDocument(document));
            });

    thumbnails->setSceneBackgroundBrush(QBrush(QColor(241, 241, 241)));

    m_messageWindow = new VqMessageWindow(thumbnails);
    // The position is managed by showMessage(), which moves the window before showing it.
    m_messageWindow->setUserPositioned(true);
    m_messageWindow->hide();
}

void VqDocumentController::setupAddMenu()
{
    auto *menu = new QMenu(m_documentWidget);
    m_addFolderOfImagesAction = menu->addAction(tr("Add Folder of Images"));
    m_addImagesAction = menu->addAction(tr("Add Images"));
    m_addFileToDocumentAction = menu->addAction(tr("Add Pages from File"));
    connect(m_addFolderOfImagesAction, &QAction::triggered, this, &VqDocumentController::addFolderOfImages);
    connect(m_addImagesAction, &QAction::triggered, this, &VqDocumentController::addImages);
    connect(m_addFileToDocumentAction, &QAction::triggered, this, &VqDocumentController::addFileToDocument);
    const QList<QToolButton *> buttons = VqMainWindow::menuButtonsFor(m_mainWindow->actionDocumentAdd);
    // Each button gets a menu of its own holding the same three actions, so a change to one action
    // shows in all of these menus.
    for (QToolButton *button : buttons) {
        auto *buttonMenu = new QMenu(m_documentWidget);
        buttonMenu->addActions({m_addFolderOfImagesAction, m_addImagesAction, m_addFileToDocumentAction});
        button->setMenu(buttonMenu);
    }
}

void VqDocumentController::setupExportMenu()
{
    auto *menu = new QMenu(m_documentWidget);
    const QList<VqExportAdaptor *> adaptors = exportAdaptors();
    for (int position = 0; position < adaptors.size(); ++position) {
        QAction *action = menu->addAction(adaptors.at(position)->exportName());
        // The action remembers the adaptor's position in the list. exportDocument() uses the
        // number to index a freshly fetched list, so the adaptors must keep their order.
        action->setData(position);
        connect(action, &QAction::triggered, this, &VqDocumentController::exportDocument);
        adaptors.at(position)->setAssociatedAction(action);
        m_exportActions.append(action);
    }
    const QList<QToolButton *> buttons = VqMainWindow::menuButtonsFor(m_mainWindow->actionExport);
    for (QToolButton *button : buttons)
        button->setMenu(menu);
    // With no button to carry it the menu is useless. The adaptors let go of the actions before
    // the menu is deleted, because the menu owns the actions and takes them with it.
    if (buttons.isEmpty()) {
        for (VqExportAdaptor *adaptor : adaptors)
            adaptor->setAssociatedAction(nullptr);
        m_exportActions.clear();
        delete menu;
    }
}

void VqDocumentController::setupToolbar()
{
    VqApplication::addToolbarSpacer(m_mainWindow->documentToolBar, m_mainWindow->actionBoard, -1);
    connect(m_mainWindow->actionDocumentTools, &QAction::triggered, this,
            &VqDocumentController::toggleDocumentToolsPalette);
}

void VqDocumentController::createToolsPalette()
{
    auto *palette = new VqDocumentToolsPalette(m_documentWidget);
    m_toolsPalette = palette;
    palette->hide();
    const bool hasActions = !palette->actions().isEmpty();
    // The toolbar button is hidden while the palette has nothing to offer.
    m_mainWindow->actionDocumentTools->setVisible(hasActions);
    // Triggering the action runs toggleDocumentToolsPalette() through the connection made in
    // setupToolbar(), so a palette with actions is placed and shown at once.
    if (hasActions)
        m_mainWindow->actionDocumentTools->trigger();
}

void VqDocumentController::show()
{
    // The board's document is selected first, because the sorting that follows ends by expanding
    // the tree to the selected row. Without a board the panel is cleared instead.
    selectDocument(m_boardController ? m_boardController->selectedDocument() : nullptr, true, false, false);
    reorderDocuments();
    pageSelectionChanged();
    // The palette is built the first time this mode is shown, not at construction.
    if (!m_toolsPalette)
        createToolsPalette();
}

void VqDocumentController::hide()
{
}

void VqDocumentController::cut()
{
}

void VqDocumentController::copy()
{
}

void VqDocumentController::paste()
{
}

void VqDocumentController::exportDocumentSet()
{
}

void VqDocumentController::showMessage(const QString &message, bool showSpinningWheel)
{
    if (!m_messageWindow)
        return;
    // Keeps the window 10 pixels from the left and bottom edges of the panel. A panel 500 high and
    // a message 40 high give y = 450. It is computed for each message, as the panel may have been
    // resized since the last one.
    m_messageWindow->move(10, thumbnailsView()->geometry().height() - m_messageWindow->height() - 10);
    m_messageWindow->showMessage(message, showSpinningWheel);
}

void VqDocumentController::hideMessage()
{
    if (m_messageWindow)
        m_messageWindow->hideMessage();
}

void VqDocumentController::toggleDocumentToolsPalette()
{
    // Null before the first show(), and again after the palette has been deleted.
    auto *palette = qobject_cast<VqFloatingPalette *>(m_toolsPalette.data());
    if (!palette)
        return;
    // Placed automatically the first time only; after that the palette stays where it was last
    // put.
    if (palette->isHidden() && !m_toolsPalettePositioned) {
        // The size is settled first because the position is derived from it. In a widget of 1000
        // by 600 a palette of 100 by 200 goes to (880, 200).
        palette->adjustSizeToContents();
        palette->setUserPositioned(true);
        palette->move(m_documentWidget->width() - palette->width() - 20,
                      (m_documentWidget->height() - palette->height()) / 2);
        m_toolsPalettePositioned = true;
    }
    // isHidden() tells the palette's own state. isVisible() would also be false while the parent
    // is hidden, and the toggle would then show a palette that is already on.
    palette->setVisible(palette->isHidden());
}

// Selection

QModelIndex VqDocumentController::mapIndexToSource(const QModelIndex &index) const
{
    return treeView()->mapIndexToSource(index);
}

QModelIndexList VqDocumentController::mapIndexesToSource(const QModelIndexList &indexes) const
{
    return treeView()->mapIndexesToSource(indexes);
}

QModelIndexList VqDocumentController::selectedTreeIndexes() const
{
    // Asking for column 0 gives one index a row, however many columns the row has, so the length
    // of the list is the number of selected rows.
    return mapIndexesToSource(treeView()->selectionModel()->selectedRows(0));
}

QModelIndex VqDocumentController::firstSelectedTreeIndex() const
{
    const QModelIndexList indexes = selectedTreeIndexes();
    // An invalid index stands for an empty selection; callers test for it or pass it on to the
    // model.
    return indexes.isEmpty() ? QModelIndex() : indexes.first();
}

QList<std::shared_ptr<VqDocumentProxy>> VqDocumentController::selectedDocuments() const
{
    QList<std::shared_ptr<VqDocumentProxy>> documents;
    // These are cells, not rows, so a document may be in the list once for each column. Use
    // selectedTreeIndexes() where the number of items matters.
    const QModelIndexList cells = treeView()->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : cells)
        documents.append(treeModel()->proxyForIndex(mapIndexToSource(cell)));
    return documents;
}

std::shared_ptr<VqDocumentProxy> VqDocumentController::firstSelectedDocument() const
{
    const QList<std::shared_ptr<VqDocumentProxy>> documents = selectedDocuments();
    return documents.isEmpty() ? nullptr : documents.first();
}

std::shared_ptr<VqDocumentProxy> VqDocumentController::selectedTreeDocument() const
{
    return treeModel()->proxyForIndex(firstSelectedTreeIndex());
}

void VqDocumentController::clearThumbnailSelection()
{
    thumbnailsView()->clearSelection();
    pageSelectionChanged();
}

void VqDocumentController::pageSelectionChanged()
{
    const QModelIndex first = firstSelectedTreeIndex();
    LastSelectedElementType kind = LastSelectedElementType::None;
    // Selected pages take precedence over the tree row, which stays selected while the user works
    // with the thumbnails. With no page selected the first row decides.
    if (!thumbnailsView()->selectedThumbnails().isEmpty())
        kind = LastSelectedElementType::Page;
    else if (treeModel()->isDocument(first))
        kind = LastSelectedElementType::Document;
    else if (first.isValid() && treeModel()->isFolder(first))
        kind = LastSelectedElementType::Folder;
    itemSelectionChanged(kind);
}

void VqDocumentController::itemSelectionChanged(LastSelectedElementType newSelection)
{
    // Stored before updateActions(), which reads it.
    m_selectionType = newSelection;
    updateActions();
}

void VqDocumentController::pageClicked(QGraphicsItem *item, int index)
{
    Q_UNUSED(item) Q_UNUSED(index)
    pageSelectionChanged();
}

void VqDocumentController::focusChanged(QWidget *old, QWidget *current)
{
    Q_UNUSED(old)
    if (!current || !m_documentUI)
        return;
    // Moving the focus changes the kind without refreshing the actions. Focus going to another
    // widget, such as a toolbar button, keeps the kind, so a command started there still applies
    // to what was selected.
    if (current == thumbnailsView() || current == m_documentUI->documentZoomSlider) {
        m_selectionType = thumbnailsView()->selectedThumbnails().isEmpty() ? LastSelectedElementType::None
                                                                          : LastSelectedElementType::Page;
    } else if (current == treeView()) {
        // With the focus in the tree the row counts even while pages are still selected, unlike in
        // pageSelectionChanged(), where the pages win.
        const QModelIndex first = firstSelectedTreeIndex();
        if (treeModel()->isDocument(first))
            m_selectionType = LastSelectedElementType::Document;
        else if (first.isValid() && treeModel()->isFolder(first))
            m_selectionType = LastSelectedElementType::Folder;
        else
            m_selectionType = LastSelectedElementType::None;
    }
}

void VqDocumentController::TreeViewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // A change that only deselects rows is ignored. This also ends the nested call caused by the
    // Deselect further down.
    if (selected.indexes().isEmpty())
        return;
    QItemSelectionModel *selection = treeView()->selectionModel();
    const QModelIndexList rows = selection->selectedRows(0);
    // With one row the first cell is enough to name it. The row left behind is passed along so
    // that the selection can go back to it.
    if (rows.size() <= 1) {
        const QModelIndexList previous = deselected.indexes();
        TreeViewSelectionChanged(selected.indexes().first(), previous.isEmpty() ? QModelIndex() : previous.first());
        return;
    }
    // A row below a selected folder is taken out of the selection, because an operation on the
    // folder covers it already. The loop runs over a list fetched beforehand, so changing the
    // selection inside it does no harm to the iteration.
    for (const QModelIndex &row : rows) {
        if (hasSelectedAncestor(row, selection))
            selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        else
            TreeViewSelectionChanged(row, QModelIndex());
    }
}

void VqDocumentController::TreeViewSelectionChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The persistence manager hands in an index of the tree model itself.
    const QModelIndex index = current.model() == treeModel() ? current : mapIndexToSource(current);
    std::shared_ptr<VqDocumentProxy> record;
    // With several rows selected no document is loaded and the panel keeps what it shows.
    if (index.isValid() && treeView()->selectionModel()->selectedRows(0).size() == 1) {
        if (treeModel()->isDocument(index)) {
            record = treeModel()->proxyForIndex(index);
            // Conversion comes before loading, so the document is not shown while its conversion
            // is declined or has failed.
            const auto result = VqDocumentVersionConverter(record).convert();
            if (result == VqDocumentVersionConverter::Result::Declined
                || result == VqDocumentVersionConverter::Result::Failed) {
                // The selection goes back to the row left behind. This waits for the event loop,
                // so that the selection is not changed from inside its own change signal, and the
                // persistent index follows the row if the tree changes meanwhile.
                const QPersistentModelIndex back = previous;
                QTimer::singleShot(0, this, [this, back] {
                    if (m_documentUI)
                        treeView()->selectionModel()->select(back, QItemSelectionModel::ClearAndSelect
                                                                       | QItemSelectionModel::Rows);
                });
                return;
            }
            // A broken document is still shown after the warning; prepareDocumentForBoard() is
            // what keeps it off the board.
            if (isBrokenDocument(record))
                showBrokenDocumentWarning();
        }
        // For a folder the record is still null here, which empties the thumbnails panel.
        setDocument(record);
    }
    // Runs once for each move reported by the model: currentIndexMoved() raises the flag and the
    // next selection change lowers it. Selecting a folder leaves the model without a current
    // document.
    if (m_indexMoved) {
        if (treeModel()->isDocument(index))
            treeModel()->setCurrentDocument(record);
        else if (treeModel()->isFolder(index))
            treeModel()->setCurrentDocument(nullptr);
        m_indexMoved = false;
    }
}

void VqDocumentController::currentIndexMoved(const QModelIndex &newIndex, const QModelIndex &previousIndex)
{
    Q_UNUSED(newIndex) Q_UNUSED(previousIndex)
    m_indexMoved = true;
}

void VqDocumentController::documentSceneChanged(std::shared_ptr<VqDocumentProxy> proxy, int pSceneIndex)
{
    Q_UNUSED(proxy) Q_UNUSED(pSceneIndex)
    const QModelIndexList rows = treeView()->selectionModel()->selectedRows(0);
    // Loads the selected row again whichever page changed. No earlier row is passed, so there is
    // none to go back to if a conversion is declined.
    TreeViewSelectionChanged(rows.isEmpty() ? QModelIndex() : rows.first(), QModelIndex());
}

void VqDocumentController::selectDocument(std::shared_ptr<VqDocumentProxy> proxy, bool setAsCurrentDocument,
                                          bool onImport, bool editMode)
{
    Q_UNUSED(onImport)
    if (!proxy) {
        // Clears the panel but leaves the tree's selection and current document as they are.
        setDocument(nullptr);
        return;
    }
    if (setAsCurrentDocument) {
        treeModel()->setCurrentDocument(proxy);
        const QModelIndex index = treeModel()->indexForProxy(proxy);
        // The index is one of the tree model, not of the sort proxy; the view's method takes it in
        // that form. A document missing from the tree is logged and still shown by the call at the
        // end.
        if (index.isValid())
            treeView()->setSelectedAndExpanded(index, true, editMode);
        else
            qCWarning(lcDocuments) << "an issue occured while trying to select current index in document tree";
    }
    // Selecting the row above can already have loaded the document through
    // TreeViewSelectionChanged(). This call covers a row that was selected before and a document
    // that is not in the tree.
    setDocument(proxy, true);
}

// Actions

void VqDocumentController::updateActions()
{
    VqMainWindow *w = m_mainWindow;
    const QModelIndexList rows = selectedTreeIndexes();
    // With several rows the commands that work on a single item are switched off and deletion
    // remains, since deleteMultipleItems() handles such a selection.
    if (rows.size() > 1) {
        for (QAction *action : {w->actionNewDocument, w->actionNewFolder, w->actionExport, w->actionDuplicate,
                                w->actionOpen, w->actionRename, w->actionAddToWorkingDocument, w->actionDocumentAdd,
                                w->actionImport})
            action->setEnabled(false);
        w->actionDelete->setEnabled(true);
        return;
    }
    w->actionDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    const VqDocumentTreeModel *model = treeModel();
    const QModelIndex idx = firstSelectedTreeIndex();
    const std::shared_ptr<VqDocumentProxy> record = model->proxyForIndex(idx);
    const int count = record ? record->pageCount() : -1;
    Q_UNUSED(count)
    const bool page = m_selectionType == LastSelectedElementType::Page;
    // The three kinds exclude one another, in the order page, document, folder. A selected page
    // therefore switches off the document case although its document's row is selected too.
    const bool document = !page && model->isDocument(idx);
    const bool folder = !page && !document && idx.isValid() && model->isFolder(idx);
    // The trash folder itself is compared separately, so the actions treat it like the items
    // inside it.
    const bool inTrash = model->isInTrash(idx) || idx == model->trashIndex();

    // Creating something needs a selected row that lies outside the trash; with no row selected
    // both actions are off.
    const bool outside = idx.isValid() && model->isOutsideTrash(idx);
    w->actionNewDocument->setEnabled(outside);
    w->actionNewFolder->setEnabled(outside);
    w->actionExport->setEnabled((document || page || folder) && !inTrash);
    updateExportSubActions(idx);
    w->actionAddDocumentToFavorites->setEnabled((document || page) && !inTrash);
    const VqFeaturesController *library = featuresController();
    // The tick needs both a document and a library. For a selected page it shows the state of the
    // page's document, as favourites are whole documents.
    w->actionAddDocumentToFavorites->setChecked(record && library
                                                && library->isDocumentInFavorites(record->documentFolderName()));
    w->actionDuplicate->setEnabled((document || page) && !inTrash);
    w->actionOpen->setEnabled((document || page) && !inTrash);
    w->actionRename->setEnabled(model->flags(idx).testFlag(Qt::ItemIsEditable));
    // A page cannot be added to the document it comes from, so the action is off while the
    // selected document is the one on the board.
    w->actionAddToWorkingDocument->setEnabled(
        page && !inTrash && (!m_boardController || record != m_boardController->selectedDocument()));
    // Uses the same classification as the deletion itself, so the button's text and icon announce
    // what deleteSingleItem() will do.
    const DeletionType deletion = classifyDeletion(m_selectionType, idx, model);
    w->actionDelete->setEnabled(deletion != DeletionType::NoDeletion);
    updateDeleteAction(deletion, m_selectionType, idx);
    w->actionDocumentAdd->setEnabled((document || page) && !inTrash);
    w->actionImport->setEnabled(!inTrash);
}

void VqDocumentController::updateDeleteAction(DeletionType deletion, LastSelectedElementType kind,
                                              const QModelIndex &index)
{
    // This text stays for moving to the trash, for deleting pages and for the disabled state; the
    // other cases replace it.
    QString text = tr("Trash");
    QString icon;
    switch (deletion) {
    case DeletionType::MoveToTrash:
        switch (kind) {
        case LastSelectedElementType::Folder: icon = QStringLiteral(":/images/trash-folder.png"); break;
        case LastSelectedElementType::Document: icon = QStringLiteral(":/images/trash-document.png"); break;
        case LastSelectedElementType::Page: icon = QStringLiteral(":/images/trash-document-page.png"); break;
        case LastSelectedElementType::None: icon = QStringLiteral(":/images/trash.png"); break;
        }
        break;
    case DeletionType::DeletePermanently:
        text = tr("Delete");
        icon = kind == LastSelectedElementType::Folder ? QStringLiteral(":/images/trash-delete-folder.png")
                                                       : QStringLiteral(":/images/trash-delete-document.png");
        break;
    case DeletionType::EmptyFolder:
        // My Documents remains as a folder and loses its content, hence another text than for the
        // other fixed folders.
        if (index == treeModel()->myDocumentsIndex()) {
            text = tr("Empty");
            icon = QStringLiteral(":/images/trash-my-documents.png");
        } else {
            text = tr("Delete");
            icon = QStringLiteral(":/images/trash-folder.png");
        }
        break;
    case DeletionType::EmptyTrash:
        text = tr("Empty");
        icon = QStringLiteral(":/images/trash-empty.png");
        break;
    case DeletionType::DeletePages:
        icon = QStringLiteral(":/images/trash-document-page.png");
        break;
    // The action is disabled in this case, yet its icon still follows the kind of selection. With
    // nothing selected the icon string stays empty.
    case DeletionType::NoDeletion:
        switch (kind) {
        case LastSelectedElementType::Folder: icon = QStringLiteral(":/images/trash-delete-folder.png"); break;
        case LastSelectedElementType::Document: icon = QStringLiteral(":/images/trash-delete-document.png"); break;
        case LastSelectedElementType::Page: icon = QStringLiteral(":/images/trash-document-page.png"); break;
        case LastSelectedElementType::None: break;
        }
        break;
    }
    QAction *action = m_mainWindow->actionDelete;
    action->setText(text);
    action->setToolTip(text);
    // An empty name keeps the icon the action had before.
    if (!icon.isEmpty())
        action->setIcon(QIcon(icon));
}

void VqDocumentController::updateExportSubActions(const QModelIndex &selectedIndex)
{
    const QList<VqExportAdaptor *> adaptors = exportAdaptors();
    for (VqExportAdaptor *adaptor : adaptors) {
        // Adaptors have no action when no export button was found for the menu, and are then
        // skipped.
        if (QAction *action = adaptor->associatedAction())
            action->setEnabled(adaptor->isAvailableFor(selectedIndex));
    }
}

VqDocumentController::DeletionType VqDocumentController::classifyDeletion(LastSelectedElementType kind,
                                                                          const QModelIndex &index,
                                                                          const VqDocumentTreeModel *model) const
{
    // Pages are tested first, because the tree row of their document is selected as well and would
    // otherwise be taken for the thing to delete.
    if (kind == LastSelectedElementType::Page) {
        // A document must keep at least one page. With 4 of 5 pages selected they can be deleted,
        // with 5 of 5 nothing can.
        if (allPagesSelected() || onlyPageOfDocumentSelected())
            return DeletionType::NoDeletion;
        return DeletionType::DeletePages;
    }
    // Fixed folders are tested before the kind, so they are emptied and not moved, whatever the
    // kind says. The trash counts as deletable only while it holds something.
    if (model->isConstant(index)) {
        if (index == model->trashIndex())
            return model->rowCount(index) > 0 ? DeletionType::EmptyTrash : DeletionType::NoDeletion;
        return index.isValid() ? DeletionType::EmptyFolder : DeletionType::NoDeletion;
    }
    if (kind == LastSelectedElementType::None)
        return DeletionType::NoDeletion;
    // What lies in the trash already is deleted for good; a row anywhere else goes to the trash
    // first.
    return model->isInTrash(index) ? DeletionType::DeletePermanently : DeletionType::MoveToTrash;
}

int VqDocumentController::thumbnailPageIndex(const QGraphicsItem *item)
{
    // The cast gives null for a null pointer and for items that are not thumbnails. Both lead to
    // -1, which callers use to skip the item.
    const auto *thumbnail = dynamic_cast<const VqThumbnail *>(item);
    return thumbnail ? thumbnail->pageIndex() : -1;
}

bool VqDocumentController::onlyPageOfDocumentSelected() const
{
    const std::shared_ptr<VqDocument> document = thumbnailsView()->document();
    const QList<QGraphicsItem *> items = thumbnailsView()->selectedThumbnails();
    for (const QGraphicsItem *item : items) {
        const int pageIndex = thumbnailPageIndex(item);
        if (pageIndex < 0)
            continue;
        // The first thumbnail found settles the question: if its document has more pages the
        // answer is no. In a document of one page just index 0 can match.
        if (document && document->proxy()->pageCount() > 1)
            return false;
        if (pageIndex == 0)
            return true;
    }
    return false;
}

bool VqDocumentController::allPagesSelected() const
{
    const QList<QGraphicsItem *> items = thumbnailsView()->selectedThumbnails();
    const std::shared_ptr<VqDocument> document = thumbnailsView()->document();
    // Without a document there is no page count to compare with, so the answer is no, as it is for
    // an empty selection.
    if (items.isEmpty() || thumbnailPageIndex(items.first()) < 0 || !document)
        return false;
    // Compares numbers, not pages: three thumbnails selected in a document of three pages means
    // that the whole document is selected.
    return items.size() == document->proxy()->pageCount();
}

// Sorting, layout and zoom

void VqDocumentController::sortDocuments(int kind, int order)
{
    // Order 1 is descending and any other value ascending, matching the 0 and 1 kept in the
    // settings.
    const Qt::SortOrder sortOrder = order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    VqDocumentTreeView *view = treeView();
    int column = VqDocumentTreeModel::NameColumn;
    if (kind == 0) {
        // Role and column are chosen together, since the proxy compares the values this role gives
        // in the sorted column. The shown date column is the one sorted by.
        m_sortProxyModel->setSortRole(VqDocumentTreeModel::CreationDateRole);
        column = VqDocumentTreeModel::CreationDateColumn;
        view->showColumn(VqDocumentTreeModel::CreationDateColumn);
        view->hideColumn(VqDocumentTreeModel::UpdateDateColumn);
    } else if (kind == 1) {
        m_sortProxyModel->setSortRole(VqDocumentTreeModel::UpdateDateRole);
        column = VqDocumentTreeModel::UpdateDateColumn;
        view->hideColumn(VqDocumentTreeModel::CreationDateColumn);
        view->showColumn(VqDocumentTreeModel::UpdateDateColumn);
    } else {
        // Kinds other than 0 and 1 sort by name. The date columns are hidden unless the setting
        // keeps them; with the setting on they stay as the previous order left them.
        m_sortProxyModel->setSortRole(Qt::DisplayRole);
        if (!settings()->documentShowDateColumnOnAlphabeticalSort->get().toBool()) {
            view->hideColumn(VqDocumentTreeModel::CreationDateColumn);
            view->hideColumn(VqDocumentTreeModel::UpdateDateColumn);
        }
    }
    m_sortProxyModel->sort(column, sortOrder);
    // Sorting moves rows, so the tree is brought back to the selected item. The index handed over
    // belongs to the tree model and is therefore not affected by the new order.
    view->setSelectedAndExpanded(firstSelectedTreeIndex(), true, false);
}

void VqDocumentController::onSortKindChanged(int index)
{
    sortDocuments(index, m_documentUI->sortOrder->isChecked() ? 1 : 0);
    settings()->documentSortKind->set(index);
}

void VqDocumentController::onSortOrderChanged(bool order)
{
    // The new order comes from the argument and the kind from the combo box, the reverse of
    // onSortKindChanged(). The choice is stored after it has been applied.
    sortDocuments(m_documentUI->sortKind->currentIndex(), order ? 1 : 0);
    settings()->documentSortOrder->set(order ? 1 : 0);
}

void VqDocumentController::reorderDocuments()
{
    sortDocuments(m_documentUI->sortKind->currentIndex(), m_documentUI->sortOrder->isChecked() ? 1 : 0);
}

void VqDocumentController::refreshDateColumns()
{
    // The setting concerns name order, stored as 2. Under the two date orders sortDocuments() has
    // already shown the matching column.
    if (settings()->documentSortKind->get().toInt() != 2)
        return;
    treeView()->setColumnHidden(VqDocumentTreeModel::CreationDateColumn,
                                !settings()->documentShowDateColumnOnAlphabeticalSort->get().toBool());
    treeView()->hideColumn(VqDocumentTreeModel::UpdateDateColumn);
}

void VqDocumentController::onSplitterMoved(int size, int index)
{
    Q_UNUSED(index)
    settings()->documentSplitterLeftSize->set(size);
    // The right part is taken as what the left one leaves: 300 of 1000 pixels gives 700.
    // setupViews() restores both numbers.
    settings()->documentSplitterRightSize->set(m_documentWidget->width() - size);
}

void VqDocumentController::documentZoomSliderValueChanged(int value)
{
    // Runs for each step of the slider, so the stored width is the last one shown.
    thumbnailsView()->setThumbnailWidth(value);
    settings()->documentThumbnailWidth->set(value);
}

void VqDocumentController::thumbnailViewResized()
{
    // A thumbnail may not be wider than the panel, nor than 400: a panel of 320 gives 320, one of
    // 900 gives 400. If the slider stands above the new limit Qt lowers it, and the smaller width
    // is applied and stored through documentZoomSliderValueChanged().
    m_documentUI->documentZoomSlider->setMaximum(std::min(400, thumbnailsView()->width()));
}

void VqDocumentController::collapseAll()
{
    VqDocumentTreeView *view = treeView();
    // Animation is switched off so that the many rows change in one go, and switched on again
    // afterwards.
    view->setAnimated(false);
    view->collapseAll();
    // My Documents stays open after collapsing. Its index comes from the tree model and has to be
    // mapped, as the view knows the proxy's indexes.
    view->expand(m_sortProxyModel->mapFromSource(treeModel()->myDocumentsIndex()));
    view->setAnimated(true);
}

void VqDocumentController::expandAll()
{
    VqDocumentTreeView *view = treeView();
    view->setAnimated(false);
    view->expandAll();
    view->setAnimated(true);
}

// Operations on documents and folders

void VqDocumentController::stampUpdated(const std::shared_ptr<VqDocumentProxy> &document)
{
    // The time is stored as ISO text in UTC, so it does not depend on the time zone of the
    // computer. It has to be set before persist(), which would otherwise write the old one.
    document->setMetaData(VqSettings::documentUpdatedAtKey,
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    VqMetadataDcSubsetAdaptor::persist(document);
}

bool VqDocumentController::yesNo(const QString &title, const QString &text, const QString &iconPath) const
{
    // An empty path gives a null pixmap, that is, a question without a picture.
    return m_mainWindow->yesNoQuestion(title, text, iconPath.isEmpty() ? QPixmap() : QPixmap(iconPath));
}

QString VqDocumentController::groupPathFor(const QModelIndex &index) const
{
    const VqDocumentTreeModel *model = treeModel();
    // New documents go beside a selected document and into a selected folder, hence the parent's
    // path in one case and the own path in the other.
    return model->isDocument(index) ? model->parentPathForIndex(index) : model->pathForIndex(index);
}

void VqDocumentController::createNewDocument()
{
    VqDocumentTreeModel *model = treeModel();
    QModelIndex index = firstSelectedTreeIndex();
    // With nothing selected the document goes into My Documents.
    if (!index.isValid())
        index = model->myDocumentsIndex();
    const QModelIndex folder = model->isDocument(index) ? index.parent() : index;
    // The name is the present date and time in the system's short form. Documents created shortly
    // after one another can get the same text, so it is made unique among the children of the
    // folder that will hold it.
    const QString name = model->uniqueChildName(
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), folder);
    const std::shared_ptr<VqDocumentProxy> document =
        VqPersistenceManager::instance()->createDocument(groupPathFor(index), name, true, QString(), 0, false);
    // Edit mode is on here, so the generated name can be replaced at once.
    selectDocument(document, true, false, true);
    pageSelectionChanged();
}

void VqDocumentController::createNewDocumentInUntitledFolder()
{
    // Used when a deletion has taken the board's document away. It needs no selection, because the
    // folder is given, and it passes an empty name and no edit mode.
    const std::shared_ptr<VqDocumentProxy> document = VqPersistenceManager::instance()->createDocument(
        treeModel()->pathForIndex(treeModel()->myDocumentsIndex()), QString(), true, QString(), 0, false);
    selectDocument(document, true, false, false);
    pageSelectionChanged();
}

void VqDocumentController::createNewDocumentGroup()
{
    VqDocumentTreeModel *model = treeModel();
    QModelIndex index = firstSelectedTreeIndex();
    if (!index.isValid())
        index = model->myDocumentsIndex();
    // A selected document stands for the folder around it.
    const QModelIndex parent = model->isFolder(index) ? index : index.parent();
    const QString name = model->uniqueChildName(tr("New Folder"), parent);
    // The index returned is one of the tree model, as setSelectedAndExpanded() takes it. The new
    // folder opens in edit mode for its name.
    const QModelIndex folder = model->addFolder(name, parent);
    treeView()->setSelectedAndExpanded(folder, true, true);
    pageSelectionChanged();
}

void VqDocumentController::renameSelectedItem()
{
    // This index comes from the view and goes back to the view, so it is not mapped.
    const QModelIndex current = treeView()->currentIndex();
    if (current.isValid())
        treeView()->edit(current);
}

bool VqDocumentController::isBrokenDocument(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return document && document->isBroken();
}

void VqDocumentController::showBrokenDocumentWarning()
{
    VqSetting *show = settings()->documentShowBrokenDocumentWarning;
    // Set to false by the check box below, after which the warning no longer appears.
    if (!show->get().toBool())
        return;
    QString text = tr("Veltro could not recover this file. Please delete it or contact your administrator for help");
    const QString email = settings()->appSupportEmail->get().toString();
    if (!email.isEmpty())
        text += QStringLiteral(" (%1)").arg(email);
    const QString title = tr("Broken document");
    // An installed provider answers in place of the dialog. That way has no check box, so the
    // setting stays unchanged.
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        answers->acknowledge(VqAnswerProvider::BoxKind::Warning, title, text);
        return;
    }
    QMessageBox box(m_parentWidget);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // The box is the parent and lives on the stack, so the check box must be read before the
    // function returns.
    auto *dontShow = new QCheckBox(tr("Don't show this again"), &box);
    box.setCheckBox(dontShow);
    box.exec();
    if (dontShow->isChecked())
        show->set(false);
}

bool VqDocumentController::prepareDocumentForBoard(const std::shared_ptr<VqDocumentProxy> &document)
{
    // Tested first, so that neither the widget upgrade nor the version converter works on a broken
    // document.
    if (isBrokenDocument(document)) {
        showBrokenDocumentWarning();
        return false;
    }
    // The two ways exclude each other: a listed version gets its widgets upgraded and is then
    // ready, another one goes through the converter.
    if (needsWidgetUpgrade(document->metaData(VqSettings::documentVersionKey).toString())) {
        // One upgrader for the run: it reads the installed widgets once.
        if (!m_widgetUpgrader)
            m_widgetUpgrader = std::make_unique<VqWidgetUpgrader>();
        m_widgetUpgrader->upgradeDocumentWidgets(document);
        return true;
    }
    const auto result = VqDocumentVersionConverter(document).convert();
    // Declined and Failed both give false, so the document stays off the board. A document that
    // needed no conversion counts as ready.
    return result == VqDocumentVersionConverter::Result::Converted
           || result == VqDocumentVersionConverter::Result::NothingToDo;
}

bool VqDocumentController::openOnBoard(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                       bool boardFirst)
{
    // Returns before a message is shown or the mode is changed, so a refused document leaves the
    // user where he was.
    if (!document || !prepareDocumentForBoard(document))
        return false;
    VqApplication::showMessage(tr("Opening document in Board. Please wait..."), true);
    // The caller chooses whether the board appears before or after the page is set on it. One of
    // the two calls to showBoard() runs, not both.
    if (boardFirst && applicationController())
        applicationController()->showBoard();
    if (m_boardController)
        m_boardController->setActiveDocumentScene(document, pageIndex, false, false);
    if (!boardFirst && applicationController())
        applicationController()->showBoard();
    return true;
}

void VqDocumentController::openSelectedItem()
{
    const WaitCursor waiting;
    bool opened = false;
    const QList<QGraphicsItem *> pages = thumbnailsView()->selectedThumbnails();
    // Without selected pages the document of the tree row opens at its first page. Otherwise the
    // first selected page opens, taken from the document shown in the panel.
    if (pages.isEmpty()) {
        opened = openOnBoard(selectedTreeDocument(), 0, false);
    } else {
        const int pageIndex = thumbnailPageIndex(pages.first());
        const std::shared_ptr<VqDocument> shown = thumbnailsView()->document();
        if (pageIndex >= 0 && shown)
            opened = openOnBoard(shown->proxy(), pageIndex, true);
    }
    // Replaces the waiting message of openOnBoard(), which is shown only when the document could
    // be prepared.
    if (opened)
        VqApplication::showMessage(tr("Document opened successfully"), false);
}

void VqDocumentController::thumbnailPageDoubleClicked(QGraphicsItem *item, int index)
{
    // Documents in the trash can be looked at but not opened.
    if (treeModel()->isInTrash(firstSelectedTreeIndex()))
        return;
    const WaitCursor waiting;
    const std::shared_ptr<VqDocument> shown = thumbnailsView()->document();
    // The item is used just to make sure that a thumbnail was hit; the page number comes from the
    // signal.
    if (thumbnailPageIndex(item) >= 0 && shown && openOnBoard(shown->proxy(), index, false))
        VqApplication::showMessage(tr("Document opened successfully"), false);
}

void VqDocumentController::duplicateSelectedItem()
{
    // Does nothing outside the documents mode, where another part of the window has the selection.
    if (!applicationController()
        || applicationController()->displayMode() != int(VqApplicationController::MainMode::Document))
        return;
    if (m_selectionType == LastSelectedElementType::Page) {
        const std::shared_ptr<VqDocument> shown = thumbnailsView()->document();
        QList<int> pageIndexes;
        const QList<QGraphicsItem *> pages = thumbnailsView()->selectedThumbnails();
        for (const QGraphicsItem *item : pages) {
            const int pageIndex = thumbnailPageIndex(item);
            if (pageIndex >= 0 && shown)
                pageIndexes.append(pageIndex);
        }
        if (!pageIndexes.isEmpty()) {
            const std::shared_ptr<VqDocument> document = VqDocument::getDocument(selectedDocument());
            // Each copy shifts the later pages by one.
            for (int k = 0; k < pageIndexes.size(); ++k)
                document->duplicatePage(pageIndexes.at(k) + k);
            stampUpdated(selectedDocument());
            const int copies = int(pageIndexes.size());
            // Selects the last copy. For pages 1 and 3 that is 3 + 2 = 5, since both copies lie at
            // or before that place.
            thumbnailsView()->selectItemAt(pageIndexes.last() + copies, false);
            VqApplication::showMessage(
                (copies == 1 ? tr("duplicated %1 page") : tr("duplicated %1 pages")).arg(copies), false);
        }
    } else {
        // Without a page selection the row itself is copied, next to the original under the same
        // parent. An invalid result means that the copy failed, and the message then names the
        // original.
        const QModelIndex index = firstSelectedTreeIndex();
        VqApplication::showMessage(tr("Duplicating Document %1").arg(QString()), true);
        const QPersistentModelIndex copy = treeModel()->copySubtree(
            index, index.parent(), VqDocumentTreeModel::CopyMode::DuplicateDocuments);
        if (copy.isValid()) {
            VqApplication::showMessage(tr("Document %1 copied").arg(QString()), false);
        } else {
            const VqDocumentTreeNode *node = treeModel()->nodeFromIndex(index);
            VqApplication::showMessage(tr("Failed to duplicate document %1").arg(node ? node->nodeName() : QString()),
                                       false);
        }
    }
    // Brings the copy to its place in the sort order; the actions are refreshed after that.
    Q_EMIT reorderDocumentsRequested();
    pageSelectionChanged();
}

void VqDocumentController::importFile()
{
    VqSetting *lastPath = settings()->importLastImportFilePath;
    // A cancelled dialog gives an empty list, so the loop below does not run and the stored folder
    // is kept.
    const QStringList files =
        VqAnswerProvider::openFileNames(m_parentWidget, tr("Open Supported File(s)"), lastPath->get().toString(),
                                        VqDocumentManager::instance()->importFileFilter(false));
    const WaitCursor waiting;
    // Lets waiting events, such as the repaint where the dialog was, run before the import keeps
    // this thread busy.
    QCoreApplication::processEvents();
    const bool several = files.size() > 1;
    VqDocumentManager *manager = VqDocumentManager::instance();
    for (const QString &filePath : files) {
        const QFileInfo info(filePath);
        // A document set is recognised by its suffix in upper or lower case. It is unpacked into
        // the user's document folder and its documents are then registered with the persistence
        // manager.
        if (info.suffix().toLower() == QLatin1String("vqx")) {
            if (m_boardController)
                m_boardController->clearUndoStack();
            const QFileInfoList folders = manager->importDocumentSet(filePath, VqSettings::userDocumentDirectory());
            VqPersistenceManager::instance()->createDocumentProxies(folders, true);
        } else {
            lastPath->set(info.absolutePath());
            if (!filePath.isEmpty()) {
                // Stays empty when no row is selected, and is passed to the import like that.
                QString group;
                const QModelIndex selected = firstSelectedTreeIndex();
                if (selected.isValid())
                    group = groupPathFor(selected);
                VqApplication::showMessage(tr("Importing file %1...").arg(info.baseName()), true);
                // A failed import has told the user why.
                const std::shared_ptr<VqDocumentProxy> document = manager->importFile(QFile(filePath), group);
                // Only a single imported file is selected and offered for renaming. With several
                // files the selection is left alone, so the later ones go to the same group.
                if (document && !several) {
                    selectDocument(document, true, true, true);
                    pageSelectionChanged();
                }
            }
        }
        // The request goes to the controller registered with the application, which exists only
        // while one is set there.
        if (VqDocumentController *documents = VqApplication::documentController)
            Q_EMIT documents->reorderDocumentsRequested();
    }
}

bool VqDocumentController::importFileIntoDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return false;
    VqSetting *lastPath = settings()->importLastImportFilePath;
    // Takes one file, unlike importFile(), because its pages go into the given document.
    const QString path =
        VqAnswerProvider::openFileName(m_parentWidget, tr("Open Supported File"), lastPath->get().toString(),
                                       VqDocumentManager::instance()->importFileFilter(true));
    const WaitCursor waiting;
    QCoreApplication::processEvents();
    // A cancelled dialog stores the working folder, the folder of an empty path.
    lastPath->set(path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath());
    // Comes after the folder has been stored, so a cancelled dialog ends here without adding
    // pages.
    if (path.isEmpty())
        return false;
    QCoreApplication::processEvents();
    VqApplication::showMessage(tr("Importing file %1...").arg(QFileInfo(path).baseName()), true);
    // The number of pages added decides in pagesAdded() between the failure message and the time
    // stamp.
    const int added = VqDocumentManager::instance()->addFilesToDocument(document, {path});
    return pagesAdded(document, {path}, added, tr("Failed to import file ... "), false);
}

bool VqDocumentController::pagesAdded(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files,
                                      int added, const QString &noneImportableText, bool backToDocuments)
{
    // A count below 1 is the failure case for all three ways of adding pages. The document then
    // keeps its old time stamp.
    if (added < 1) {
        // The import names the reason for each file of a kind it takes; that
        // message stays.
        const VqDocumentManager *manager = VqDocumentManager::instance();
        // The general text appears only if no file is of a kind the import takes. If one of three
        // files is, its own message would be overwritten, so nothing is shown here.
        if (std::none_of(files.cbegin(), files.cend(),
                         [manager](const QString &file) { return manager->importsKindOf(file); }))
            VqApplication::showMessage(noneImportableText, false);
        if (backToDocuments && applicationController())
            applicationController()->showDocument();
        return false;
    }
    stampUpdated(document);
    pageSelectionChanged();
    return true;
}

void VqDocumentController::addFileToDocument()
{
    // A folder row or an empty selection gives no document, and then no dialog opens.
    if (const std::shared_ptr<VqDocumentProxy> document = selectedTreeDocument())
        importFileIntoDocument(document);
}

void VqDocumentController::addFolderOfImages()
{
    const std::shared_ptr<VqDocumentProxy> document = selectedTreeDocument();
    if (!document)
        return;
    VqSetting *lastFolder = settings()->importLastImportFolderPath;
    const QString folder =
        VqAnswerProvider::existingFolder(m_parentWidget, tr("Import all Images from Folder"), lastFolder->get().toString());
    // Stores the folder above the chosen one, so the next dialog starts where its neighbours are
    // listed: /home/pics/trip stores /home/pics.
    lastFolder->set(QFileInfo(QDir(folder).absolutePath()).absolutePath());
    if (folder.isEmpty())
        return;
    // The file names are needed for the check of kinds in pagesAdded(); the import itself gets the
    // folder.
    pagesAdded(document, QDir(folder).entryList(QDir::Files),
               VqDocumentManager::instance()->addImageDirToDocument(QDir(folder), document),
               tr("Folder does not contain any image files"), true);
}

void VqDocumentController::addImages()
{
    const std::shared_ptr<VqDocumentProxy> document = selectedTreeDocument();
    if (!document)
        return;
    QString extensions;
    // Builds the dialog's pattern: png and jpg give " *.png *.jpg". as_const keeps the loop from
    // detaching the shared list.
    for (const QString &extension : std::as_const(VqSettings::imageFileExtensions))
        extensions += QStringLiteral(" *.") + extension;
    VqSetting *lastFolder = settings()->importLastImportFolderPath;
    const QStringList files = VqAnswerProvider::openFileNames(
        m_parentWidget, tr("Add all Images to Document"), lastFolder->get().toString(),
        tr("All Images (%1)").arg(extensions));
    // Unlike in addFolderOfImages(), a cancelled dialog returns before the stored folder is
    // touched.
    if (files.isEmpty())
        return;
    // The files come from one dialog, so the folder of the first one is enough.
    lastFolder->set(QFileInfo(files.first()).absolutePath());
    pagesAdded(document, files, VqDocumentManager::instance()->addFilesToDocument(document, files),
               tr("Selection does not contain any image files!"), true);
}

void VqDocumentController::addToDocument()
{
    const WaitCursor waiting;
    const QList<QGraphicsItem *> pages = thumbnailsView()->selectedThumbnails();
    const std::shared_ptr<VqDocument> shown = thumbnailsView()->document();
    // Needs selected pages, a board to receive them and a shown document to take them from.
    if (pages.isEmpty() || !m_boardController || !shown)
        return;
    // Read before the pages are added, because adding them may change the active page.
    const int old = m_boardController->activeSceneIndex();
    QList<int> pageIndexes;
    // The numbers are collected first, so that adding pages no longer depends on the thumbnail
    // items.
    for (const QGraphicsItem *item : pages) {
        const int pageIndex = thumbnailPageIndex(item);
        if (pageIndex >= 0)
            pageIndexes.append(pageIndex);
    }
    for (const int pageIndex : std::as_const(pageIndexes))
        m_boardController->addScene(shown->proxy(), pageIndex, false);
    // Fetched after the adding, so its page count below includes the new pages.
    const std::shared_ptr<VqDocumentProxy> boardDocument = m_boardController->selectedDocument();
    selectDocument(boardDocument, true, false, false);
    // Normally the first new page follows the page that was active: with page 2 active the target
    // is 3. If the document now has as many pages as were added, it holds nothing else and the
    // target is 0.
    const int target = boardDocument && pageIndexes.size() == boardDocument->pageCount() ? 0 : old + 1;
    thumbnailsView()->selectItemAt(target, false);
    if (boardDocument)
        stampUpdated(boardDocument);
    if (applicationController())
        applicationController()->showBoard();
    // The same page is selected in the panel and made active on the board, after the board has
    // been shown.
    m_boardController->setActiveDocumentScene(target);
}

void VqDocumentController::exportDocument()
{
    // The slot serves the whole export menu, and the sender tells which entry was chosen. Without
    // a sending action the position is -1 and nothing is exported.
    const auto *action = qobject_cast<const QAction *>(sender());
    const QList<VqExportAdaptor *> adaptors = exportAdaptors();
    const int position = action ? action->data().toInt() : -1;
    if (position < 0 || position >= adaptors.size())
        return;
    // Receives the first selected document, which is null for a folder row; exportDone follows
    // once the call has returned.
    adaptors.at(position)->persist(firstSelectedDocument());
    Q_EMIT exportDone();
}

// Deletion

void VqDocumentController::deleteSelectedItem()
{
    const QModelIndexList rows = selectedTreeIndexes();
    // The rows of the tree decide, even when pages are to be deleted: with no row selected nothing
    // happens, and one row leads to the page case through classifyDeletion().
    if (rows.size() > 1)
        deleteMultipleItems(rows, treeModel());
    else if (rows.size() == 1)
        deleteSingleItem(rows.first(), treeModel());
    pageSelectionChanged();
}

void VqDocumentController::moveChildrenToTrash(const QModelIndex &folder)
{
    VqDocumentTreeModel *model = treeModel();
    // Persistent, because moving rows within the tree can shift the folder itself.
    const QPersistentModelIndex parent = folder;
    while (model->rowCount(parent) > 0) {
        const int before = model->rowCount(parent);
        // The first child is taken again and again, as the others move up: three children give the
        // counts 3, 2, 1, 0.
        model->moveIndex(model->index(0, 0, parent), model->trashIndex());
        if (model->rowCount(parent) >= before)
            break; // a child that cannot move would hold the loop for ever
    }
}

void VqDocumentController::emptyFixedOrPlainFolder(const QModelIndex &index)
{
    VqDocumentTreeModel *model = treeModel();
    if (index == model->myDocumentsIndex()) {
        // Emptying My Documents takes away the documents at hand, so a new one is created there
        // right afterwards.
        moveChildrenToTrash(index);
        createNewDocumentInUntitledFolder();
        return;
    }
    // The document to keep off the board is the board's: the selection holds
    // no document while a folder row is selected.
    const QModelIndex current
        = m_boardController ? model->indexForProxy(m_boardController->selectedDocument()) : QModelIndex();
    // Has to be found out before the folder is emptied, since afterwards the document lies in the
    // trash and no longer below the folder.
    const bool holdsCurrent = current.isValid() && model->isDescendantOf(current, index);
    emptyFolder(index, DeletionType::MoveToTrash);
    if (holdsCurrent)
        createNewDocumentInUntitledFolder();
}

void VqDocumentController::deleteSingleItem(const QModelIndex &index, VqDocumentTreeModel *docModel)
{
    const VqDocumentTreeNode *node = docModel->nodeFromIndex(index);
    // Read before the deletion, while the node still exists, for use in the questions.
    const QString name = node ? node->nodeName() : QString();
    switch (classifyDeletion(m_selectionType, index, docModel)) {
    case DeletionType::MoveToTrash:
        // Asks its own question, so there is none here.
        moveIndexToTrash(index, docModel);
        break;
    case DeletionType::DeletePermanently:
        // The branches differ in wording and picture; both delete the row with everything below
        // it.
        if (docModel->isDocument(index)) {
            if (yesNo(tr("Complete deletion of document \"%1\"").arg(name),
                      tr("You are about to permanantly delete document \"%1\". Are you sure ?").arg(name),
                      QStringLiteral(":/images/trash-delete-document.png")))
                deleteIndexAndAssociatedData(index);
        } else if (yesNo(tr("Complete deletion of folder \"%1\"").arg(name),
                         tr("You are about to permanantly delete folder \"%1\". Are you sure ?").arg(name),
                         QStringLiteral(":/images/trash-delete-folder.png"))) {
            deleteIndexAndAssociatedData(index);
        }
        break;
    case DeletionType::EmptyFolder:
        // The question belongs to My Documents alone. Declining it leaves the switch before
        // anything is emptied; other fixed folders go on without it.
        if (index == docModel->myDocumentsIndex()
            && !yesNo(tr("Emptying My Documents"),
                      tr("You are about to entirely empty the folder \"My Documents\". All your documents will be "
                         "moved to trash. Are you sure ?"),
                      QStringLiteral(":/images/trash-my-documents.png")))
            break;
        emptyFixedOrPlainFolder(index);
        break;
    case DeletionType::EmptyTrash:
        if (yesNo(tr("Emptying Trash"),
                  tr("You are about to entirely empty the trash. All documents and folders in it will be "
                     "permanently deleted. Are you sure ?"),
                  QStringLiteral(":/images/trash-empty.png")))
            emptyFolder(index, DeletionType::DeletePermanently);
        break;
    case DeletionType::DeletePages:
        // The row only led to this case; what is deleted are the selected thumbnails.
        deleteSelectedPages(thumbnailsView()->selectedThumbnails());
        break;
    case DeletionType::NoDeletion:
        break;
    }
}

void VqDocumentController::deletePermanentlyAfterQuestion(const QList<QPersistentModelIndex> &indexes)
{
    // An empty list must not raise a question about 0 items.
    if (indexes.isEmpty())
        return;
    const QString count = QString::number(indexes.size());
    if (!yesNo(tr("Complete deletion of %1 documents/folders").arg(count),
               tr("You are about to permanantly delete %1 documents and/or folders. Are you sure ?").arg(count),
               QStringLiteral(":/images/trash-delete-document.png")))
        return;
    // One answer covers the whole list. Deleting an item can take others of the list with it, and
    // their persistent indexes then turn invalid and are skipped.
    for (const QPersistentModelIndex &index : indexes) {
        if (index.isValid())
            deleteIndexAndAssociatedData(index);
    }
}

void VqDocumentController::deleteMultipleItems(const QModelIndexList &indexes, VqDocumentTreeModel *docModel)
{
    // Each row is classified on its own: a selection reaching into the trash
    // must not delete for good what lies outside it.
    QModelIndexList toTrash;
    // Persistent indexes, because each of the steps below removes or moves rows and would leave
    // plain ones pointing at other items.
    QList<QPersistentModelIndex> forGood;
    QList<QPersistentModelIndex> folders;
    QList<QPersistentModelIndex> trashes;
    bool pages = false;
    for (const QModelIndex &index : indexes) {
        switch (classifyDeletion(m_selectionType, index, docModel)) {
        case DeletionType::MoveToTrash: toTrash.append(index); break;
        case DeletionType::DeletePermanently: forGood.append(index); break;
        case DeletionType::EmptyFolder: folders.append(index); break;
        case DeletionType::EmptyTrash: trashes.append(index); break;
        // The kind is the same for the whole selection, so with pages selected each row ends up
        // here. The flag makes sure that the pages are deleted once.
        case DeletionType::DeletePages: pages = true; break;
        case DeletionType::NoDeletion: break;
        }
    }
    const QList<QPersistentModelIndex> moving(toTrash.cbegin(), toTrash.cend());
    // What is already in the trash goes first, so that rows moved in now stay.
    deletePermanentlyAfterQuestion(forGood);
    if (!moving.isEmpty()) {
        QModelIndexList stillThere;
        // Turns the surviving indexes back into plain ones for the move; those deleted in the step
        // before have become invalid.
        for (const QPersistentModelIndex &index : moving) {
            if (index.isValid())
                stillThere.append(index);
        }
        moveIndexesToTrash(stillThere, docModel);
    }
    for (const QPersistentModelIndex &folder : std::as_const(folders)) {
        if (folder.isValid())
            emptyFixedOrPlainFolder(folder);
    }
    for (const QPersistentModelIndex &trash : std::as_const(trashes))
        emptyFolder(trash, DeletionType::DeletePermanently);
    if (pages)
        deleteSelectedPages(thumbnailsView()->selectedThumbnails());
}

void VqDocumentController::moveIndexToTrash(const QModelIndex &index, VqDocumentTreeModel *model)
{
    moveIndexesToTrash({index}, model);
}

void VqDocumentController::moveIndexesToTrash(const QModelIndexList &indexes, VqDocumentTreeModel *model)
{
    if (indexes.isEmpty())
        return;
    bool agreed = false;
    // A single item is named in the question, several are given by their number.
    if (indexes.size() == 1) {
        const VqDocumentTreeNode *node = model->nodeFromIndex(indexes.first());
        const QString name = node ? node->nodeName() : QString();
        if (model->isDocument(indexes.first()))
            agreed = yesNo(tr("Move document \"%1\"to trash").arg(name),
                           tr("You are about to move document \"%1\" to trash. Are you sure ?").arg(name),
                           QStringLiteral(":/images/trash-document.png"));
        else
            agreed = yesNo(tr("Move folder \"%1\"to trash").arg(name),
                           tr("You are about to move folder \"%1\" to trash. Are you sure ?").arg(name),
                           QStringLiteral(":/images/trash-folder.png"));
    } else {
        const QString count = QString::number(indexes.size());
        agreed = yesNo(tr("Moving %1 elements to trash").arg(count),
                       tr("You are about to move %1 documents and/or folders to trash. Are you sure ?").arg(count),
                       QString());
    }
    // Up to here nothing has been changed, so declining leaves selection and tree as they were.
    if (!agreed)
        return;

    const QItemSelectionModel *selection = treeView()->selectionModel();
    // The current document node is the one shown on the board.
    QModelIndex current;
    if (m_boardController)
        current = model->indexForProxy(m_boardController->selectedDocument());
    // The search for a neighbour goes by the order the user sees, so the index is mapped to the
    // sort proxy.
    const QModelIndex currentView = m_sortProxyModel->mapFromSource(current);
    // The board's document is affected when its own row is selected or when it lies below a folder
    // that is being moved.
    bool affected = current.isValid() && selection->isRowSelected(currentView.row(), currentView.parent());
    for (const QModelIndex &index : indexes)
        affected = affected || model->isDescendantOf(current, index);
    // The replacement is chosen before the move, while the rows still have their neighbours. For
    // A, B, C with B on the board and moved, A is taken; if nothing suitable precedes B, it is C.
    if (affected) {
        QModelIndex found = findPreviousDocumentIndex(currentView, selection);
        if (!found.isValid())
            found = findNextDocumentIndex(currentView, selection);
        if (const std::shared_ptr<VqDocumentProxy> neighbour = model->proxyForIndex(mapIndexToSource(found))) {
            selectDocument(neighbour, true, false, false);
            // A replacement was found, so the new document at the end is not needed.
            affected = false;
        }
    } else if (const std::shared_ptr<VqDocumentProxy> record = model->proxyForIndex(current)) {
        // The board's document is not among the moved ones. Selecting it again takes the selection
        // off the rows about to go.
        selectDocument(record, true, false, false);
    }
    model->moveIndexes(indexes, model->trashIndex());
    // Comes after the move and only if the board's document went without a neighbour to take its
    // place.
    if (affected)
        createNewDocumentInUntitledFolder();
}

bool VqDocumentController::hasSelectedAncestor(const QModelIndex &index, const QItemSelectionModel *selection) const
{
    // Climbs to the top of the tree, where the parent becomes invalid. The row itself is not
    // tested.
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        if (selection->isRowSelected(ancestor.row(), ancestor.parent()))
            return true;
    }
    return false;
}

bool VqDocumentController::isFolderViewIndex(const QModelIndex &index) const
{
    // Takes an index of the view, unlike the model's own isFolder().
    return treeModel()->isFolder(mapIndexToSource(index));
}

QModelIndex VqDocumentController::findPreviousDocumentIndex(const QModelIndex &index,
                                                            const QItemSelectionModel *selection) const
{
    return findUnselectedDocumentIndex(index, selection, -1);
}

QModelIndex VqDocumentController::findNextDocumentIndex(const QModelIndex &index,
                                                        const QItemSelectionModel *selection) const
{
    return findUnselectedDocumentIndex(index, selection, 1);
}

QModelIndex VqDocumentController::findUnselectedDocumentIndex(const QModelIndex &index,
                                                              const QItemSelectionModel *selection, int step) const
{
    // Walks along the siblings in one direction and, at the end of a level, goes on beside the
    // parent. It does not descend into folders, so a document inside a neighbouring folder is not
    // found.
    QModelIndex from = index;
    while (from.isValid()) {
        const QModelIndex sibling = from.sibling(from.row() + step, 0);
        // Past the first or last row the sibling is invalid. The parent becomes the new starting
        // point, and its own siblings are tried next.
        if (!sibling.isValid()) {
            from = from.parent();
            continue;
        }
        // The sibling must stay where it is: neither selected itself nor below something selected,
        // and a document.
        if (!selection->isRowSelected(sibling.row(), sibling.parent()) && !hasSelectedAncestor(sibling, selection)
            && !isFolderViewIndex(sibling))
            return sibling;
        from = sibling;
    }
    return QModelIndex();
}

void VqDocumentController::emptyFolder(const QModelIndex &index)
{
    emptyFolder(index, DeletionType::MoveToTrash);
}

void VqDocumentController::emptyFolder(const QModelIndex &index, DeletionType pDeletionType)
{
    VqDocumentTreeModel *model = treeModel();
    if (!index.isValid() || !model->isFolder(index))
        return;
    // The other deletion types describe what happens to a folder, not to its children, and are
    // turned away.
    if (pDeletionType != DeletionType::MoveToTrash && pDeletionType != DeletionType::DeletePermanently)
        return;
    const WaitCursor waiting;
    const QPersistentModelIndex folder = index;
    while (model->rowCount(folder) > 0) {
        const int before = model->rowCount(folder);
        // Row 0 is fetched anew in each round, because the rows move up once the first has gone.
        const QModelIndex child = model->index(0, 0, folder);
        if (pDeletionType == DeletionType::MoveToTrash)
            model->moveIndex(child, model->trashIndex());
        else
            deleteIndexAndAssociatedData(child);
        if (model->rowCount(folder) >= before)
            break; // a row that cannot go would hold the loop for ever
    }
}

void VqDocumentController::deleteIndexAndAssociatedData(const QModelIndex &pIndex)
{
    VqDocumentTreeModel *model = treeModel();
    // Children hang on column 0, so an index of another column would report none.
    const QPersistentModelIndex index = pIndex.siblingAtColumn(0);
    // Works from the bottom up: the content of a folder goes before the folder. A child that stays
    // ends the loop instead of repeating it.
    while (model->rowCount(index) > 0) {
        const int before = model->rowCount(index);
        deleteIndexAndAssociatedData(model->index(0, 0, index));
        if (model->rowCount(index) >= before)
            break;
    }
    QModelIndex row = index;
    if (model->isDocument(index)) {
        const std::shared_ptr<VqDocumentProxy> record = model->proxyForIndex(index);
        // The panel lets go of the document before its files are deleted.
        if (record == selectedDocument())
            setDocument(nullptr);
        VqPersistenceManager::instance()->deleteDocument(record);
        // Deleting the document can already have removed its row. It is looked up again, and an
        // invalid result skips the removal below, which would otherwise hit a wrong row.
        row = model->indexForProxy(record);
    }
    if (row.isValid() && !model->removeRow(row.row(), row.parent()))
        qCDebug(lcDocuments) << "could not remove row (r:" << row.row() << "p:" << row.parent() << ")";
}

void VqDocumentController::deleteSelectedPages(const QList<QGraphicsItem *> &items)
{
    // Both the tree row of a document and selected thumbnails are needed.
    if (!selectedTreeDocument() || items.isEmpty())
        return;
    QList<int> pageIndexes;
    for (const QGraphicsItem *item : items) {
        const int pageIndex = thumbnailPageIndex(item);
        if (pageIndex >= 0)
            pageIndexes.append(pageIndex);
    }
    // The page numbers are handed over together, so none of them is outdated by an earlier
    // deletion in this function.
    deletePages(pageIndexes);
}

void VqDocumentController::deleteDocumentsOlderThan(const QModelIndex &folder, int days)
{
    VqDocumentTreeModel *model = treeModel();
    // The comparison is by whole days. On 31 March with 30 days the limit is 1 March: a document
    // changed on that day stays, one from the day before goes.
    const QDate limit = QDateTime::currentDateTime().addDays(-days).date();
    const QList<VqDocumentTreeNode *> children = model->childNodes(folder);
    for (const VqDocumentTreeNode *child : children) {
        // A node with a proxy is a document; a node without one is a folder and is searched in
        // turn. Folders emptied this way remain, deleteEmptyFolders() is there to remove them.
        if (const std::shared_ptr<VqDocumentProxy> record = child->proxyData()) {
            const QDate changed = lastChangeDate(*record);
            if (changed.isValid() && changed < limit)
                VqPersistenceManager::instance()->deleteDocument(record);
        } else {
            deleteDocumentsOlderThan(model->indexForNode(child), days);
        }
    }
}

void VqDocumentController::deleteEmptyFolders(const QModelIndex &folder)
{
    VqDocumentTreeModel *model = treeModel();
    const QList<VqDocumentTreeNode *> children = model->childNodes(folder);
    // Collected first and deleted afterwards, because deleting while looking through the children
    // would change the rows being looked at.
    QList<QPersistentModelIndex> empty;
    for (const VqDocumentTreeNode *child : children) {
        const QModelIndex index = model->indexForNode(child);
        // Just the direct children are examined, so an empty folder inside one that holds
        // documents stays.
        if (model->isFolder(index) && !model->containsDocuments(index))
            empty.append(index);
    }
    for (const QPersistentModelIndex &index : std::as_const(empty))
        deleteIndexAndAssociatedData(index);
}

void VqDocumentController::toggleAddDocumentToFavorites()
{
    VqFeaturesController *library = featuresController();
    const std::shared_ptr<VqDocumentProxy> document = selectedTreeDocument();
    if (!library || !document)
        return;
    // The favourite is addressed by the document's metadata file. Adding and removing must use the
    // same address.
    const QUrl url = QUrl::fromLocalFile(document->persistencePath() + QStringLiteral("/metadata.rdf"));
    if (library->isDocumentInFavorites(document->documentFolderName())) {
        library->removeFromFavorite(url, true);
        // The flag on the document is kept in step with the library in both branches.
        document->setIsInFavoriteList(false);
    } else {
        library->addToFavorite(url, document->name(), false);
        document->setIsInFavoriteList(true);
    }
    const QModelIndex first = firstSelectedTreeIndex();
    // The favourite state is no data of the model's own making, so the row is announced as changed
    // here for the views to draw it again.
    Q_EMIT treeModel()->dataChanged(first, first);
}
