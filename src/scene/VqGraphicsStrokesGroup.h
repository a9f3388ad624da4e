#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QColor>
#include <QGraphicsItemGroup>

class VqGraphicsPolygonItem;

/// Finished ink: the polygons of one or more strokes as the children of one
/// selectable, movable board item. Polygons join with addToGroup() plus
/// VqGraphicsPolygonItem::setStrokesGroup(), done by the group's creators.
/// Deleting the group deletes its polygons.
class VqGraphicsStrokesGroup final : public QGraphicsItemGroup, public VqItem, public VqGraphicsItem
{
public:
    /// Which colour of the polygons an operation reads or writes.
    enum class ColorRole { CurrentColor = 0, ColorOnLightBackground = 1, ColorOnDarkBackground = 2 };

    explicit VqGraphicsStrokesGroup(QGraphicsItem *parent = nullptr);
    ~VqGraphicsStrokesGroup() override;

    int type() const override { return VqItemType::StrokesGroup; }

    /// Sets the role's colour on every polygon child; another role changes nothing.
    void setColor(const QColor &color, ColorRole role);
    /// The role's colour of the last polygon child; invalid without polygon.
    QColor color(ColorRole role) const;

    void setUuid(const QUuid &uuid) override;
    /// The polygon items among the group's children, in child order.
    QList<VqGraphicsPolygonItem *> polygons() const;
    /// A new group (own uuid) with copies of the polygons, at the same place;
    /// the copies of one stroke's polygons share one new stroke record. This
    /// group is unchanged afterwards.
    VqItem *deepCopy() override;
    /// Placement, flags, item data and z values, to any graphics item.
    void copyParametersTo(VqItem *copy) const override;

    /// Selected: its bounding rectangle; otherwise the union of the children's shapes.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// A locked group does not move.
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};
