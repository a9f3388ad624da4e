#include "tools/VqGraphicsCurtainItem.h"

#include <QBrush>
#include <QPen>

VqGraphicsCurtainItem::VqGraphicsCurtainItem(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsSelectable, true);
    setPen(Qt::NoPen);
    setBrush(Qt::black);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Curtain));
}

VqGraphicsCurtainItem::~VqGraphicsCurtainItem() = default;

VqItem *VqGraphicsCurtainItem::deepCopy()
{
    auto *copy = new VqGraphicsCurtainItem;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsCurtainItem::copyParametersTo(VqItem *copy) const
{
    auto *curtainCopy = dynamic_cast<VqGraphicsCurtainItem *>(copy);
    if (!curtainCopy)
        return;
    curtainCopy->setRect(rect());
    copyPlacement(this, curtainCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}

std::shared_ptr<VqGraphicsScene> VqGraphicsCurtainItem::sharedScene() const
{
    return sharedSceneOf(this);
}
