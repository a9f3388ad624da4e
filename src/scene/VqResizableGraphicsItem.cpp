#include "VqResizableGraphicsItem.h"

VqResizableGraphicsItem::~VqResizableGraphicsItem() = default;

void VqResizableGraphicsItem::resize(const QSizeF &size)
{
    Q_UNUSED(size) // to be implemented
}
