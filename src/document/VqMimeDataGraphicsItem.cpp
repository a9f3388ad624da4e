/*
 * Passes item pointers along inside a mime object; the list is copied, the items themselves are
 * not.
 */
#include "document/VqMimeDataGraphicsItem.h"

const QString VqMimeDataGraphicsItem::mimeType = QStringLiteral("application/vnd.kestrix-orbelle-page-item");

VqMimeDataGraphicsItem::VqMimeDataGraphicsItem(const QList<VqItem *> &items)
    : m_items(items)
{
}

VqMimeDataGraphicsItem::~VqMimeDataGraphicsItem() = default;

QList<VqItem *> VqMimeDataGraphicsItem::items() const
{
    return m_items;
}
