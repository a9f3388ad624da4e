#include "tools/VqGraphicsTriangle.h"

#include "scene/VqGraphicsItem.h"

#include <QPen>

VqGraphicsTriangle::VqGraphicsTriangle()
    : QGraphicsPolygonItem(QPolygonF({QPointF(0, 0), QPointF(0, 200), QPointF(400, 200)}))
{
    setPen(QPen(Qt::black, 1));
    setBrush(QColor(255, 255, 220, 200));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
}

VqGraphicsTriangle::~VqGraphicsTriangle() = default;

VqItem *VqGraphicsTriangle::deepCopy()
{
    auto *copy = new VqGraphicsTriangle;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsTriangle::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsTriangle *>(copy);
    if (!toolCopy)
        return;
    toolCopy->setPolygon(polygon());
    VqGraphicsItem::copyPlacement(this, toolCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}
