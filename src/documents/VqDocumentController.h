#pragma once
#include "document/VqDocumentContainer.h"

#include <QModelIndex>
#include <QModelIndexList>
#include <QPointer>
#include <QString>

class QWidget;
class VqDocumentTreeModel;
class VqMainWindow;
class VqMessageWindow;

/// The documents mode's controller. It has what the application shell calls
/// and its message window; the folder tree and thumbnails are not built yet.
/// Deleted by VqApplication::cleanup().
class VqDocumentController final : public VqDocumentContainer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentController)
public:
    /// Hands the main window its documents widget (an empty page until the
    /// views exist). mainWindow is not owned.
    explicit VqDocumentController(VqMainWindow *mainWindow);
    ~VqDocumentController() override;

    /// The documents mode's top widget, owned by the main window's central widget.
    QWidget *controlWidget() const;
    /// Shows documents mode; nothing more until the views exist.
    void show();
    /// Deletes the documents of folder (recursively) older than today minus
    /// days; nothing until the repository's tree exists.
    void deleteDocumentsOlderThan(const QModelIndex &folder, int days);
    /// Deletes folder's sub-folders that hold no document; nothing until the tree exists.
    void deleteEmptyFolders(const QModelIndex &folder);
    /// The first selected index of the documents tree; invalid while nothing
    /// is selected, and until the tree view exists.
    QModelIndex firstSelectedTreeIndex() const;
    /// Asks the user for a file and adds it to document as pages; true when a
    /// file was added. False at once without a document.
    bool importFileIntoDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// Clears the selection of page thumbnails; nothing until the page view exists.
    void clearThumbnailSelection();
    /// Moves the documents and folders of indexes (of model) into its trash.
    /// For now without asking the user, nor choosing another current document.
    void moveIndexesToTrash(const QModelIndexList &indexes, VqDocumentTreeModel *model);

Q_SIGNALS:
    /// Asks for the documents tree to be sorted again, after a rename.
    void reorderDocumentsRequested();

public Q_SLOTS:
    /// Shows or hides the date column after a change of the sort options;
    /// nothing until the tree view exists.
    void refreshDateColumns();
    /// Makes document the selected one (documentSet() even when it already
    /// is); an empty pointer selects none. Its row is selected once the tree
    /// view exists; onImport changes nothing.
    void selectDocument(std::shared_ptr<VqDocumentProxy> document, bool setAsCurrentDocument = true,
                        bool onImport = false, bool editMode = false);
    /// The documents mode's message window, at the bottom-left corner of its widget.
    void showMessage(const QString &message, bool showSpinningWheel = false);
    void hideMessage();
    // Empty routines: the documents mode has no clipboard.
    void cut();
    void copy();
    void paste();
    /// Connected to the application's focusChanged() while documents mode is in front.
    void focusChanged(QWidget *old, QWidget *now);
    /// Makes the documents mode follow a new tree selection; nothing until the views exist.
    void TreeViewSelectionChanged(const QModelIndex &current, const QModelIndex &previous);
    /// Follows a change of the page or tree selection; nothing until the actions it updates exist.
    void pageSelectionChanged();

private:
    VqMainWindow *m_mainWindow;                // not owned
    QPointer<QWidget> m_controlWidget;         // owned by the main window's central widget
    QPointer<VqMessageWindow> m_messageWindow; // a child of the control widget
};
