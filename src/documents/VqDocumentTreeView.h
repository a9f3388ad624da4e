#pragma once
#include <QModelIndexList>
#include <QTreeView>

class QModelIndex;
class QMouseEvent;
class QWidget;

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

private:
    QModelIndex mapIndexFromSource(const QModelIndex &sourceIndex) const;
};
