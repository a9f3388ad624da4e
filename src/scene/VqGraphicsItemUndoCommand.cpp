#include "scene/VqGraphicsItemUndoCommand.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include <optional>

namespace {
void freeze(QGraphicsItem *item, bool frozen)
{
    VqPageContext::current().freezeW3CWidget(item, frozen);
}

/// The strokes group a polygon belongs to, whether or not it is in it now; null for other items.
VqGraphicsStrokesGroup *strokesGroupOf(const QGraphicsItem *item)
{
    return item->type() == VqItemType::Polygon ? static_cast<const VqGraphicsPolygonItem *>(item)->strokesGroup()
                                               : nullptr;
}

void positionHandles(VqGraphicsGroupContainerItem *group)
{
    if (VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(group))
        delegate->positionHandles();
}

/// The member of group whose item data uuid is uuid; null when none is.
QGraphicsItem *memberForUuid(const VqGraphicsGroupContainerItem *group, const QUuid &uuid)
{
    const QList<QGraphicsItem *> members = group->childItems();
    for (QGraphicsItem *member : members) {
        if (VqGraphicsItem::uuidFromData(member) == uuid)
            return member;
    }
    return nullptr;
}

/// Takes item off page, which keeps owning it; a polygon first leaves its
/// strokes group and keeps its place on the page, so that it returns to the
/// same place when put back.
void takeOff(VqGraphicsScene &page, QGraphicsItem *item)
{
    item->setSelected(false);
    std::optional<QTransform> sceneTransform;
    VqGraphicsStrokesGroup *strokesGroup = strokesGroupOf(item);
    if (strokesGroup && item->parentItem() == strokesGroup) {
        if (VqGraphicsGroupContainerItem::containerOf(strokesGroup))
            sceneTransform = item->sceneTransform();
        else
            item->resetTransform();
        strokesGroup->removeFromGroup(item);
        // The group owned the polygon; out of it, the page deletes it unless it is put back.
        page.addToOwnedItems(item);
    }
    if (page.isBackgroundObject(item))
        page.setAsBackgroundObject(nullptr, false, false);
    else
        page.removeItem(item);
    if (sceneTransform) {
        // Leaving the scene cut the polygon loose from the group container but
        // left its position relative to it: the scene transform alone places it.
        item->setPos(QPointF());
        item->setTransform(*sceneTransform);
    }
    freeze(item, true);
}

/// Puts item back on page, as its background object when asBackgroundObject;
/// a polygon returns as a child of its strokes group, not as a free item.
void putBack(VqGraphicsScene &page, QGraphicsItem *item, bool asBackgroundObject)
{
    if (asBackgroundObject)
        page.setAsBackgroundObject(item, false, false);
    else
        page.addItem(item);
    if (VqGraphicsStrokesGroup *strokesGroup = strokesGroupOf(item)) {
        page.removeItem(item);
        page.removeFromOwnedItems(item);
        strokesGroup->addToGroup(item);
    }
    freeze(item, false);
}
} // namespace

VqGraphicsItemUndoCommand::VqGraphicsItemUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                     const QSet<QGraphicsItem *> &removed,
                                                     const QSet<QGraphicsItem *> &added,
                                                     const GroupMembers &groupMembers)
    : m_scene(scene)
    , m_removedItems(removed - added)
    , m_addedItems(added - removed)
    , m_groupMembers(groupMembers)
{
    for (QGraphicsItem *item : std::as_const(m_addedItems))
        freeze(item, true);
    for (QGraphicsItem *item : std::as_const(m_removedItems))
        freeze(item, false);
}

VqGraphicsItemUndoCommand::VqGraphicsItemUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                     QGraphicsItem *removedItem, QGraphicsItem *addedItem)
    : m_scene(scene)
{
    if (removedItem)
        m_removedItems.insert(removedItem);
    if (addedItem)
        m_addedItems.insert(addedItem);
}

VqGraphicsItemUndoCommand::~VqGraphicsItemUndoCommand() = default;

VqUndoType VqGraphicsItemUndoCommand::commandType() const
{
    return VqUndoType::Item;
}

void VqGraphicsItemUndoCommand::undo()
{
    if (!m_scene)
        return;
    for (QGraphicsItem *item : std::as_const(m_addedItems)) {
        if (item)
            takeOff(*m_scene, item);
    }
    for (QGraphicsItem *item : std::as_const(m_removedItems)) {
        if (item)
            putBack(*m_scene, item,
                    item->data(VqItemDataKey::ZLayer).toInt() == int(VqZLayer::BackgroundObject));
    }
    const QList<VqGraphicsGroupContainerItem *> groups = m_groupMembers.uniqueKeys();
    for (VqGraphicsGroupContainerItem *group : groups) {
        if (!group)
            continue;
        if (group->scene() != m_scene.get())
            m_scene->addItem(group);
        group->setVisible(true);
        const QList<QUuid> uuids = m_groupMembers.values(group);
        for (const QUuid &uuid : uuids) {
            if (QGraphicsItem *member = m_scene->itemForUuid(uuid))
                group->addToGroup(member);
        }
        positionHandles(group);
    }
    m_scene->update(m_scene->sceneRect());
    m_scene->updateSelectionFrame();
}

void VqGraphicsItemUndoCommand::redo()
{
    if (isFirstRedo() || !m_scene)
        return;
    const QList<VqGraphicsGroupContainerItem *> groups = m_groupMembers.uniqueKeys();
    for (VqGraphicsGroupContainerItem *group : groups) {
        if (!group)
            continue;
        const QList<QUuid> uuids = m_groupMembers.values(group);
        for (const QUuid &uuid : uuids) {
            QGraphicsItem *member = memberForUuid(group, uuid);
            if (!member)
                continue;
            // A group is never left with a single member: its last one goes
            // with the dissolution, and the next container is walked on.
            if (group->childItems().size() == 1) {
                group->dissolve(false);
                break;
            }
            group->releaseItem(member);
        }
        positionHandles(group);
    }
    for (QGraphicsItem *item : std::as_const(m_removedItems)) {
        if (item)
            takeOff(*m_scene, item);
    }
    for (QGraphicsItem *item : std::as_const(m_addedItems)) {
        if (item)
            putBack(*m_scene, item,
                    item->data(VqItemDataKey::LayerKind).toInt() == int(VqItemLayer::Background));
    }
    m_scene->update(m_scene->sceneRect());
}

QSet<QGraphicsItem *> VqGraphicsItemUndoCommand::removedItems() const
{
    return m_removedItems;
}

QSet<QGraphicsItem *> VqGraphicsItemUndoCommand::addedItems() const
{
    return m_addedItems;
}
