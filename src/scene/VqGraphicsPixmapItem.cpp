#include "VqGraphicsPixmapItem.h"

#include "VqItemFiles.h"

#include "VqGraphicsItemDelegate.h"

#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

VqGraphicsPixmapItem::VqGraphicsPixmapItem(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
    // to be implemented
}

VqGraphicsPixmapItem::~VqGraphicsPixmapItem() = default;

void VqGraphicsPixmapItem::setUuid(const QUuid &uuid)
{
    Q_UNUSED(uuid) // to be implemented
}

VqItem *VqGraphicsPixmapItem::deepCopy()
{
    return nullptr; // to be implemented
}

void VqGraphicsPixmapItem::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy) // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqGraphicsPixmapItem::sharedScene() const
{
    return {}; // to be implemented
}

void VqGraphicsPixmapItem::deleteSourceFile(const QString &documentFolder)
{
    Q_UNUSED(documentFolder) // to be implemented
}

void VqGraphicsPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsPixmapItem::paint(painter, option, widget); // to be implemented
}

void VqGraphicsPixmapItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mousePressEvent(event); // to be implemented
}

void VqGraphicsPixmapItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event); // to be implemented
}

void VqGraphicsPixmapItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mouseReleaseEvent(event); // to be implemented
}

QVariant VqGraphicsPixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return QGraphicsPixmapItem::itemChange(change, value); // to be implemented
}
