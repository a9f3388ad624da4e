#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsRectItem>
#include <QMediaPlayer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QAudioOutput;
class VqGraphicsMediaItemDelegate;

/// An audio or video item: a rectangle that owns a player for one media file.
/// Holds what both kinds share (player, play, pause and stop, mute, errors,
/// page changes, selection, copies, deletion of the file); its controls are
/// those of its VqGraphicsMediaItemDelegate.
///
/// The player gets an audio output only when the system has an audio device
/// (a player with an output and no device fails when it plays); the item keeps
/// its mute state either way and gives it to the output when there is one.
class VqGraphicsMediaItem : public QObject,
                            public VqItem,
                            public VqGraphicsItem,
                            public QGraphicsRectItem,
                            public VqResizableGraphicsItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsMediaItem)
public:
    enum class MediaType { Video = 0, Audio = 1 };

    ~VqGraphicsMediaItem() override;

    /// A new video or audio item by the type of the file's extension; a type
    /// the program does not know goes by the folder the file lies in
    /// ("videos" or "audios", any case). Null for anything else. Neither
    /// placed nor added.
    static VqGraphicsMediaItem *createMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent);

    virtual MediaType mediaType() const = 0;
    virtual QUrl mediaFileUrl() const;
    /// Stores the URL only; the player is not touched.
    virtual void setMediaFileUrl(const QUrl &url);
    virtual void setSize(int width, int height);
    void setMinimumSize(const QSize &size);

    qint64 mediaDuration() const;
    qint64 mediaPosition() const;
    QMediaPlayer::PlaybackState playbackState() const;
    bool isMediaSeekable() const;
    /// Moves the player to positionMs: a seek of the user's (a copy then gives its own position).
    void setMediaPos(qint64 positionMs);
    bool isMuted() const;
    bool isStopped() const;
    bool isFirstLoad() const;
    void setFirstLoad(bool firstLoad);
    /// The position a page file gave (ms); the player is not moved to it.
    qint64 initialPosition() const;
    void setInitialPosition(qint64 positionMs);
    /// The position a page file keeps (ms): the player's while it is paused
    /// before the end, none otherwise. A copy gives its original's as it was
    /// at copying until the copy's own controls play, stop or move it: a page
    /// written from a copy keeps what the page itself would.
    std::optional<qint64> pausedPosition() const;
    bool autoHideToolBar() const;
    bool isPlaying() const;
    bool isPaused() const;
    /// Whether the player has an audio output (the system has an audio device).
    bool hasAudioOutput() const;
    QMediaPlayer *player() const;
    VqGraphicsMediaItemDelegate *mediaDelegate() const;

    /// Pauses the item whenever the board shows another page (nothing without
    /// a board); every creator of a media item calls it.
    void followActivePage();
    /// Selects the item with its controls; the frame resizes an audio item
    /// horizontally only.
    void setSelected(bool selected);

    int type() const override;
    /// The VqItem one.
    void setSourceUrl(const QUrl &url) override;
    void setUuid(const QUuid &uuid) override;
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
    /// Deletes the media file when it lies in the "audios" or "videos" folder
    /// of documentFolder (the folder of the item's own page's document);
    /// anything else is refused with a warning.
    void deleteSourceFile(const QString &documentFolder) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    using VqResizableGraphicsItem::resize;
    /// setSize() with both values truncated, each kept within
    /// VqAbstractDrawRuler::maximumExtent with a warning; a side that is no
    /// number stays as it is.
    void resize(qreal width, qreal height) override;
    QSizeF size() const override;

    /// The mute state the next new media item starts with.
    static bool lastMuteState();

public Q_SLOTS:
    void toggleMute();
    void setMute(bool bMute);
    /// Pauses the item when the board shows another page than the item's.
    virtual void activeSceneChanged();
    /// Off the display screen the item is muted; back on it, unmuted unless
    /// the user muted it.
    void showOnDisplayChanged(bool shown);
    virtual void play();
    virtual void pause();
    virtual void stop();
    virtual void togglePlayPause();

protected Q_SLOTS:
    virtual void mediaError(QMediaPlayer::Error errorCode);

protected:
    VqGraphicsMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent);
    /// The part of deepCopy() the subclasses share: copy of this class's kind
    /// (made by the subclass) with this uuid and these parameters.
    VqItem *completeCopy(VqGraphicsMediaItem *copy) const;
    void setAutoHideToolBar(bool autoHide);
    QSize minimumSize() const;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

    QString m_errorMessage;

private:
    void applyMuteToOutput();
    /// The player's source: the local file of the media URL, relative to the
    /// page's document when it starts with "audios/" or "videos/".
    void reloadSource();

    QMediaPlayer *m_player;                 // child object
    QAudioOutput *m_audioOutput = nullptr;  // child object; null without audio device
    QSize m_minimumSize;
    bool m_muted;
    bool m_mutedByUserAction;
    bool m_stopped = false;
    bool m_firstLoad = true;
    QUrl m_mediaFileUrl;
    bool m_autoHideToolBar = false;
    qint64 m_initialPosition = 0;
    bool m_givesOriginalPosition = false;  // a copy whose own controls have not been used
    std::optional<qint64> m_originalPausedPosition;

    static bool s_lastMuteState;
};
