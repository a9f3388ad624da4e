#include "VqGraphicsToolBarItem.h"

#include "VqItemEnums.h"

VqGraphicsToolBarItem::VqGraphicsToolBarItem()
{
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
}

VqGraphicsToolBarItem::~VqGraphicsToolBarItem() = default;
