#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsItem>
#include <QRectF>

class VqCoreGraphicsScene;

/// A user group: board items that move, turn, lock and copy as one. Members
/// become child items (owned by the group, released from the page's owned
/// set) and lose their own selecting and moving. The group is flippable or
/// rotatable only while all members are, and locked as soon as one is.
/// One member at a time may be the current item (a text being edited, a video
/// playing) without breaking the group up. A new group is selectable and
/// movable, with a new uuid; its sharedScene() is always empty.
class VqGraphicsGroupContainerItem final : public QGraphicsItem, public VqItem, public VqGraphicsItem
{
public:
    explicit VqGraphicsGroupContainerItem(QGraphicsItem *parent = nullptr);
    ~VqGraphicsGroupContainerItem() override;

    int type() const override { return VqItemType::GroupContainer; }

    /// Merges item's flippable, rotatable and locked state into the group's,
    /// takes it from its scene (and out of the page's owned set) and makes it a
    /// child that keeps its place on the page. A null item or the group itself
    /// is refused with a warning.
    void addToGroup(QGraphicsItem *item);
    /// Gives a member back to the group's parent (or the page, which owns it
    /// again) at the same place on the page, movable again, and recomputes the
    /// group's state when the member was not both flippable and rotatable.
    void removeFromGroup(QGraphicsItem *item);
    /// removeFromGroup() with the page taking ownership back; the item's flags
    /// become exactly selectable and focusable. Null is ignored.
    void releaseItem(QGraphicsItem *item);
    /// Every member leaves (selectable and focusable added), then the group
    /// removes itself through its delegate (with an undo step when canUndo).
    void dissolve(bool canUndo);
    /// A current media, video or audio member is deselected and its tool bar
    /// hidden; any other current item stays.
    void deselectCurrentItem();
    QGraphicsItem *currentItem() const;
    void setCurrentItem(QGraphicsItem *item);
    /// The item's scene when it is a VqCoreGraphicsScene, else null.
    virtual VqCoreGraphicsScene *coreScene() const;
    /// The group container item is a member of; null when its parent is none.
    static VqGraphicsGroupContainerItem *containerOf(const QGraphicsItem *item);

    void setUuid(const QUuid &uuid) override;
    /// A new group with this uuid holding deep copies of the members that are
    /// VqItems; in no scene; the caller owns it.
    VqGraphicsGroupContainerItem *deepCopy() override;
    /// An empty group with this uuid and parameters (the page copy fills it).
    VqGraphicsGroupContainerItem *shallowCopy() const;
    /// Placement, flags, layer kind, lock and z values; only to a group container.
    void copyParametersTo(VqItem *copy) const override;
    /// Every member that is a VqGraphicsItem deletes its files.
    void deleteSourceFile(const QString &documentFolder) override;

    /// The union of the members' rectangles, in group coordinates.
    QRectF boundingRect() const override;
    /// Only the delegate's selection mark.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QRectF m_itemsBoundingRect;
    QGraphicsItem *m_currentItem = nullptr; // a member, not owned
};
