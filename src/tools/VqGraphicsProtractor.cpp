#include "tools/VqGraphicsProtractor.h"

#include "scene/VqGraphicsItem.h"

#include <QPen>

VqGraphicsProtractor::VqGraphicsProtractor()
    : QGraphicsEllipseItem(-150, -150, 300, 300)
{
    setStartAngle(0);
    setSpanAngle(180 * 16);
    setPen(QPen(Qt::black, 1));
    setBrush(QColor(255, 255, 220, 200));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
}

VqGraphicsProtractor::~VqGraphicsProtractor() = default;

VqItem *VqGraphicsProtractor::deepCopy()
{
    auto *copy = new VqGraphicsProtractor;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsProtractor::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsProtractor *>(copy);
    if (!toolCopy)
        return;
    toolCopy->setRect(rect());
    toolCopy->setStartAngle(startAngle());
    toolCopy->setSpanAngle(spanAngle());
    VqGraphicsItem::copyPlacement(this, toolCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}
