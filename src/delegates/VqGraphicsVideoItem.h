#pragma once
#include "delegates/VqGraphicsMediaItem.h"

#include <QSizeF>

class QGraphicsVideoItem;

/// A video clip on a page: the media item with a video surface that takes the
/// clip's native size, at least 320 x 240. A black panel with a white outline
/// covers the surface while there is no picture to show.
class VqGraphicsVideoItem final : public VqGraphicsMediaItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsVideoItem)
public:
    VqGraphicsVideoItem(const QUrl &videoFileUrl, QGraphicsItem *parent);
    ~VqGraphicsVideoItem() override;

    MediaType mediaType() const override;
    int type() const override;
    /// The size raised to the minimum size; the video surface follows.
    void setSize(int width, int height) override;
    /// A new video item for the same file, with this uuid and these parameters.
    VqItem *deepCopy() override;
    QGraphicsVideoItem *videoSurface() const;
    bool isPlaceholderVisible() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public Q_SLOTS:
    void videoSizeChanged(const QSizeF &newSize);
    void hasVideoChanged(bool hasVideo);
    void mediaStateChanged(QMediaPlayer::PlaybackState state);
    void activeSceneChanged() override;

protected Q_SLOTS:
    void mediaError(QMediaPlayer::Error errorCode) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void setPlaceholderVisible(bool visible);

    QGraphicsVideoItem *m_videoItem = nullptr; // child item
    bool m_placeholderVisible = false;
};
