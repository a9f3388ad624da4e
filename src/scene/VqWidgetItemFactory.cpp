#include "scene/VqWidgetItemFactory.h"

#include <QUrl>

namespace {
VqWidgetItemFactory *s_factory = nullptr;
} // namespace

VqWidgetItemFactory::~VqWidgetItemFactory()
{
    unset(this);
}

VqWidgetItemFactory &VqWidgetItemFactory::current()
{
    static VqWidgetItemFactory withoutWidgets;
    return s_factory ? *s_factory : withoutWidgets;
}

void VqWidgetItemFactory::set(VqWidgetItemFactory *factory)
{
    s_factory = factory;
}

void VqWidgetItemFactory::unset(const VqWidgetItemFactory *factory)
{
    if (s_factory == factory)
        s_factory = nullptr;
}

VqAbstractWidgetItem *VqWidgetItemFactory::createWidgetItem(VqAbstractWidgetItem::WidgetType, const QUrl &) const
{
    return nullptr;
}
