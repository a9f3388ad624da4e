#pragma once
#include "delegates/VqGraphicsItemDelegate.h"

#include <QList>
#include <QMediaPlayer>

class DelegateButton;
class DelegateMediaControl;
class QTimer;
class VqGraphicsMediaItem;

/// The delegate of audio and video items: the general controls plus a media
/// tool bar along the item's bottom edge (play/pause, stop, the seek bar with
/// its time display, mute) that stays visible when the item is not selected.
/// A video's tool bar hides itself every 5000 ms while the clip plays or is
/// paused after a press or hover. Turns the player's signals into the state of
/// the controls.
class VqGraphicsMediaItemDelegate : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsMediaItemDelegate)
public:
    /// Mutes the item's output from the start when the item starts muted.
    VqGraphicsMediaItemDelegate(VqGraphicsMediaItem *delegated, QObject *parent);
    ~VqGraphicsMediaItemDelegate() override;

    /// The delegated item as a media item.
    VqGraphicsMediaItem *delegatedMediaItem() const;
    DelegateButton *playPauseButton() const;
    DelegateButton *stopButton() const;
    DelegateButton *muteButton() const;
    DelegateMediaControl *mediaControl() const;
    /// Null for items that do not hide their tool bar (audio) and before the buttons exist.
    QTimer *toolBarShowTimer() const;
    /// The width the three buttons and their spacings take from the item.
    int controlsWidth() const;

    bool mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// The base's, then the tool bar across the item's bottom edge, the seek
    /// bar taking what the buttons leave.
    void positionHandles() override;
    void showToolBar(bool autoHide) override;
    using VqGraphicsItemDelegate::remove;

public Q_SLOTS:
    /// The mute button's picture follows the item's mute state.
    void toggleMute();
    void updateTicker(qint64 time);
    void totalTimeChanged(qint64 newTotalTime);
    void showHide(bool show) override;
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void mediaStateChanged(QMediaPlayer::PlaybackState state);
    /// Stops the clip, then removes the item.
    void remove(bool canUndo) override;

protected Q_SLOTS:
    void togglePlayPause();
    void updatePlayPauseState();
    void hideToolBar();

protected:
    void buildButtons() override;

private:
    DelegateButton *makeToolBarButton(const QString &fileName);

    DelegateButton *m_playPauseButton = nullptr;   // child items of the tool bar
    DelegateButton *m_stopButton = nullptr;
    DelegateButton *m_muteButton = nullptr;
    DelegateMediaControl *m_mediaControl = nullptr;
    QList<DelegateButton *> m_toolBarButtons;
    QTimer *m_toolBarShowTimer = nullptr;          // owned
    int m_toolBarShowingInterval = 5000;
};
