#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsRectItem>
#include <QObject>
#include <QUrl>

/// An audio or video item playing one media file. This shell carries what the
/// page model relies on (type numbers, creation by URL, source URL, play
/// state, size, delegate with its tool bar); playback is not built yet.
class VqGraphicsMediaItem : public QObject,
                            public VqItem,
                            public VqGraphicsItem,
                            public QGraphicsRectItem,
                            public VqResizableGraphicsItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsMediaItem)
public:
    ~VqGraphicsMediaItem() override;

    /// A new video item when the URL's path contains "videos", an audio item
    /// when it contains "audios", else null. Neither placed nor added.
    static VqGraphicsMediaItem *createMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent);

    int type() const override;
    QUrl mediaFileUrl() const;
    /// Also the file the item plays.
    void setSourceUrl(const QUrl &url) override;
    bool isPlaying() const;

    void setUuid(const QUuid &uuid) override;
    /// A new item of the same class for the same file, with this uuid.
    VqItem *deepCopy() override;
    /// Placement, size, layer kind, lock and z value; only to a media item.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    using VqResizableGraphicsItem::resize;
    void resize(qreal width, qreal height) override;
    QSizeF size() const override;

public Q_SLOTS:
    void play();
    /// Pauses the item when the board shows another page.
    void activeSceneChanged();

protected:
    VqGraphicsMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent);
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QUrl m_mediaFileUrl;
    bool m_playing = false;
};
