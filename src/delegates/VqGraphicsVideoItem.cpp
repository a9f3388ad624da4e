/*
 * Shows a video clip by joining a media player to a child surface and a black panel that the item
 * draws itself. Player signals drive both: a new native size resizes the item, while picture,
 * state and error changes switch the panel. The panel is just this rectangle's pen and brush, made
 * transparent to hide it.
 */
#include "delegates/VqGraphicsVideoItem.h"

#include "delegates/VqGraphicsMediaItemDelegate.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsVideoItem>
#include <QPen>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

VqGraphicsVideoItem::VqGraphicsVideoItem(const QUrl &videoFileUrl, QGraphicsItem *parent)
    : VqGraphicsMediaItem(videoFileUrl, parent)
{
    setAutoHideToolBar(true);
    setPlaceholderVisible(true);
    delegate()->createControls();
    m_videoItem = new QGraphicsVideoItem(this);
    m_videoItem->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    // The surface is drawn before its parent, so the parent's black brush covers it and a
    // transparent one lets the picture through.
    m_videoItem->setFlag(ItemStacksBehindParent, true);
    player()->setVideoOutput(m_videoItem);
    // The minimum comes first because setSize() raises its arguments to it.
    setMinimumSize(QSize(320, 240));
    setSize(320, 240);

    connect(m_videoItem, &QGraphicsVideoItem::nativeSizeChanged, this, &VqGraphicsVideoItem::videoSizeChanged);
    connect(player(), &QMediaPlayer::hasVideoChanged, this, &VqGraphicsVideoItem::hasVideoChanged);
    connect(player(), &QMediaPlayer::playbackStateChanged, this, &VqGraphicsVideoItem::mediaStateChanged);
    connect(player(), &QMediaPlayer::errorOccurred, this, &VqGraphicsVideoItem::mediaError);
    setAcceptHoverEvents(true);
    update();
}

VqGraphicsVideoItem::~VqGraphicsVideoItem()
{
    // The surface goes with the child items, before the player.
    player()->setVideoOutput(nullptr);
}

VqGraphicsMediaItem::MediaType VqGraphicsVideoItem::mediaType() const
{
    return MediaType::Video;
}

int VqGraphicsVideoItem::type() const
{
    return VqItemType::Video;
}

void VqGraphicsVideoItem::setSize(int width, int height)
{
    // The minimum size is invalid (-1 x -1) until set, which raises nothing.
    const int w = qMax(width, minimumSize().width());
    // Each side is raised by itself: with the 320 x 240 minimum, a 160 x 300 clip becomes 320 x
    // 300.
    const int h = qMax(height, minimumSize().height());
    if (m_videoItem)
        m_videoItem->setSize(QSizeF(w, h));
    VqGraphicsMediaItem::setSize(w, h);
}

VqItem *VqGraphicsVideoItem::deepCopy()
{
    return completeCopy(new VqGraphicsVideoItem(mediaFileUrl(), parentItem()));
}

QGraphicsVideoItem *VqGraphicsVideoItem::videoSurface() const
{
    return m_videoItem;
}

bool VqGraphicsVideoItem::isPlaceholderVisible() const
{
    return m_placeholderVisible;
}

void VqGraphicsVideoItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // QGraphicsRectItem draws a dashed outline around a selected item, so it gets a copy of the
    // option without that state; the media item's painting still receives the original.
    QStyleOptionGraphicsItem unselected(*option);
    unselected.state &= ~QStyle::State_Selected;
    QGraphicsRectItem::paint(painter, &unselected, widget);
    VqGraphicsMediaItem::paint(painter, option, widget);
}

void VqGraphicsVideoItem::videoSizeChanged(const QSizeF &newSize)
{
    // At 0 x 0 there is no size to take over, so the item keeps its own and the tool bar is
    // hidden. Fractions of other sizes are cut off.
    if (newSize != QSizeF(0, 0))
        setSize(int(newSize.width()), int(newSize.height()));
    else
        mediaDelegate()->showToolBar(false);
}

void VqGraphicsVideoItem::hasVideoChanged(bool hasVideo)
{
    setPlaceholderVisible(!hasVideo);
}

void VqGraphicsVideoItem::mediaStateChanged(QMediaPlayer::PlaybackState state)
{
    // A paused clip keeps the panel away; of the playback states, only the stopped one brings it
    // back.
    setPlaceholderVisible(state == QMediaPlayer::StoppedState);
}

void VqGraphicsVideoItem::activeSceneChanged()
{
    setPlaceholderVisible(!m_errorMessage.isEmpty());
    VqGraphicsMediaItem::activeSceneChanged();
}

void VqGraphicsVideoItem::mediaError(QMediaPlayer::Error errorCode)
{
    setPlaceholderVisible(errorCode != QMediaPlayer::NoError);
}

void VqGraphicsVideoItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    mediaDelegate()->showToolBar(true);
    VqGraphicsMediaItem::hoverEnterEvent(event);
}

void VqGraphicsVideoItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    mediaDelegate()->showToolBar(true);
    VqGraphicsMediaItem::hoverMoveEvent(event);
}

void VqGraphicsVideoItem::setPlaceholderVisible(bool visible)
{
    m_placeholderVisible = visible;
    setBrush(visible ? QBrush(Qt::black) : QBrush(Qt::transparent));
    // Cosmetic: a pen width would count against the size the page file keeps.
    setPen(QPen(visible ? QColor(Qt::white) : QColor(Qt::transparent), 0));
}
