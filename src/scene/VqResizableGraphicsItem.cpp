/*
 * Forwards a QSizeF to the two-number resize(), which derived items implement.
 */
#include "scene/VqResizableGraphicsItem.h"

VqResizableGraphicsItem::~VqResizableGraphicsItem() = default;

void VqResizableGraphicsItem::resize(const QSizeF &size)
{
    resize(size.width(), size.height());
}
