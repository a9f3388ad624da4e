#include "tools/VqGraphicsRuler.h"

#include "scene/VqGraphicsItem.h"

#include <QPen>

VqGraphicsRuler::VqGraphicsRuler()
    : QGraphicsRectItem(0, 0, 800, 70)
{
    setPen(QPen(Qt::black, 1));
    setBrush(QColor(255, 255, 220, 200));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
}

VqGraphicsRuler::~VqGraphicsRuler() = default;

VqItem *VqGraphicsRuler::deepCopy()
{
    auto *copy = new VqGraphicsRuler;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsRuler::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsRuler *>(copy);
    if (!toolCopy)
        return;
    toolCopy->setRect(rect());
    VqGraphicsItem::copyPlacement(this, toolCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}
