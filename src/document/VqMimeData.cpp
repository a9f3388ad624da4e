/*
 * Carries dragged pages as a list of C++ values beside an empty marker format.
 */
#include "document/VqMimeData.h"

#include <QByteArray>

const QString VqMimeData::mimeType = QStringLiteral("application/vnd.kestrix-orbelle-page");

VqMimeData::VqMimeData(const QList<VqMimeDataItem> &items)
    : m_items(items)
{
    // Without this entry hasFormat(mimeType) would be false.
    setData(mimeType, QByteArray());
}

VqMimeData::~VqMimeData() = default;

QList<VqMimeDataItem> VqMimeData::items() const
{
    return m_items;
}
