#pragma once
#include "scene/VqWidgetItemFactory.h"

/// Makes VqGraphicsW3CWidgetItem and VqGraphicsAppleWidgetItem for the page model.
class VqGraphicsWidgetItemFactory final : public VqWidgetItemFactory
{
public:
    VqAbstractWidgetItem *createWidgetItem(VqAbstractWidgetItem::WidgetType kind,
                                           const QUrl &packageUrl) const override;
};
