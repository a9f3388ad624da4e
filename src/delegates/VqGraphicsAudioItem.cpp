#include "delegates/VqGraphicsAudioItem.h"

VqGraphicsAudioItem::VqGraphicsAudioItem(const QUrl &audioFileUrl, QGraphicsItem *parent)
    : VqGraphicsMediaItem(audioFileUrl, parent)
{
}

VqGraphicsAudioItem::~VqGraphicsAudioItem() = default;

int VqGraphicsAudioItem::type() const
{
    return VqItemType::Audio;
}
