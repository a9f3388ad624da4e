#include "VqGraphicsStrokesGroup.h"

#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsStroke.h"

#include "VqGraphicsItemDelegate.h"

#include <QStyleOptionGraphicsItem>

VqGraphicsStrokesGroup::VqGraphicsStrokesGroup(QGraphicsItem *parent)
    : QGraphicsItemGroup(parent)
{
    // to be implemented
}

VqGraphicsStrokesGroup::~VqGraphicsStrokesGroup() = default;

void VqGraphicsStrokesGroup::setColor(const QColor &color, ColorRole role)
{
    Q_UNUSED(color) // to be implemented
    Q_UNUSED(role)
}

QColor VqGraphicsStrokesGroup::color(ColorRole role) const
{
    Q_UNUSED(role) // to be implemented
    return {};
}

void VqGraphicsStrokesGroup::setUuid(const QUuid &uuid)
{
    Q_UNUSED(uuid) // to be implemented
}

VqItem *VqGraphicsStrokesGroup::deepCopy()
{
    return nullptr; // to be implemented
}

void VqGraphicsStrokesGroup::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy) // to be implemented
}

QPainterPath VqGraphicsStrokesGroup::shape() const
{
    return QGraphicsItemGroup::shape(); // to be implemented
}

void VqGraphicsStrokesGroup::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsItemGroup::paint(painter, option, widget); // to be implemented
}

void VqGraphicsStrokesGroup::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItemGroup::mousePressEvent(event); // to be implemented
}

void VqGraphicsStrokesGroup::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItemGroup::mouseMoveEvent(event); // to be implemented
}

void VqGraphicsStrokesGroup::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItemGroup::mouseReleaseEvent(event); // to be implemented
}

QVariant VqGraphicsStrokesGroup::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return QGraphicsItemGroup::itemChange(change, value); // to be implemented
}
