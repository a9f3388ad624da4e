/*
 * The base factory ignores its arguments and makes no item.
 */
#include "scene/VqWidgetItemFactory.h"

#include <QUrl>

VqWidgetItemFactory::~VqWidgetItemFactory() = default;

VqAbstractWidgetItem *VqWidgetItemFactory::createWidgetItem(VqAbstractWidgetItem::WidgetType, const QUrl &) const
{
    return nullptr;
}
