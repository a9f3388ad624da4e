#include "tools/VqGraphicsCompass.h"

#include "scene/VqGraphicsItem.h"

#include <QPen>

VqGraphicsCompass::VqGraphicsCompass()
    : QGraphicsRectItem(0, 0, 300, 36)
{
    setPen(QPen(Qt::black, 1));
    setBrush(QColor(200, 200, 200, 200));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
}

VqGraphicsCompass::~VqGraphicsCompass() = default;

VqItem *VqGraphicsCompass::deepCopy()
{
    auto *copy = new VqGraphicsCompass;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsCompass::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsCompass *>(copy);
    if (!toolCopy)
        return;
    toolCopy->setRect(rect());
    VqGraphicsItem::copyPlacement(this, toolCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}
