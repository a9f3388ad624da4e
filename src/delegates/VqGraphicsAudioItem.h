#pragma once
#include "delegates/VqGraphicsMediaItem.h"

/// An audio clip on a page: a thin bar showing only its controls, 320 x 26
/// when made, at least 150 x 26 through setMinimumSize().
class VqGraphicsAudioItem final : public VqGraphicsMediaItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsAudioItem)
public:
    VqGraphicsAudioItem(const QUrl &audioFileUrl, QGraphicsItem *parent);
    ~VqGraphicsAudioItem() override;

    MediaType mediaType() const override;
    int type() const override;
    /// A new audio item for the same file, with this uuid and these parameters.
    VqItem *deepCopy() override;
};
