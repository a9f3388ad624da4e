#include "document/VqMimeDataGraphicsItem.h"

VqMimeDataGraphicsItem::VqMimeDataGraphicsItem(const QList<VqItem *> &items)
    : m_items(items)
{
}

VqMimeDataGraphicsItem::~VqMimeDataGraphicsItem() = default;

QList<VqItem *> VqMimeDataGraphicsItem::items() const
{
    return m_items;
}
