/*
 * Moves items between the page and a group without shifting them on screen: the mapping to the new
 * parent is measured first, then parent and position change, and last the item gets the transform
 * that makes up the difference. Each move also passes ownership between the page's owned set and
 * the group, and updates the group's flags and its stored bounding rectangle. Mouse events and
 * item changes go through the delegate, which the constructor installs and the other methods use
 * without a null check. Copies are built by adding members to a fresh group and placing it
 * afterwards.
 */
#include "scene/VqGraphicsGroupContainerItem.h"

#include "scene/VqCoreGraphicsScene.h"
#include "scene/VqGraphicsScene.h"

#include "delegates/VqGraphicsGroupContainerItemDelegate.h"
#include "delegates/VqGraphicsToolBarItem.h"

#include "foundation/VqLog.h"

#include <QGraphicsTransform>
#include <QMatrix4x4>

namespace {
using Flag = VqGraphicsItemDelegate::FeatureFlag;

// QGraphicsItemGroup's way of moving an item to a new parent: toParent maps
// the item to the new parent's coordinates (the item already has its new
// parent and position). The result is the transform that keeps the item in
// place, with its rotation, scale and additional transformations left out
// because Qt applies them on top of it.
QTransform transformInNewParent(QTransform toParent, const QGraphicsItem *item)
{
    // The *= steps act after the mapping, on the parent's side, and translate(), rotate() and
    // scale() below act before it, on the item's side. Qt applies the position last, so it is
    // taken off first: an item whose origin maps to (30, 40) and whose position is (30, 40) keeps
    // no translation.
    if (!item->pos().isNull())
        toParent *= QTransform::fromTranslate(-item->x(), -item->y());
    QMatrix4x4 additional;
    const QList<QGraphicsTransform *> transformations = item->transformations();
    for (const QGraphicsTransform *transformation : transformations)
        transformation->applyTo(&additional);
    toParent *= additional.toTransform().inverted();
    const QPointF origin = item->transformOriginPoint();
    toParent.translate(origin.x(), origin.y());
    // Rotation and scale are undone around the same origin point Qt turns and scales about. The
    // scale must not be 0, as it is divided by.
    toParent.rotate(-item->rotation());
    toParent.scale(1 / item->scale(), 1 / item->scale());
    toParent.translate(-origin.x(), -origin.y());
    return toParent;
}

bool isMedia(const QGraphicsItem *item)
{
    const int type = item->type();
    return type == VqItemType::Media || type == VqItemType::Video || type == VqItemType::Audio;
}
} // namespace

VqGraphicsGroupContainerItem::VqGraphicsGroupContainerItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    // The delegate has to be in place before the first setFlag(): changing a flag calls
    // itemChange(), which uses the delegate at once.
    setDelegate(new VqGraphicsGroupContainerItemDelegate(this, nullptr));
    setFlag(ItemSendsGeometryChanges, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
    setAcceptHoverEvents(true);
    setUuid(QUuid::createUuid());
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
}

VqGraphicsGroupContainerItem::~VqGraphicsGroupContainerItem() = default;

void VqGraphicsGroupContainerItem::addToGroup(QGraphicsItem *item)
{
    if (!item) {
        qCWarning(lcScene, "VqGraphicsGroupContainerItem::addToGroup: cannot add null item");
        return;
    }
    if (item == this) {
        qCWarning(lcScene, "VqGraphicsGroupContainerItem::addToGroup: cannot add a group to itself");
        return;
    }

    VqGraphicsItemDelegate *groupDelegate = delegate();
    // The first member sets the group's state outright. Later ones can only restrict it: a member
    // that cannot be flipped takes flipping from the group, a locked one locks it, and no later
    // addition reverses that.
    if (childItems().isEmpty()) {
        groupDelegate->setFlag(Flag::Flippable, isFlippable(item));
        groupDelegate->setFlag(Flag::Rotatable, isRotatable(item));
        groupDelegate->setLocked(isLocked(item));
    } else {
        if (isFlippable(this) && !isFlippable(item))
            groupDelegate->setFlag(Flag::Flippable, false);
        if (isRotatable(this) && !isRotatable(item))
            groupDelegate->setFlag(Flag::Rotatable, false);
        if (!isLocked(this) && isLocked(item))
            groupDelegate->setLocked(true);
    }
    // One member of the Control layer makes the whole group Control; members of other layers leave
    // the group's kind as it is.
    if (item->data(VqItemDataKey::LayerKind).toInt() == int(VqItemLayer::Control))
        setData(VqItemDataKey::LayerKind, item->data(VqItemDataKey::LayerKind));

    bool ok = false;
    // Measured while the item still has its old parent and position, since both change below. It
    // fails when the group's own mapping cannot be inverted, for example when it is scaled to
    // nothing.
    const QTransform toGroup = item->itemTransform(this, &ok);
    if (!ok) {
        qCWarning(lcScene, "VqGraphicsGroupContainerItem::addToGroup: could not find a valid transformation "
                           "from item to group coordinates");
        return;
    }

    item->setSelected(false);
    item->setFlag(ItemIsSelectable, false);
    item->setFlag(ItemIsMovable, false);
    item->setFlag(ItemIsFocusable, true);
    // The item's origin in group coordinates. It must be set before transformInNewParent() runs,
    // which subtracts the position again.
    item->setPos(mapFromItem(item, 0, 0));
    // Qt's own removal, not the page's: the item comes straight back as the
    // group's child, so it is neither content leaving the page nor to be frozen.
    if (QGraphicsScene *itemScene = item->scene())
        itemScene->QGraphicsScene::removeItem(item);
    // The group deletes its children, so a member left in the owned set would remain there as a
    // dangling pointer. For a group that is in no scene yet, VqCoreGraphicsScene::addItem() does
    // this when the group is added.
    if (VqCoreGraphicsScene *page = coreScene())
        page->removeFromOwnedItems(item);
    item->setParentItem(this);
    item->setTransform(transformInNewParent(toGroup, item));

    // Qt must hear of the change before boundingRect() returns a new value, or its index and
    // repainting go by the old one.
    prepareGeometryChange();
    m_itemsBoundingRect |= toGroup.mapRect(item->boundingRect() | item->childrenBoundingRect());
    update();
}

void VqGraphicsGroupContainerItem::removeFromGroup(QGraphicsItem *item)
{
    if (!item) {
        qCWarning(lcScene, "QGraphicsItemGroup::removeFromGroup: cannot remove null item");
        return;
    }
    QGraphicsItem *newParent = parentItem();

    // A member that is both flippable and rotatable took neither ability from the group, so its
    // leaving restores neither and the pass over the others is skipped.
    if (!childItems().isEmpty() && !(isFlippable(item) && isRotatable(item))) {
        bool flippable = true;
        bool rotatable = true;
        bool locked = false;
        const QList<QGraphicsItem *> members = childItems();
        for (const QGraphicsItem *member : members) {
            // The leaving item is still a child at this point. If it is the last one, the starting
            // values stand: flippable, rotatable and not locked.
            if (member == item)
                continue;
            flippable = flippable && isFlippable(member);
            rotatable = rotatable && isRotatable(member);
            locked = locked || isLocked(member);
        }
        VqGraphicsItemDelegate *groupDelegate = delegate();
        groupDelegate->setFlag(Flag::Flippable, flippable);
        groupDelegate->setFlag(Flag::Rotatable, rotatable);
        groupDelegate->setLocked(locked);
    }

    // Transform and position are both read before the parent changes. For a group without a parent
    // they are in scene coordinates, which is also what mapToItem() gives for a null target.
    const QTransform toNewParent = newParent ? item->itemTransform(newParent) : item->sceneTransform();
    const QPointF position = item->mapToItem(newParent, 0, 0);
    item->setParentItem(newParent);
    item->setPos(position);
    // Clearing the parent leaves the item in the scene; adding it again restores the ownership
    // that addToGroup() took from the page.
    if (auto *page = qobject_cast<VqGraphicsScene *>(item->scene()))
        page->addItem(item);
    item->setTransform(transformInNewParent(toNewParent, item));

    prepareGeometryChange();
    // A union cannot be shrunk by taking one rectangle out, so it is built again from the members
    // that remain.
    m_itemsBoundingRect = childrenBoundingRect();
    // Selecting is not given back here; releaseItem() and dissolve() do that for their callers.
    item->setFlag(ItemIsMovable, true);
}

void VqGraphicsGroupContainerItem::releaseItem(QGraphicsItem *item)
{
    if (!item) {
        qCDebug(lcScene, "can't specify the item because of the null pointer");
        return;
    }
    if (VqCoreGraphicsScene *page = coreScene())
        page->addToOwnedItems(item);
    removeFromGroup(item);
    // setFlags() replaces the whole set, so the movable flag that removeFromGroup() has just given
    // is cleared again.
    item->setFlags(ItemIsSelectable | ItemIsFocusable);
}

void VqGraphicsGroupContainerItem::dissolve(bool canUndo)
{
    const QList<QGraphicsItem *> members = childItems();
    for (QGraphicsItem *member : members) {
        // The loop walks a copy of the list, because each call takes a child out of the group.
        removeFromGroup(member);
        member->setFlag(ItemIsSelectable, true);
        member->setFlag(ItemIsFocusable, true);
    }
    // Comes last, when the group is empty, so that the members do not go with it.
    remove(canUndo);
}

void VqGraphicsGroupContainerItem::deselectCurrentItem()
{
    if (!m_currentItem || !isMedia(m_currentItem))
        return;
    VqGraphicsItemDelegate *currentDelegate = delegateOf(m_currentItem);
    if (currentDelegate && currentDelegate->toolBarItem())
        currentDelegate->toolBarItem()->hide();
    m_currentItem->setSelected(false);
    m_currentItem = nullptr;
}

QGraphicsItem *VqGraphicsGroupContainerItem::currentItem() const
{
    return m_currentItem;
}

void VqGraphicsGroupContainerItem::setCurrentItem(QGraphicsItem *item)
{
    m_currentItem = item;
}

VqCoreGraphicsScene *VqGraphicsGroupContainerItem::coreScene() const
{
    return dynamic_cast<VqCoreGraphicsScene *>(scene());
}

VqGraphicsGroupContainerItem *VqGraphicsGroupContainerItem::containerOf(const QGraphicsItem *item)
{
    QGraphicsItem *parent = item->parentItem();
    // Looks one level up only: for a member of a group inside another group, the inner one is
    // returned.
    if (parent && parent->type() == VqItemType::GroupContainer)
        return static_cast<VqGraphicsGroupContainerItem *>(parent);
    return nullptr;
}

void VqGraphicsGroupContainerItem::setUuid(const QUuid &uuid)
{
    // The uuid is kept twice, in VqItem and in the item data that uuidFromData() reads, so both
    // have to be set together.
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqGraphicsGroupContainerItem *VqGraphicsGroupContainerItem::deepCopy()
{
    // Members join the copy while it is untransformed at the origin, so that
    // they keep their coordinates in the group; the placement follows.
    auto *copy = new VqGraphicsGroupContainerItem;
    copy->setUuid(uuid());
    const QList<QGraphicsItem *> members = childItems();
    for (QGraphicsItem *member : members) {
        // Members that are no VqItem are left out. Adding the copies also works out the new
        // group's flippable and rotatable state, which copyParametersTo() does not carry over.
        if (auto *boardItem = dynamic_cast<VqItem *>(member))
            copy->addToGroup(dynamic_cast<QGraphicsItem *>(boardItem->deepCopy()));
    }
    copyParametersTo(copy);
    return copy;
}

VqGraphicsGroupContainerItem *VqGraphicsGroupContainerItem::shallowCopy() const
{
    auto *copy = new VqGraphicsGroupContainerItem;
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsGroupContainerItem::copyParametersTo(VqItem *copy) const
{
    auto *group = dynamic_cast<VqGraphicsGroupContainerItem *>(copy);
    if (!group)
        return;
    copyPlacement(this, group, {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::StoredZValue});
}

void VqGraphicsGroupContainerItem::deleteSourceFile(const QString &documentFolder)
{
    // A group inside this one passes the call on to its own members. The page does not own
    // members, so deleting the group reaches their files only through here.
    const QList<QGraphicsItem *> members = childItems();
    for (QGraphicsItem *member : members) {
        if (auto *boardItem = dynamic_cast<VqGraphicsItem *>(member))
            boardItem->deleteSourceFile(documentFolder);
    }
}

QRectF VqGraphicsGroupContainerItem::boundingRect() const
{
    return m_itemsBoundingRect;
}

void VqGraphicsGroupContainerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                         QWidget *widget)
{
    delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsGroupContainerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (delegate()->mousePressEvent(event))
        return;
    QGraphicsItem::mousePressEvent(event);
    setSelected(true);
}

void VqGraphicsGroupContainerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate()->mouseMoveEvent(event))
        QGraphicsItem::mouseMoveEvent(event);
}

void VqGraphicsGroupContainerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsGroupContainerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The delegate may change the value, and what it returns is what Qt gets.
    const QVariant passed = delegate()->itemChange(change, value);
    const QList<QGraphicsItem *> members = childItems();
    // Runs on every kind of change, so that the members' handles follow when the group moves or
    // turns.
    for (QGraphicsItem *member : members) {
        const auto *boardItem = dynamic_cast<VqGraphicsItem *>(member);
        if (boardItem && boardItem->delegate())
            boardItem->delegate()->positionHandles();
    }
    // Sent before the selection changes, for selecting as well as deselecting, so either one stops
    // a current media member from being current.
    if (change == ItemSelectedChange)
        deselectCurrentItem();
    return QGraphicsItem::itemChange(change, passed);
}
