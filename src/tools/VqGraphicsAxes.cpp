#include "tools/VqGraphicsAxes.h"

#include "scene/VqGraphicsItem.h"

#include <QPen>

VqGraphicsAxes::VqGraphicsAxes()
    : QGraphicsPolygonItem(QPolygonF({QPointF(-200, 0), QPointF(200, 0), QPointF(0, 0), QPointF(0, -150),
                                      QPointF(0, 150), QPointF(0, 0)}))
{
    setPen(QPen(Qt::black, 2));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
}

VqGraphicsAxes::~VqGraphicsAxes() = default;

VqItem *VqGraphicsAxes::deepCopy()
{
    auto *copy = new VqGraphicsAxes;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsAxes::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsAxes *>(copy);
    if (!toolCopy)
        return;
    toolCopy->setPolygon(polygon());
    VqGraphicsItem::copyPlacement(this, toolCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}
