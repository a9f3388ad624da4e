#include "delegates/VqGraphicsVideoItem.h"

VqGraphicsVideoItem::VqGraphicsVideoItem(const QUrl &videoFileUrl, QGraphicsItem *parent)
    : VqGraphicsMediaItem(videoFileUrl, parent)
{
}

VqGraphicsVideoItem::~VqGraphicsVideoItem() = default;

int VqGraphicsVideoItem::type() const
{
    return VqItemType::Video;
}
