/*
 * Turns off the outline, so that nothing is painted beyond the given rectangle.
 */
#include "scene/VqPdfPageStandIn.h"

#include "scene/VqItemEnums.h"

#include <QPen>

VqPdfPageStandIn::VqPdfPageStandIn(const QRectF &rect)
    : QGraphicsRectItem(rect)
{
    setPen(Qt::NoPen);
}

int VqPdfPageStandIn::type() const
{
    return VqItemType::PDF;
}
