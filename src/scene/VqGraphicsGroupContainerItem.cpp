#include "VqGraphicsGroupContainerItem.h"

#include "VqCoreGraphicsScene.h"
#include "VqGraphicsScene.h"

#include "VqGraphicsGroupContainerItemDelegate.h"
#include "VqGraphicsToolBarItem.h"

#include "VqLog.h"

VqGraphicsGroupContainerItem::VqGraphicsGroupContainerItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    // to be implemented
}

VqGraphicsGroupContainerItem::~VqGraphicsGroupContainerItem() = default;

void VqGraphicsGroupContainerItem::addToGroup(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsGroupContainerItem::removeFromGroup(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsGroupContainerItem::releaseItem(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsGroupContainerItem::dissolve(bool canUndo)
{
    Q_UNUSED(canUndo) // to be implemented
}

void VqGraphicsGroupContainerItem::deselectCurrentItem()
{
    // to be implemented
}

QGraphicsItem *VqGraphicsGroupContainerItem::currentItem() const
{
    return m_currentItem; // to be implemented
}

void VqGraphicsGroupContainerItem::setCurrentItem(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

VqCoreGraphicsScene *VqGraphicsGroupContainerItem::coreScene() const
{
    return nullptr; // to be implemented
}

void VqGraphicsGroupContainerItem::setUuid(const QUuid &uuid)
{
    Q_UNUSED(uuid) // to be implemented
}

VqGraphicsGroupContainerItem *VqGraphicsGroupContainerItem::deepCopy()
{
    return nullptr; // to be implemented
}

VqGraphicsGroupContainerItem *VqGraphicsGroupContainerItem::shallowCopy() const
{
    return nullptr; // to be implemented
}

void VqGraphicsGroupContainerItem::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy) // to be implemented
}

void VqGraphicsGroupContainerItem::deleteSourceFile(const QString &documentFolder)
{
    Q_UNUSED(documentFolder) // to be implemented
}

QRectF VqGraphicsGroupContainerItem::boundingRect() const
{
    return m_itemsBoundingRect; // to be implemented
}

void VqGraphicsGroupContainerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                         QWidget *widget)
{
    Q_UNUSED(painter) // to be implemented
    Q_UNUSED(option)
    Q_UNUSED(widget)
}

void VqGraphicsGroupContainerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event); // to be implemented
}

void VqGraphicsGroupContainerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseMoveEvent(event); // to be implemented
}

void VqGraphicsGroupContainerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event); // to be implemented
}

QVariant VqGraphicsGroupContainerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return QGraphicsItem::itemChange(change, value); // to be implemented
}
