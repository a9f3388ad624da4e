/*
 * Turns a press and its release into a click or a long click and draws the time held as an arc.
 * The decision compares clock readings taken at press and release; the timers serve the arc alone,
 * so long clicks work with the indicator off. A press schedules startShowProgress(), whose
 * repeating timer updates m_elapsedMs for paint() until the release stops it.
 */
#include "delegates/DelegateButton.h"

#include "delegates/VqSvgRendererCache.h"

#include "scene/VqItemEnums.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QTimer>
#include <QTimerEvent>

namespace {
// The delay keeps quick clicks from flashing an arc; after it the arc is redrawn about 27 times a
// second.
constexpr int progressDelayMs = 300;
constexpr int progressIntervalMs = 37;
constexpr int progressPenWidth = 3;
} // namespace

DelegateButton::DelegateButton(const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent,
                               int section)
    : QGraphicsSvgItem(parent)
    , m_delegatedItem(delegated)
    , m_section(section)
{
    // Started first, because now() reads this timer whenever no clock was supplied.
    m_monotonic.start();
    setFileName(fileName);
    setAcceptedMouseButtons(Qt::LeftButton);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    setCacheMode(QGraphicsItem::NoCache);
}

DelegateButton::~DelegateButton() = default;

int DelegateButton::type() const
{
    return VqItemType::DelegateButton;
}

void DelegateButton::setFileName(const QString &fileName)
{
    setSharedRenderer(VqSvgRendererCache::renderer(fileName, this));
}

void DelegateButton::setShowProgressIndicator(bool show)
{
    m_showProgressIndicator = show;
}

void DelegateButton::setTransparentToMouseEvent(bool transparent)
{
    m_transparentToMouseEvent = transparent;
}

int DelegateButton::section() const
{
    return m_section;
}

void DelegateButton::setClock(Clock nowMs)
{
    m_clock = std::move(nowMs);
}

int DelegateButton::progressDegrees(int elapsedMs)
{
    // Multiplying before dividing keeps the fraction: 900 ms gives 900 * 360 / 1200 = 270, whereas
    // 900 / 1200 would be 0. The cap limits the product to 432000, well inside an int.
    return qBound(0, elapsedMs, longClickMs) * 360 / longClickMs;
}

void DelegateButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QGraphicsSvgItem::paint(painter, option, widget);
    painter->restore();

    if (!m_pressed || !m_showProgressIndicator)
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setPen(QPen(Qt::white, progressPenWidth));
    // The inset keeps the 3-unit stroke, which is centred on the arc's line, inside the button's
    // rectangle.
    const QRectF arcRect = QRectF(option->rect).adjusted(progressPenWidth, progressPenWidth, -progressPenWidth,
                                                         -progressPenWidth);
    // From 12 o'clock, clockwise (a negative span), in sixteenths of a degree.
    painter->drawArc(arcRect, 90 * 16, -progressDegrees(m_elapsedMs) * 16);
    painter->restore();
}

void DelegateButton::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // This single shot is not cancelled by a release, so startShowProgress() checks for itself
    // whether the button is still down.
    if (m_showProgressIndicator)
        QTimer::singleShot(progressDelayMs, this, &DelegateButton::startShowProgress);
    m_pressed = true;
    m_pressedAtMs = now();
    event->setAccepted(!m_transparentToMouseEvent);
}

void DelegateButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A press released before the arc began has no timer to stop. Resetting the elapsed time lets
    // the next press start from an empty arc.
    if (m_progressTimerId != -1) {
        killTimer(m_progressTimerId);
        m_progressTimerId = -1;
        m_elapsedMs = 0;
    }
    m_pressed = false;
    // Exactly 1200 ms already counts as long; 1199 ms is a click.
    if (now() - m_pressedAtMs >= longClickMs)
        emit longClicked();
    else
        emit clicked(false);
    event->setAccepted(!m_transparentToMouseEvent);
    update();
}

void DelegateButton::timerEvent(QTimerEvent *event)
{
    // Ticks of other timers belong to the base class.
    if (event->timerId() != m_progressTimerId) {
        QGraphicsSvgItem::timerEvent(event);
        return;
    }
    // Capped: the arc is full at a long click, and the int never overflows.
    m_elapsedMs = int(qMin<qint64>(now() - m_pressedAtMs, longClickMs));
    update();
}

void DelegateButton::startShowProgress()
{
    // The id test prevents a second timer when two quick presses each scheduled a call; the first
    // timer's id would be lost and it could not be stopped.
    if (m_pressed && m_progressTimerId == -1)
        m_progressTimerId = startTimer(progressIntervalMs, Qt::CoarseTimer);
}

qint64 DelegateButton::now() const
{
    return m_clock ? m_clock() : m_monotonic.elapsed();
}
