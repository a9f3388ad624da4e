#include "documents/VqDocumentTreeView.h"

#include "documents/VqDocumentController.h"
#include "documents/VqSortFilterProxyModel.h"

#include "app/VqApplication.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QMouseEvent>
#include <QScrollBar>
#include <QString>
#include <QWidget>

VqDocumentTreeView::VqDocumentTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(QStringLiteral("VqDocumentTreeView"));
    setRootIsDecorated(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

VqDocumentTreeView::~VqDocumentTreeView() = default;

QModelIndex VqDocumentTreeView::mapIndexToSource(const QModelIndex &index) const
{
    // The proxy declares no meta-object of its own, so qobject_cast cannot name it.
    const auto *proxy = dynamic_cast<const VqSortFilterProxyModel *>(model());
    return proxy ? proxy->mapToSource(index) : index;
}

QModelIndexList VqDocumentTreeView::mapIndexesToSource(const QModelIndexList &indexes) const
{
    QModelIndexList sourceIndexes;
    sourceIndexes.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        sourceIndexes.append(mapIndexToSource(index));
    return sourceIndexes;
}

bool VqDocumentTreeView::hasSourceIndex(const QModelIndex &index) const
{
    return mapIndexToSource(index).isValid();
}

QModelIndex VqDocumentTreeView::mapIndexFromSource(const QModelIndex &sourceIndex) const
{
    const auto *proxy = dynamic_cast<const VqSortFilterProxyModel *>(model());
    return proxy ? proxy->mapFromSource(sourceIndex) : sourceIndex;
}

void VqDocumentTreeView::setSelectedAndExpanded(const QModelIndex &index, bool expand, bool edit)
{
    if (!index.isValid())
        return;
    const QModelIndex viewIndex = mapIndexFromSource(index);
    clearSelection();
    setCurrentIndex(viewIndex);
    selectionModel()->setCurrentIndex(viewIndex, QItemSelectionModel::Select | QItemSelectionModel::Current);
    selectionModel()->select(viewIndex, (expand ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                            | QItemSelectionModel::Rows);
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        setExpanded(mapIndexFromSource(ancestor), expand);
    scrollTo(viewIndex, QAbstractItemView::EnsureVisible);
    if (edit)
        QTreeView::edit(viewIndex);
}

void VqDocumentTreeView::onModelIndexChanged(const QModelIndex &newIndex, const QModelIndex &oldIndex)
{
    Q_UNUSED(oldIndex)
    setSelectedAndExpanded(mapIndexToSource(newIndex), true, false);
}

void VqDocumentTreeView::hSliderRangeChanged(int min, int max)
{
    Q_UNUSED(min) Q_UNUSED(max)
    if (QScrollBar *bar = horizontalScrollBar())
        bar->setValue(bar->maximum());
}

void VqDocumentTreeView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    if (VqApplication::documentController)
        VqApplication::documentController->clearThumbnailSelection();
}
