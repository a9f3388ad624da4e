#include "scene/VqCoreGraphicsScene.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqItemEnums.h"

#include <QList>

VqCoreGraphicsScene::VqCoreGraphicsScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

VqCoreGraphicsScene::~VqCoreGraphicsScene()
{
    // Deleting an item can change the owned set (a group releasing members),
    // so walk a snapshot.
    const QSet<QGraphicsItem *> snapshot = m_ownedItems;
    for (QGraphicsItem *item : snapshot) {
        if (item && !item->scene())
            delete item;
    }
    // Qt drops its index first and deletes the items in the order they were
    // added, each group's members in theirs, in linear time: the polygons
    // leave their strokes from one end (VqGraphicsStroke::removePolygon()).
    // Deleted one by one in any other order, each item is searched for in
    // the scene's lists. Nothing here lists or sorts the items: on a page of
    // many, a pass over them in any other order than the one they lie in
    // memory costs more than the freeing itself.
    clear();
}

void VqCoreGraphicsScene::addItem(QGraphicsItem *item)
{
    addToOwnedItems(item);
    if (item->type() == VqItemType::GroupContainer) {
        const QList<QGraphicsItem *> members = item->childItems();
        for (QGraphicsItem *member : members)
            removeFromOwnedItems(member);
    }
    if (item->scene() != this)
        QGraphicsScene::addItem(item);
}

void VqCoreGraphicsScene::removeItem(QGraphicsItem *item, bool forceDelete)
{
    // Qt warns about removing an item that is not in the scene; an owned item
    // out of it (taken off for undo) may still be deleted for good.
    if (item->scene() == this)
        QGraphicsScene::removeItem(item);
    if (forceDelete)
        deleteItem(item);
}

bool VqCoreGraphicsScene::deleteItem(QGraphicsItem *item)
{
    if (!ownsItem(item))
        return false;
    if (auto *boardItem = dynamic_cast<VqGraphicsItem *>(item))
        boardItem->deleteSourceFile(documentFolder());
    m_ownedItems.remove(item);
    delete item;
    return true;
}

void VqCoreGraphicsScene::addToOwnedItems(QGraphicsItem *item)
{
    if (item)
        m_ownedItems.insert(item);
}

void VqCoreGraphicsScene::removeFromOwnedItems(QGraphicsItem *item)
{
    if (item)
        m_ownedItems.remove(item);
}

bool VqCoreGraphicsScene::ownsItem(const QGraphicsItem *item) const
{
    return m_ownedItems.contains(const_cast<QGraphicsItem *>(item));
}

void VqCoreGraphicsScene::setModified(bool modified)
{
    m_modified = modified;
}

bool VqCoreGraphicsScene::isModified() const
{
    return m_modified;
}

QString VqCoreGraphicsScene::documentFolder() const
{
    return {};
}
