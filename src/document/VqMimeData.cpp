#include "document/VqMimeData.h"

#include "app/VqApplication.h"

#include <QByteArray>

VqMimeData::VqMimeData(const QList<VqMimeDataItem> &items)
    : m_items(items)
{
    setData(VqApplication::mimeTypePage, QByteArray());
}

VqMimeData::~VqMimeData() = default;

QList<VqMimeDataItem> VqMimeData::items() const
{
    return m_items;
}
