#include "VqGraphicsItem.h"

#include "VqItemEnums.h"

#include "VqGraphicsItemDelegate.h"

VqGraphicsItem::VqGraphicsItem() = default;

VqGraphicsItem::~VqGraphicsItem() = default; // to be implemented

void VqGraphicsItem::deleteSourceFile(const QString &documentFolder)
{
    Q_UNUSED(documentFolder) // to be implemented
}

void VqGraphicsItem::setDelegate(VqGraphicsItemDelegate *delegate)
{
    Q_UNUSED(delegate) // to be implemented
}

VqGraphicsItemDelegate *VqGraphicsItem::delegate() const
{
    return m_delegate; // to be implemented
}

void VqGraphicsItem::remove(bool canUndo)
{
    Q_UNUSED(canUndo) // to be implemented
}

void VqGraphicsItem::assignZValue(QGraphicsItem *item, qreal z)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(z)
}

bool VqGraphicsItem::isRotatable(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return false;
}

bool VqGraphicsItem::isFlippable(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return false;
}

bool VqGraphicsItem::isLocked(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return false;
}

bool VqGraphicsItem::isHiddenOnDisplay(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return false;
}

QUuid VqGraphicsItem::uuidFromData(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return {};
}

VqGraphicsItemDelegate *VqGraphicsItem::delegateOf(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return nullptr;
}
