#include "widgets/VqGraphicsW3CWidgetItem.h"

VqGraphicsW3CWidgetItem::VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent)
    : VqGraphicsWidgetItem(widgetUrl, parent)
{
}

VqGraphicsW3CWidgetItem::~VqGraphicsW3CWidgetItem() = default;

VqGraphicsWidgetItem *VqGraphicsW3CWidgetItem::createCopy() const
{
    return new VqGraphicsW3CWidgetItem(sourceUrl());
}
