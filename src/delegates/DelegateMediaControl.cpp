/*
 * Draws a seek track with a knob beside a time display and turns pointer positions into media
 * positions. updateLayout() derives the track, the display and the time format from the item's
 * size and the total time; painting, hit testing and seeking all read the resulting m_seekArea.
 * Time reaches the control through updateTicker(), while presses and drags run through
 * seekAtPointer() to seekToMousePos(), which sets the media position.
 */
#include "delegates/DelegateMediaControl.h"

#include "delegates/MediaTimer.h"
#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqItemEnums.h"

#include <QBrush>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTime>

namespace {
// The clock time that many milliseconds after midnight; a day or more starts again.
QTime clockTime(qint64 ms)
{
    return QTime(0, 0).addMSecs(int(ms));
}
} // namespace

DelegateMediaControl::DelegateMediaControl(VqGraphicsMediaItem *mediaItem, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
    , m_mediaItem(mediaItem)
    , m_lcdTimer(new MediaTimer(this))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setBrush(QBrush(Qt::white));
    setPen(Qt::NoPen);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    updateTimeDisplay();
}

DelegateMediaControl::~DelegateMediaControl() = default;

void DelegateMediaControl::updateTicker(qint64 time)
{
    m_currentTimeInMs = time;
    updateTimeDisplay();
}

void DelegateMediaControl::totalTimeChanged(qint64 total)
{
    // An unchanged total needs no new layout. A changed one may cross the hour, which alters
    // format, digit count and display width, so the layout must precede the text.
    if (total == m_totalTimeInMs)
        return;
    m_totalTimeInMs = total;
    updateLayout();
    updateTimeDisplay();
}

void DelegateMediaControl::updateLayout()
{
    const qreal w = rect().width();
    const qreal h = rect().height();
    const int displayHeight = int(parentItem() ? parentItem()->boundingRect().height() : h);
    m_displayFormat = QStringLiteral("mm:ss");
    int digits = 5;
    int displayWidth = 2 * displayHeight;
    // A total of 3600000 ms or more needs hh:mm:ss, which is 8 characters instead of 5. At a
    // height of 40 the display then grows from 80 to 120 wide, and the track shrinks by the same
    // amount.
    if (clockTime(m_totalTimeInMs).hour() > 0) {
        m_displayFormat.prepend(QStringLiteral("hh:"));
        digits = 8;
        displayWidth = 3 * displayHeight;
    }
    m_lcdTimer->setNumDigits(digits);
    m_lcdTimerArea = QRectF(m_lcdTimerArea.topLeft(), QSizeF(displayWidth, displayHeight));
    m_lcdTimer->setRect(m_lcdTimerArea);
    m_lcdTimer->setPos(w - m_lcdTimerArea.width(), 0);
    m_seekAreaBorder = int(h / 20);
    // The track takes what the display leaves, less a gap of 2. A 400 by 40 control with an 80
    // wide display has a border of 2 and a track of 318 by 36.
    m_seekArea = QRectF(0, m_seekAreaBorder, w - m_lcdTimerArea.width() - 2, h - 2 * m_seekAreaBorder);
}

void DelegateMediaControl::updateTimeDisplay()
{
    // Negative times show as zero. The format comes from the total time, so the text keeps its
    // length during playback.
    m_lcdTimer->display(clockTime(qMax<qint64>(0, m_currentTimeInMs)).toString(m_displayFormat));
    update();
}

void DelegateMediaControl::seekToMousePos(QPointF pos)
{
    const qreal half = rect().height() / 2;
    // The knob's centre stays half a track height from either end, so it travels 318 - 36 = 282 on
    // a 318 by 36 track. A track no longer than it is high leaves no travel, and the test below
    // then prevents the division.
    const qreal span = m_seekArea.width() - m_seekArea.height();
    // A drag may run on past the track: on that same track, x = 350 counts as 300, the knob's
    // rightmost centre.
    const qreal x = qMin(pos.x(), m_seekArea.width() - m_seekArea.height() / 2);
    if (m_totalTimeInMs > 0 && span > 0 && m_mediaItem && m_mediaItem->isMediaSeekable()) {
        const auto time = qint64(m_totalTimeInMs / span * (x - half));
        m_mediaItem->setMediaPos(time);
        // Moves knob and display at once, without waiting for the media to report its new
        // position.
        updateTicker(time);
    }
    // Sent even when the media cannot be sought, since the control was still touched.
    emit used();
}

qint64 DelegateMediaControl::currentTimeInMs() const
{
    return m_currentTimeInMs;
}

qint64 DelegateMediaControl::totalTimeInMs() const
{
    return m_totalTimeInMs;
}

int DelegateMediaControl::seekAreaBorder() const
{
    return m_seekAreaBorder;
}

QRectF DelegateMediaControl::seekArea() const
{
    return m_seekArea;
}

QRectF DelegateMediaControl::lcdTimerArea() const
{
    return m_lcdTimerArea;
}

MediaTimer *DelegateMediaControl::lcdTimer() const
{
    return m_lcdTimer;
}

QString DelegateMediaControl::displayFormat() const
{
    return m_displayFormat;
}

qreal DelegateMediaControl::knobRadius() const
{
    return m_seekArea.height() / 2;
}

int DelegateMediaControl::knobCentreX() const
{
    const qreal radius = knobRadius();
    // With no known duration the knob rests at the left end, which also avoids dividing by zero.
    // Otherwise 30000 of 60000 ms on a 318 by 36 track gives 18 + 141 = 159, the middle.
    if (m_totalTimeInMs <= 0)
        return int(radius);
    return int(radius + (m_seekArea.width() - 2 * radius) / m_totalTimeInMs * m_currentTimeInMs);
}

QPainterPath DelegateMediaControl::shape() const
{
    // Only the rounded track counts for hit testing, so the area under the time display does not
    // start a seek. paint() fills the same path.
    QPainterPath path;
    path.addRoundedRect(m_seekArea, m_seekArea.height() / 2, m_seekArea.height() / 2);
    return path;
}

void DelegateMediaControl::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->fillPath(shape(), brush());
    // 2: the clearance between knob and track edge.
    const int r = int(knobRadius() - 2);
    painter->setBrush(QBrush(QColor(241, 241, 241)));
    painter->setPen(QPen(Qt::black));
    // With a track 36 high starting at y = 2, r is 16 and the circle spans y = 4 to 36, leaving 2
    // free above and below.
    painter->drawEllipse(QRect(knobCentreX() - r, m_seekAreaBorder + 2, 2 * r, 2 * r));
}

void DelegateMediaControl::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    seekAtPointer(event);
}

void DelegateMediaControl::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    seekAtPointer(event);
}

void DelegateMediaControl::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A release does not seek again; the last press or move has already set the position.
    updateTimeDisplay();
    event->accept();
}

void DelegateMediaControl::seekAtPointer(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->pos();
    const qreal radius = knobRadius();
    const QRectF bounds = boundingRect();
    // The pointer must be at least a knob radius from the left and right edges and within the
    // item's height. At width 400 and radius 18 that means x from 18 to 382; elsewhere the event
    // is left as it came.
    if (!bounds.contains(p - QPointF(radius, 0)) || !bounds.contains(p + QPointF(radius, 0)))
        return;
    seekToMousePos(p);
    updateTimeDisplay();
    event->accept();
    emit used();
}
