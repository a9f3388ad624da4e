#include "widgets/VqGraphicsAppleWidgetItem.h"

VqGraphicsAppleWidgetItem::VqGraphicsAppleWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent)
    : VqGraphicsWidgetItem(widgetUrl, parent)
{
}

VqGraphicsAppleWidgetItem::~VqGraphicsAppleWidgetItem() = default;

VqGraphicsWidgetItem *VqGraphicsAppleWidgetItem::createCopy() const
{
    return new VqGraphicsAppleWidgetItem(widgetUrl());
}
