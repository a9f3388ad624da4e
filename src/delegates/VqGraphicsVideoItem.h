#pragma once
#include "delegates/VqGraphicsMediaItem.h"

/// A video item (shell; see VqGraphicsMediaItem).
class VqGraphicsVideoItem final : public VqGraphicsMediaItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsVideoItem)
public:
    VqGraphicsVideoItem(const QUrl &videoFileUrl, QGraphicsItem *parent);
    ~VqGraphicsVideoItem() override;

    int type() const override;
};
