#include "VqSelectionFrame.h"

#include "VqItemEnums.h"

VqSelectionFrame::VqSelectionFrame()
{
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::SelectionFrame));
}

VqSelectionFrame::~VqSelectionFrame() = default;

int VqSelectionFrame::type() const
{
    return VqItemType::SelectionFrame;
}

void VqSelectionFrame::setEnclosedItems(const QList<QGraphicsItem *> &items)
{
    m_enclosedItems = items;
    QRectF enclosing;
    for (const QGraphicsItem *item : items)
        enclosing |= item->sceneBoundingRect();
    setRect(enclosing);
}

QList<QGraphicsItem *> VqSelectionFrame::enclosedItems() const
{
    return m_enclosedItems;
}
