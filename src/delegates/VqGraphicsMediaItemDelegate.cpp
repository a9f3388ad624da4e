/*
 * Connects a media item's tool bar with its player. Clicks on the buttons go to the item, the
 * player's signals come back to the slots here, and those update the button pictures, the ticker
 * and the total time. The player can report before buildButtons() has run, so the slots check that
 * their control exists. Layout gives the media control whatever width the buttons leave. For items
 * that hide their tool bar, a timer takes it away some time after the last press.
 */
#include "delegates/VqGraphicsMediaItemDelegate.h"

#include "delegates/DelegateButton.h"
#include "delegates/DelegateMediaControl.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsToolBarItem.h"

#include <QTimer>

namespace {
const QString playImage = QStringLiteral(":/images/play.svg");
const QString pauseImage = QStringLiteral(":/images/pause.svg");
const QString stopImage = QStringLiteral(":/images/stop.svg");
const QString soundOnImage = QStringLiteral(":/images/soundOn.svg");
const QString soundOffImage = QStringLiteral(":/images/soundOff.svg");

using Flag = VqGraphicsItemDelegate::FeatureFlag;
} // namespace

VqGraphicsMediaItemDelegate::VqGraphicsMediaItemDelegate(VqGraphicsMediaItem *delegated, QObject *parent)
    : VqGraphicsItemDelegate(delegated, parent, Flag::CommonFlags | Flag::RespectRatio | Flag::HasToolBar)
{
    // Repeats the state the item already has in order to pass it to the audio output. This runs
    // inside the item's own constructor, so the pure virtual mediaType() cannot be called from
    // here.
    if (delegated->isMuted())
        delegated->setMute(true);
}

VqGraphicsMediaItemDelegate::~VqGraphicsMediaItemDelegate()
{
    // The timer is created without a parent, so nothing else would delete it.
    delete m_toolBarShowTimer;
    m_toolBarShowTimer = nullptr;
}

// Null when there is no media item behind the delegate; the methods here test for it before use.
VqGraphicsMediaItem *VqGraphicsMediaItemDelegate::delegatedMediaItem() const
{
    return dynamic_cast<VqGraphicsMediaItem *>(delegatedItem());
}

DelegateButton *VqGraphicsMediaItemDelegate::playPauseButton() const
{
    return m_playPauseButton;
}

DelegateButton *VqGraphicsMediaItemDelegate::stopButton() const
{
    return m_stopButton;
}

DelegateButton *VqGraphicsMediaItemDelegate::muteButton() const
{
    return m_muteButton;
}

DelegateMediaControl *VqGraphicsMediaItemDelegate::mediaControl() const
{
    return m_mediaControl;
}

QTimer *VqGraphicsMediaItemDelegate::toolBarShowTimer() const
{
    return m_toolBarShowTimer;
}

// Adds one spacing per button: three buttons of 20 with a spacing of 5 take 75. That covers the
// three gaps between the four elements of the bar, since the media control is not in this list.
int VqGraphicsMediaItemDelegate::controlsWidth() const
{
    const VqGraphicsToolBarItem *bar = toolBarItem();
    int width = 0;
    for (const DelegateButton *button : std::as_const(m_toolBarButtons))
        width = int(width + button->boundingRect().width() + (bar ? bar->elementSpacing() : 0));
    return width;
}

bool VqGraphicsMediaItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (VqGraphicsToolBarItem *bar = toolBarItem())
        bar->show();
    positionHandles();
    // Starting a running timer begins its interval again, so the bar stays for the full time after
    // the latest press.
    if (m_toolBarShowTimer)
        m_toolBarShowTimer->start();
    return VqGraphicsItemDelegate::mousePressEvent(event);
}

void VqGraphicsMediaItemDelegate::positionHandles()
{
    VqGraphicsItemDelegate::positionHandles();
    VqGraphicsMediaItem *media = delegatedMediaItem();
    VqGraphicsToolBarItem *bar = toolBarItem();
    // Until buildButtons() has made the media control there is no bar content to lay out, and the
    // base class's part is enough.
    if (!media || !bar || !m_mediaControl)
        return;
    const QRectF bounds = media->boundingRect();
    // Puts the bar inside the item along its bottom edge: an item 240 high with a bar of 40 gets
    // it at y 200.
    bar->setPos(0, bounds.height() - bar->rect().height());
    bar->setRect(QRectF(bar->rect().topLeft(), QSizeF(bounds.width(), bar->rect().height())));
    bar->show();
    QRectF controlRect = m_mediaControl->rect();
    // The control takes the rest of the row: an item 400 wide with 75 for the buttons leaves 325.
    // It has to be sized before arrangeItems() places the elements by their extents.
    controlRect.setSize(QSizeF(bounds.width() - controlsWidth(), bar->boundingRect().height()));
    m_mediaControl->setRect(controlRect);
    bar->arrangeItems();
    m_mediaControl->updateLayout();
    bar->show();
}

// Shows the bar and decides whether it will go away again. Without a timer it simply stays. With
// one, the countdown runs while the item plays or is paused, but not at the initial position and
// not when autoHide is false.
void VqGraphicsMediaItemDelegate::showToolBar(bool autoHide)
{
    if (VqGraphicsToolBarItem *bar = toolBarItem())
        bar->show();
    VqGraphicsMediaItem *media = delegatedMediaItem();
    if (!m_toolBarShowTimer || !media)
        return;
    if (media->isPlaying() || media->isPaused())
        m_toolBarShowTimer->start();
    else
        m_toolBarShowTimer->stop();
    if (media->mediaPosition() == media->initialPosition() || !autoHide)
        m_toolBarShowTimer->stop();
}

void VqGraphicsMediaItemDelegate::toggleMute()
{
    // Changes the picture only; the item's own state has been switched by then.
    if (VqGraphicsMediaItem *media = delegatedMediaItem(); media && m_muteButton)
        m_muteButton->setFileName(media->isMuted() ? soundOffImage : soundOnImage);
}

void VqGraphicsMediaItemDelegate::updateTicker(qint64 time)
{
    VqGraphicsMediaItem *media = delegatedMediaItem();
    // A stopped item is ignored, so late position reports do not move the ticker.
    if (!media || media->isStopped() || !m_mediaControl)
        return;
    // The total goes first so that the time is shown against the current length.
    m_mediaControl->totalTimeChanged(media->mediaDuration());
    m_mediaControl->updateTicker(time);
}

void VqGraphicsMediaItemDelegate::showHide(bool show)
{
    VqGraphicsItemDelegate::showHide(show);
}

void VqGraphicsMediaItemDelegate::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    VqGraphicsMediaItem *media = delegatedMediaItem();
    if (!media)
        return;
    if (status == QMediaPlayer::LoadedMedia && m_mediaControl)
        m_mediaControl->totalTimeChanged(media->mediaDuration());
    if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
        && media->mediaPosition() == media->initialPosition() && !media->isStopped() && media->isFirstLoad()) {
        // Puts a video's first frame on its surface.
        if (media->mediaType() == VqGraphicsMediaItem::MediaType::Video) {
            // Called on the item and not through togglePlayPause(), so a copy goes on reporting
            // its original's paused position and the page is not marked as modified.
            media->play();
            media->pause();
        }
        // Cleared for audio as well, so that a later buffered status does not run this step again.
        media->setFirstLoad(false);
    }
    if (status == QMediaPlayer::EndOfMedia) {
        // Lets the first-load step run again after the end, and the bar is left standing so that
        // the user can restart.
        media->setFirstLoad(true);
        showToolBar(false);
    }
    updatePlayPauseState();
}

// The item's togglePlayPause() depends on this rewind when it restarts at the end. Using
// setMediaPos() here would make a copy drop its original's position.
void VqGraphicsMediaItemDelegate::mediaStateChanged(QMediaPlayer::PlaybackState state)
{
    VqGraphicsMediaItem *media = delegatedMediaItem();
    // Back to the start through the player: a rewind, not a seek of the user's.
    if (media && state == QMediaPlayer::StoppedState)
        media->player()->setPosition(0);
    updatePlayPauseState();
}

void VqGraphicsMediaItemDelegate::remove(bool canUndo)
{
    // Stops playback before the item goes; an item brought back by undo therefore has no paused
    // position.
    if (VqGraphicsMediaItem *media = delegatedMediaItem())
        media->stop();
    VqGraphicsItemDelegate::remove(canUndo);
}

void VqGraphicsMediaItemDelegate::togglePlayPause()
{
    if (VqGraphicsMediaItem *media = delegatedMediaItem())
        media->togglePlayPause();
}

void VqGraphicsMediaItemDelegate::updatePlayPauseState()
{
    VqGraphicsMediaItem *media = delegatedMediaItem();
    // The picture shows what a click will do: pause while playing, play in the paused and stopped
    // states.
    if (media && m_playPauseButton)
        m_playPauseButton->setFileName(media->isPlaying() ? pauseImage : playImage);
}

void VqGraphicsMediaItemDelegate::totalTimeChanged(qint64 newTotalTime)
{
    if (m_mediaControl)
        m_mediaControl->totalTimeChanged(newTotalTime);
}

void VqGraphicsMediaItemDelegate::hideToolBar()
{
    if (VqGraphicsToolBarItem *bar = toolBarItem())
        bar->hide();
}

void VqGraphicsMediaItemDelegate::buildButtons()
{
    VqGraphicsMediaItem *media = delegatedMediaItem();
    VqGraphicsToolBarItem *bar = toolBarItem();
    // The play button doubles as the mark that the controls exist, so a second call adds nothing.
    if (m_playPauseButton || !media || !bar)
        return;
    m_playPauseButton = makeToolBarButton(playImage);
    connect(m_playPauseButton, &DelegateButton::clicked, this, &VqGraphicsMediaItemDelegate::togglePlayPause);
    m_stopButton = makeToolBarButton(stopImage);
    // Goes directly to the item; the play picture follows through the player's state signal.
    connect(m_stopButton, &DelegateButton::clicked, media, &VqGraphicsMediaItem::stop);

    m_mediaControl = new DelegateMediaControl(media, bar);
    m_mediaControl->setFlag(QGraphicsItem::ItemIsSelectable, true);
    VqGraphicsItem::assignZValue(m_mediaControl, media->zValue());

    m_muteButton = makeToolBarButton(media->isMuted() ? soundOffImage : soundOnImage);
    // The item's state first, so that the picture follows the new state.
    connect(m_muteButton, &DelegateButton::clicked, media, &VqGraphicsMediaItem::toggleMute);
    // Qt runs slots in the order they were connected, so this one already sees the switched state.
    connect(m_muteButton, &DelegateButton::clicked, this, &VqGraphicsMediaItemDelegate::toggleMute);

    // Holds the fixed-width buttons for controlsWidth(). The media control is left out because its
    // width is computed from that sum.
    m_toolBarButtons = {m_playPauseButton, m_stopButton, m_muteButton};
    bar->setItems({m_playPauseButton, m_stopButton, m_mediaControl, m_muteButton});
    bar->setVisibleOnBoard(true);
    bar->setShifting(false);

    // Made only for items that hide their bar; elsewhere the null timer is what keeps the bar up.
    if (media->autoHideToolBar() && !m_toolBarShowTimer) {
        m_toolBarShowTimer = new QTimer;
        m_toolBarShowTimer->setInterval(m_toolBarShowingInterval);
        connect(m_toolBarShowTimer, &QTimer::timeout, this, &VqGraphicsMediaItemDelegate::hideToolBar);
    }
    // Comes last because the layout needs the media control, the button list and the bar's items.
    positionHandles();
}

DelegateButton *VqGraphicsMediaItemDelegate::makeToolBarButton(const QString &fileName)
{
    return new DelegateButton(fileName, delegatedItem(), toolBarItem(), Qt::TitleBarArea);
}
