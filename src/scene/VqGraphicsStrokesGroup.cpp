/*
 * Lets finished ink behave as one board item by forwarding work to its polygon children and to a
 * delegate. Colour changes and copying go through polygons(), which picks the polygons out of the
 * child items on each call, so there is no second list to maintain. Mouse events and item changes
 * are shared between the delegate and Qt's group class, in an order that differs from handler to
 * handler. The delegate must therefore be in place before anything triggers itemChange().
 */
#include "scene/VqGraphicsStrokesGroup.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsStroke.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QStyleOptionGraphicsItem>

VqGraphicsStrokesGroup::VqGraphicsStrokesGroup(QGraphicsItem *parent)
    : QGraphicsItemGroup(parent)
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    // Comes before the setFlag() calls: Qt reports flag changes through itemChange(), which
    // already uses the delegate.
    setDelegate(new VqGraphicsItemDelegate(this, nullptr,
                                           Flag::CommonFlags | Flag::RespectRatio | Flag::Rotatable
                                               | Flag::Flippable));
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setUuid(QUuid::createUuid());
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    setFlag(ItemSendsGeometryChanges, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
}

VqGraphicsStrokesGroup::~VqGraphicsStrokesGroup() = default;

void VqGraphicsStrokesGroup::setColor(const QColor &color, ColorRole role)
{
    const QList<VqGraphicsPolygonItem *> polygonItems = polygons();
    for (VqGraphicsPolygonItem *polygon : polygonItems) {
        switch (role) {
        case ColorRole::CurrentColor:
            polygon->setColor(color);
            break;
        case ColorRole::ColorOnLightBackground:
            polygon->setColorOnLightBackground(color);
            break;
        case ColorRole::ColorOnDarkBackground:
            polygon->setColorOnDarkBackground(color);
            break;
        }
    }
}

QColor VqGraphicsStrokesGroup::color(ColorRole role) const
{
    const QList<VqGraphicsPolygonItem *> polygonItems = polygons();
    if (polygonItems.isEmpty())
        return {};
    // Qt lists children in stacking order, so the topmost polygon speaks for the whole group, even
    // when the others have different colours.
    const VqGraphicsPolygonItem *last = polygonItems.last();
    switch (role) {
    case ColorRole::CurrentColor:
        return last->color();
    case ColorRole::ColorOnLightBackground:
        return last->colorOnLightBackground();
    case ColorRole::ColorOnDarkBackground:
        return last->colorOnDarkBackground();
    }
    return {};
}

QList<VqGraphicsPolygonItem *> VqGraphicsStrokesGroup::polygons() const
{
    QList<VqGraphicsPolygonItem *> result;
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children) {
        if (child->type() == VqItemType::Polygon)
            result.append(static_cast<VqGraphicsPolygonItem *>(child));
    }
    return result;
}

void VqGraphicsStrokesGroup::setUuid(const QUuid &uuid)
{
    // The uuid is held twice, in the item and in its data; setting both here keeps them equal.
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsStrokesGroup::deepCopy()
{
    // The copy stays untransformed at the origin while the polygon copies join
    // it, so that they keep exactly their local coordinates; it gets this
    // group's placement afterwards.
    auto *copy = new VqGraphicsStrokesGroup;
    QHash<VqGraphicsStroke *, VqGraphicsStroke *> strokeCopies;
    const QList<VqGraphicsPolygonItem *> polygonItems = polygons();
    for (VqGraphicsPolygonItem *polygon : polygonItems) {
        auto *polygonCopy = static_cast<VqGraphicsPolygonItem *>(polygon->deepCopy());
        copy->addToGroup(polygonCopy);
        polygonCopy->setStrokesGroup(copy);
        if (VqGraphicsStroke *stroke = polygon->stroke()) {
            // The lookup inserts a null entry for a stroke met for the first time, and the
            // reference fills it in place. If polygons A and B share one stroke and C has another,
            // two records are made, and the copies of A and B join the same one. A polygon without
            // a stroke gets a copy without one.
            VqGraphicsStroke *&strokeCopy = strokeCopies[stroke];
            if (!strokeCopy)
                strokeCopy = stroke->deepCopy();
            polygonCopy->setStroke(strokeCopy);
        }
    }
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsStrokesGroup::copyParametersTo(VqItem *copy) const
{
    // VqItem is not a graphics item itself, so this casts across to the object's other base and
    // gives null when there is none.
    auto *item = dynamic_cast<QGraphicsItem *>(copy);
    if (!item)
        return;
    copyPlacement(this, item,
                  {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                   VqItemDataKey::StoredZValue});
}

QPainterPath VqGraphicsStrokesGroup::shape() const
{
    QPainterPath path;
    // A selected group can be grabbed in the gaps between its strokes as well.
    if (isSelected()) {
        path.addRect(boundingRect());
        return path;
    }
    const QList<QGraphicsItem *> children = childItems();
    for (const QGraphicsItem *child : children)
        path.addPath(child->shape());
    return path;
}

void VqGraphicsStrokesGroup::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionGraphicsItem unselected(*option);
    // Qt's group would draw its own rectangle around a selected item. The delegate still gets the
    // untouched option, with the selected state in it.
    unselected.state &= ~QStyle::State_Selected;
    QGraphicsItemGroup::paint(painter, &unselected, widget);
    delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsStrokesGroup::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    delegate()->startUndoStep();
    QGraphicsItemGroup::mousePressEvent(event);
    // Accepted after the base class, which may ignore the press; an ignored press would cost the
    // group the moves and the release that follow.
    event->accept();
}

void VqGraphicsStrokesGroup::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Returns before the base class, which is what moves the item.
    if (isLocked(this))
        return;
    QGraphicsItemGroup::mouseMoveEvent(event);
    event->accept();
}

void VqGraphicsStrokesGroup::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    delegate()->mouseReleaseEvent(event);
    QGraphicsItemGroup::mouseReleaseEvent(event);
}

QVariant VqGraphicsStrokesGroup::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The delegate sees the change first, and the value it returns is the one passed on; for a
    // position change, that is where the item ends up.
    return QGraphicsItemGroup::itemChange(change, delegate()->itemChange(change, value));
}
