#pragma once
#include "delegates/VqGraphicsMediaItem.h"

/// An audio item (shell; see VqGraphicsMediaItem).
class VqGraphicsAudioItem final : public VqGraphicsMediaItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsAudioItem)
public:
    VqGraphicsAudioItem(const QUrl &audioFileUrl, QGraphicsItem *parent);
    ~VqGraphicsAudioItem() override;

    int type() const override;
};
