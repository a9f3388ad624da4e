/*
 * Shows the documents tree and turns drags over it into folder moves, trash operations and page
 * copies. Two kinds of index run through it: Qt's view calls take and return indexes of the view's
 * model, the tree model's calls take its own, and the mapping helpers translate between them.
 * While pages are dragged, the target document is highlighted in the tree model, and leaving or
 * dropping clears that highlight. A drop is carried out here first, and only then handed to the
 * base class with its action already set to ignore.
 */
#include "documents/VqDocumentTreeView.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqSortFilterProxyModel.h"

#include "app/VqApplication.h"

#include "scene/VqGraphicsScene.h"

#include "document/VqAssetPaths.h"
#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqMimeData.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqLog.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QList>
#include <QMimeData>
#include <QModelIndex>
#include <QMouseEvent>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <memory>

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
    // Without the sort proxy the view sits directly on its model, so view and source indexes are
    // the same and index goes back unchanged.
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
    // The argument is a tree-model index, while the selection, expansion and scrolling calls below
    // need one of the view's model.
    const QModelIndex viewIndex = mapIndexFromSource(index);
    clearSelection();
    setCurrentIndex(viewIndex);
    selectionModel()->setCurrentIndex(viewIndex, QItemSelectionModel::Select | QItemSelectionModel::Current);
    // With expand false the row is deselected again but stays current, because the calls above
    // have already selected it.
    selectionModel()->select(viewIndex, (expand ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                            | QItemSelectionModel::Rows);
    // The walk climbs the tree model and maps each ancestor for the view. It starts at the parent,
    // so the row of index itself is neither expanded nor collapsed: for a document in folder A, A
    // is set first and then the folder holding A.
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        setExpanded(mapIndexFromSource(ancestor), expand);
    scrollTo(viewIndex, QAbstractItemView::EnsureVisible);
    if (edit)
        QTreeView::edit(viewIndex);
}

void VqDocumentTreeView::onModelIndexChanged(const QModelIndex &newIndex, const QModelIndex &oldIndex)
{
    // setSelectedAndExpanded() maps from the tree model to the view, so the view index must be
    // mapped to its source first; otherwise the proxy would be given one of its own indexes as a
    // source index.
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
    // The tree settles its own selection before the thumbnails lose theirs. This happens on every
    // press, also on one that hits no row.
    QTreeView::mousePressEvent(event);
    if (VqApplication::documentController)
        VqApplication::documentController->clearThumbnailSelection();
}

VqDocumentTreeModel *VqDocumentTreeView::treeModel() const
{
    if (const auto *proxy = dynamic_cast<const VqSortFilterProxyModel *>(model()))
        return qobject_cast<VqDocumentTreeModel *>(proxy->sourceModel());
    return qobject_cast<VqDocumentTreeModel *>(model());
}

void VqDocumentTreeView::updateDropArea(const QModelIndex &index)
{
    // A row 20 pixels high at y 100 gives an area from y 40 to y 180. An invalid index has an
    // empty rectangle, for which nothing is repainted.
    QRect area = visualRect(index);
    const int height = area.height();
    area.adjust(0, -3 * height, 0, 3 * height);
    viewport()->update(area);
}

void VqDocumentTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting after the base class has run overrides its verdict, so every drag may enter;
    // dragMoveEvent() then decides for each position.
    QTreeView::dragEnterEvent(event);
    event->accept();
    event->acceptProposedAction();
}

void VqDocumentTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    const QModelIndexList selected = selectedIndexes();
    // For a drag without pages this is the whole test: something is selected and its first index
    // maps to a valid tree-model index. A page drag replaces the result below.
    bool accepted = !selected.isEmpty() && hasSourceIndex(selected.first());
    if (event->mimeData()->hasFormat(VqApplication::mimeTypePage)) {
        const QModelIndex viewIndex = indexAt(event->position().toPoint());
        // The pointer may be over another column, so the target is normalised to the name column
        // before it is tested and highlighted.
        const QModelIndex target = mapIndexToSource(viewIndex).siblingAtColumn(VqDocumentTreeModel::NameColumn);
        VqDocumentTreeModel *tree = treeModel();
        if (tree && tree->isDocument(target) && !tree->isInTrash(target)) {
            tree->setHighlightedIndex(target);
            accepted = true;
        } else {
            event->ignore();
            event->setDropAction(Qt::IgnoreAction);
            if (tree)
                tree->setHighlightedIndex(QModelIndex());
            accepted = false;
        }
        updateDropArea(viewIndex);
    }
    // The base class does the auto-scrolling but also sets the event's acceptance by its own
    // rules, so the verdict reached here is written back after it.
    QTreeView::dragMoveEvent(event);
    event->setAccepted(accepted);
}

void VqDocumentTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // The leave event carries no position, so the row last highlighted is unknown here and the
    // whole viewport is repainted.
    if (VqDocumentTreeModel *tree = treeModel())
        tree->setHighlightedIndex(QModelIndex());
    viewport()->update();
    QTreeView::dragLeaveEvent(event);
}

void VqDocumentTreeView::dropEvent(QDropEvent *event)
{
    // Reported as not done, the drop never makes a drag source remove rows,
    // and the base class's hand-over to the model's dropMimeData() is refused.
    event->ignore();
    event->setDropAction(Qt::IgnoreAction);
    VqDocumentTreeModel *tree = treeModel();
    const auto *proxy = dynamic_cast<const VqSortFilterProxyModel *>(model());
    // The base class's handling also ends the view's drag state and auto-scroll.
    if (!tree || !proxy) {
        QTreeView::dropEvent(event);
        return;
    }
    tree->setHighlightedIndex(QModelIndex());
    const QModelIndex target = mapIndexToSource(indexAt(event->position().toPoint()))
                                   .siblingAtColumn(VqDocumentTreeModel::NameColumn);
    // One name-column index per selected row, mapped to the tree model because moveIndexes() and
    // moveIndexesToTrash() work on that model.
    const QModelIndexList sources = mapIndexesToSource(selectionModel()->selectedRows(VqDocumentTreeModel::NameColumn));
    // Each top folder is compared separately, so that a drop on the folder itself counts like one
    // on something inside it. A drop elsewhere, such as on empty space, changes nothing.
    const bool inTrash = tree->isInTrash(target) || target == tree->trashIndex();
    const bool inMyDocuments = tree->isInMyDocuments(target) || target == tree->myDocumentsIndex();
    if (!inTrash && !inMyDocuments) {
        QTreeView::dropEvent(event);
        return;
    }
    if (event->mimeData()->hasFormat(VqApplication::mimeTypePage)) {
        if (!dropPages(event, target)) {
            QTreeView::dropEvent(event);
            return;
        }
    } else if (inTrash) {
        if (VqDocumentController *documents = VqApplication::documentController)
            documents->moveIndexesToTrash(sources, tree);
    } else {
        tree->moveIndexes(sources, target);
    }
    setExpanded(proxy->mapFromSource(target), true);
    QTreeView::dropEvent(event);
    // Reached only when the drop was handled; the early returns above leave the controller
    // uninformed.
    if (VqDocumentController *documents = VqApplication::documentController)
        documents->pageSelectionChanged();
}

bool VqDocumentTreeView::dropPages(QDropEvent *event, const QModelIndex &target)
{
    VqDocumentTreeModel *tree = treeModel();
    const std::shared_ptr<VqDocumentProxy> targetRecord = tree->proxyForIndex(target);
    const std::shared_ptr<VqDocument> targetDocument = VqDocument::getDocument(targetRecord);
    // The page list travels in the VqMimeData object itself, so mime data of another class yields
    // no items even if it announces the page format.
    const auto *pages = qobject_cast<const VqMimeData *>(event->mimeData());
    const QList<VqMimeDataItem> items = pages ? pages->items() : QList<VqMimeDataItem>();
    if (!targetDocument || items.isEmpty()) {
        qCDebug(lcDocument).noquote() << QStringLiteral("an error ocured while parsing ") + VqApplication::mimeTypePage;
        return false;
    }
    // The override cursor is a stack in Qt: this call needs its matching restore, so a return
    // added inside the loop would leave the wait cursor showing.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    int inserted = 0;
    for (int k = 0; k < items.size(); ++k) {
        const VqMimeDataItem &item = items.at(k);
        VqApplication::showMessage(tr("Copying page %1/%2").arg(k + 1).arg(items.size()), true);
        const std::shared_ptr<VqGraphicsScene> page
            = VqPersistenceManager::instance()->loadDocumentScene(item.document(), item.sceneIndex(), true);
        // A page that cannot be read is skipped, and not counted.
        if (page) {
            // The target document receives a copy, so it does not share a scene object with the
            // source page.
            const std::shared_ptr<VqGraphicsScene> copy = page->sceneDeepCopy();
            const std::shared_ptr<VqDocumentProxy> source = page->document() ? page->document() : item.document();
            // The files the page depends on are copied before the page is inserted. Their source
            // folder is that of the page's own document, or of the dragged item's document when
            // the page has none.
            VqAssetPaths::copyDependencies(page->fileDependencies(), source->persistencePath(), targetRecord->persistencePath(), false);
            // The page count is the index just past the last page, so in a document of three pages
            // the first copy goes in at 3. It is read again for each page.
            targetDocument->insertPage(copy, targetRecord->pageCount(), true);
            ++inserted;
        }
        tree->setHighlightedIndex(QModelIndex());
    }
    QGuiApplication::restoreOverrideCursor();
    // The count is passed twice: to tr() to choose the plural form and to arg() to fill in %1.
    // Three dropped pages with one unreadable give 2.
    VqApplication::showMessage(tr("%1 pages copied", nullptr, inserted).arg(inserted), false);
    return true;
}
