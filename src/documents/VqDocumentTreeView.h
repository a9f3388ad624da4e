#pragma once
#include <QModelIndexList>
#include <QTreeView>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QModelIndex;
class QMouseEvent;
class QWidget;
class VqDocumentTreeModel;

/// The documents mode's folder and document tree, showing the tree model
/// through a VqSortFilterProxyModel. Works without a documents controller.
class VqDocumentTreeView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentTreeView)
public:
    explicit VqDocumentTreeView(QWidget *parent = nullptr);
    ~VqDocumentTreeView() override;

    /// index of the view's model mapped to the tree model; index itself when
    /// the view's model is no VqSortFilterProxyModel.
    QModelIndex mapIndexToSource(const QModelIndex &index) const;
    /// mapIndexToSource() of each index, in order.
    QModelIndexList mapIndexesToSource(const QModelIndexList &indexes) const;
    bool hasSourceIndex(const QModelIndex &index) const;
    /// Repaints index's row (an index of the view) with three of its heights
    /// above and below, where the previous drop highlight may still show.
    void updateDropArea(const QModelIndex &index);

public Q_SLOTS:
    /// Makes index (of the tree model) current, selects its row, expands its
    /// ancestors and scrolls to it; edit opens its editor. expand false
    /// deselects the row instead (scrolling to it still opens the ancestors).
    /// An invalid index does nothing.
    void setSelectedAndExpanded(const QModelIndex &index, bool expand = true, bool edit = false);
    /// Follows the tree model's new current index, given as an index of the view.
    void onModelIndexChanged(const QModelIndex &newIndex, const QModelIndex &oldIndex);
    /// Scrolls the view to the far right.
    void hSliderRangeChanged(int min, int max);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    /// Pages may hover only over documents outside the trash, which are
    /// highlighted; documents and folders over the whole tree.
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    /// Carries out every drop itself and reports none to the drag source as
    /// done, so a drag from the tree never has its rows removed: pages are
    /// appended to the document under the drop, documents and folders moved
    /// into the folder under it, or handed to the trash.
    void dropEvent(QDropEvent *event) override;

private:
    QModelIndex mapIndexFromSource(const QModelIndex &sourceIndex) const;
    /// The tree model behind the sort proxy, or the view's own model; null when neither is one.
    VqDocumentTreeModel *treeModel() const;
    /// Appends the dropped pages to the document of target (a tree-model
    /// index); false when there is nothing to copy or no document to copy to.
    bool dropPages(QDropEvent *event, const QModelIndex &target);
};
