#pragma once
#include "document/VqDocumentContainer.h"

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QGraphicsItem;
class QItemSelectionModel;
class QWidget;
class VqBoardController;
class VqDocumentProxy;
class VqDocumentTreeModel;
class VqDocumentsForm;
class VqDocumentThumbnailWidget;
class VqWidgetUpgrader;
class VqDocumentTreeView;
class VqFeaturesController;
class VqMainWindow;
class VqMessageWindow;
class VqSortFilterProxyModel;

/// The documents mode's controller: it builds the mode's window (the folder
/// tree and the page thumbnails), keeps the main window's document actions in
/// step with the selection, and creates, opens, duplicates, imports, exports,
/// trashes and deletes documents and folders. The tree is the persistence
/// manager's. Deleted by VqApplication::cleanup(). GUI thread.
class VqDocumentController final : public VqDocumentContainer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentController)
public:
    /// What the user last selected.
    enum class LastSelectedElementType { None = 0, Folder = 1, Document = 2, Page = 3 };
    Q_ENUM(LastSelectedElementType)
    /// What the delete action does for the current selection.
    enum class DeletionType {
        MoveToTrash = 0,
        DeletePermanently = 1,
        EmptyFolder = 2,
        EmptyTrash = 3,
        DeletePages = 4,
        NoDeletion = 5
    };
    Q_ENUM(DeletionType)

    /// Builds the mode's widget into mainWindow's central widget (its
    /// parent) and wires mainWindow's document actions. mainWindow is not owned.
    explicit VqDocumentController(VqMainWindow *mainWindow);
    ~VqDocumentController() override;

    /// The documents mode's top widget, owned by the main window's central widget.
    QWidget *controlWidget() const;

    /// Deletes from disk the documents below folder (a tree-model index,
    /// searched recursively) whose last update lies on a date before today
    /// minus days; the rows stay. Without a readable update date the folder's
    /// last change counts; a document with neither is kept.
    void deleteDocumentsOlderThan(const QModelIndex &folder, int days);
    /// Removes the sub-folders of folder that hold no document anywhere below.
    void deleteEmptyFolders(const QModelIndex &folder);

    /// The selected rows of the tree view, as tree-model indexes of column 0.
    QModelIndexList selectedTreeIndexes() const;
    /// The first of selectedTreeIndexes(); invalid when nothing is selected.
    QModelIndex firstSelectedTreeIndex() const;
    /// The record of every selected cell, empty ones for folders.
    QList<std::shared_ptr<VqDocumentProxy>> selectedDocuments() const;
    std::shared_ptr<VqDocumentProxy> firstSelectedDocument() const;
    /// The record of firstSelectedTreeIndex(); empty for a folder or nothing.
    std::shared_ptr<VqDocumentProxy> selectedTreeDocument() const;
    /// A view index mapped to the tree model.
    QModelIndex mapIndexToSource(const QModelIndex &index) const;
    QModelIndexList mapIndexesToSource(const QModelIndexList &indexes) const;

    /// Clears the selection of page thumbnails.
    void clearThumbnailSelection();
    /// What deleting index (a tree-model index) does when kind was selected last.
    DeletionType classifyDeletion(LastSelectedElementType kind, const QModelIndex &index,
                                  const VqDocumentTreeModel *model) const;
    /// Whether the selected pages leave their document without a page.
    bool onlyPageOfDocumentSelected() const;
    bool allPagesSelected() const;
    /// Sorts the tree: kind 0 by creation date, 1 by last update, any other
    /// by name; order 1 descending, else ascending.
    void sortDocuments(int kind, int order);

    /// Asks the user for a file and adds its pages to document; true when
    /// pages were added. False at once without a document.
    bool importFileIntoDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// Asks, then moves indexes (tree-model indexes) into the trash; the
    /// document open in the board is replaced by a neighbour, or a new one.
    void moveIndexesToTrash(const QModelIndexList &indexes, VqDocumentTreeModel *model);
    void moveIndexToTrash(const QModelIndex &index, VqDocumentTreeModel *model);
    /// Deletes the pages of the given thumbnails from the selected document, after a question.
    void deleteSelectedPages(const QList<QGraphicsItem *> &items);
    /// Upgrades or converts document for the board; false when it must not be opened.
    bool prepareDocumentForBoard(const std::shared_ptr<VqDocumentProxy> &document);
    /// Tells the user that a document cannot be read, unless they declined it for good.
    void showBrokenDocumentWarning();
    bool isBrokenDocument(const std::shared_ptr<VqDocumentProxy> &document) const;

Q_SIGNALS:
    /// Emitted after every export.
    void exportDone();
    /// Asks for the documents tree to be sorted again.
    void reorderDocumentsRequested();

public Q_SLOTS:
    /// A new document named after the current time in the selected folder,
    /// selected with its name editor open.
    void createNewDocument();
    /// Shows or hides the date columns after a change of the sort options.
    void refreshDateColumns();
    /// Sorts the tree again by the shown sort options, storing nothing.
    void reorderDocuments();
    /// A new document in My documents, selected.
    void createNewDocumentInUntitledFolder();
    /// A new folder "New Folder" (numbered when taken) in the selected folder,
    /// with its name editor open.
    void createNewDocumentGroup();
    void deleteSelectedItem();
    void deleteSingleItem(const QModelIndex &index, VqDocumentTreeModel *docModel);
    /// Each index is classified on its own: only what lies in the trash is deleted for good.
    void deleteMultipleItems(const QModelIndexList &indexes, VqDocumentTreeModel *docModel);
    /// Moves (MoveToTrash) or deletes (DeletePermanently) every child of a folder.
    void emptyFolder(const QModelIndex &index, DeletionType pDeletionType);
    void emptyFolder(const QModelIndex &index);
    /// Removes index's row with everything below it, and the documents' folders from disk.
    void deleteIndexAndAssociatedData(const QModelIndex &pIndex);
    void renameSelectedItem();
    /// Opens the selected document, or its first selected page, on the board.
    void openSelectedItem();
    void duplicateSelectedItem();
    /// Asks for files and imports each into a new document of the selected folder.
    void importFile();
    /// Makes document the selected one (documentSet() even when it already
    /// is); with setAsCurrentDocument its tree row becomes current and
    /// selected, editMode opens its name editor. An empty pointer selects
    /// none. onImport changes nothing.
    void selectDocument(std::shared_ptr<VqDocumentProxy> proxy, bool setAsCurrentDocument = true,
                        bool onImport = false, bool editMode = false);
    /// Shows the board's document; the first call makes the tools palette.
    void show();
    void hide();
    /// The documents mode's message window, at the bottom-left corner of the thumbnails.
    void showMessage(const QString &message, bool showSpinningWheel = false);
    void hideMessage();
    void toggleDocumentToolsPalette();
    // Empty routines: the documents mode has no clipboard.
    void cut();
    void copy();
    void paste();
    /// Connected to the application's focusChanged() while documents mode is in front.
    void focusChanged(QWidget *old, QWidget *current);
    void updateExportSubActions(const QModelIndex &selectedIndex);
    void currentIndexMoved(const QModelIndex &newIndex, const QModelIndex &previousIndex);
    void onSortKindChanged(int index);
    void onSortOrderChanged(bool order);
    void onSplitterMoved(int size, int index);
    void collapseAll();
    void expandAll();
    /// Makes the documents mode follow a new current tree row (view indexes).
    void TreeViewSelectionChanged(const QModelIndex &current, const QModelIndex &previous);
    void TreeViewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    /// Works out what is selected and updates the actions.
    void pageSelectionChanged();

private Q_SLOTS:
    void documentZoomSliderValueChanged(int value);
    void itemSelectionChanged(LastSelectedElementType newSelection);
    void exportDocument();
    void exportDocumentSet();
    void thumbnailViewResized();
    void updateActions();
    void documentSceneChanged(std::shared_ptr<VqDocumentProxy> proxy, int pSceneIndex);
    void thumbnailPageDoubleClicked(QGraphicsItem *item, int index);
    void pageClicked(QGraphicsItem *item, int index);
    void toggleAddDocumentToFavorites();
    void addToDocument();
    void addFolderOfImages();
    void addFileToDocument();
    void addImages();

private:
    void setupViews();
    void setupToolbar();
    void createToolsPalette();
    void setupAddMenu();
    void setupExportMenu();
    VqDocumentTreeModel *treeModel() const;
    VqDocumentTreeView *treeView() const;
    VqDocumentThumbnailWidget *thumbnailsView() const;
    /// The library's favourites, through the board's palettes; null without a board.
    VqFeaturesController *featuresController() const;
    /// The path new documents of index's folder are filed under.
    QString groupPathFor(const QModelIndex &index) const;
    void updateDeleteAction(DeletionType deletion, LastSelectedElementType kind, const QModelIndex &index);
    void moveChildrenToTrash(const QModelIndex &folder);
    void emptyFixedOrPlainFolder(const QModelIndex &index);
    void deletePermanentlyAfterQuestion(const QList<QPersistentModelIndex> &indexes);
    QModelIndex findPreviousDocumentIndex(const QModelIndex &index, const QItemSelectionModel *selection) const;
    QModelIndex findNextDocumentIndex(const QModelIndex &index, const QItemSelectionModel *selection) const;
    /// The first row step rows away (then up to the parents) that is a document,
    /// neither selected nor below a selected row; invalid when none.
    QModelIndex findUnselectedDocumentIndex(const QModelIndex &index, const QItemSelectionModel *selection,
                                            int step) const;
    bool hasSelectedAncestor(const QModelIndex &index, const QItemSelectionModel *selection) const;
    bool isFolderViewIndex(const QModelIndex &index) const;
    /// Shows page pageIndex of document on the board, with the status texts.
    bool openOnBoard(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex, bool boardFirst);
    /// Stamps document's "UpdatedAt" with now and writes its metadata at once.
    static void stampUpdated(const std::shared_ptr<VqDocumentProxy> &document);
    /// After pages were added to document from files: stamps it and follows
    /// the new pages; with none added, shows noneImportableText unless the
    /// import already told why a file brought none (and, when backToDocuments,
    /// the documents mode again) and returns false.
    bool pagesAdded(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files, int added,
                    const QString &noneImportableText, bool backToDocuments);
    /// The page index of a thumbnail item; -1 for any other item.
    static int thumbnailPageIndex(const QGraphicsItem *item);
    bool yesNo(const QString &title, const QString &text, const QString &iconPath) const;

    LastSelectedElementType m_selectionType = LastSelectedElementType::None;
    QWidget *m_parentWidget;                   // the main window's central widget; not owned
    VqBoardController *m_boardController;      // not owned; may be null in tests
    std::unique_ptr<VqDocumentsForm> m_documentUI;
    VqMainWindow *m_mainWindow;                // not owned
    QPointer<QWidget> m_documentWidget;        // owned by the main window's central widget
    QPointer<VqMessageWindow> m_messageWindow; // a child of the thumbnails view
    QAction *m_addFolderOfImagesAction = nullptr; // children of the add menu
    QAction *m_addFileToDocumentAction = nullptr;
    QAction *m_addImagesAction = nullptr;
    QList<QAction *> m_exportActions;             // the adaptors' actions, children of the export menu
    std::unique_ptr<VqWidgetUpgrader> m_widgetUpgrader; // made on the first older document
    QPointer<QWidget> m_toolsPalette;          // a child of the documents widget
    bool m_toolsPalettePositioned = false;
    bool m_indexMoved = false;
    VqSortFilterProxyModel *m_sortProxyModel = nullptr; // child of the controller
};
