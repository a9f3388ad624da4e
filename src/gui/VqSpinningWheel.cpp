/*
 * Draws a ring of spokes turned by a step counter. While the timer runs, each tick advances the
 * counter and requests a repaint, and paintEvent derives the whole picture from the counter and
 * the widget's size.
 */
#include "gui/VqSpinningWheel.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QTimerEvent>

namespace {
constexpr int stepMs = 42;
constexpr int spokeCount = 12;
constexpr qreal spokeAngleDeg = 360.0 / spokeCount;
} // namespace

VqSpinningWheel::VqSpinningWheel(QWidget *parent)
    : QWidget(parent)
{
}

VqSpinningWheel::~VqSpinningWheel()
{
    stopAnimation();
}

QSize VqSpinningWheel::sizeHint() const
{
    return {16, 16};
}

void VqSpinningWheel::startAnimation()
{
    // A second timer would overwrite the first one's id, and stopAnimation could then no longer
    // end the first.
    if (m_timerId == 0)
        m_timerId = startTimer(stepMs, Qt::CoarseTimer);
}

void VqSpinningWheel::stopAnimation()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void VqSpinningWheel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const int radius = qMin(width() / 2, height() / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2, height() / 2);
    QPen pen;
    // A radius of 8 gives a pen about 1.23 wide and spokes from 4 to 7.2.
    pen.setWidthF(radius / 6.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The initial counter of 9 turns the opaque spoke by 270 degrees, to the top.
    painter.rotate((m_position.loadRelaxed() % spokeCount) * spokeAngleDeg);
    for (int i = 0; i < spokeCount; ++i) {
        painter.drawLine(QPointF(radius / 2.0, 0), QPointF(0.9 * radius, 0));
        painter.rotate(spokeAngleDeg);
        // Only the first spoke is opaque; the others, clockwise, go from a quarter to seven eighths.
        QColor colour = pen.color();
        // Set after drawing, so it applies to the next spoke: i = 0 gives the second 0.25 and i =
        // 10 the last 0.875.
        colour.setAlphaF(0.25 + i / 16.0);
        pen.setColor(colour);
        painter.setPen(pen);
    }
}

void VqSpinningWheel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    m_position.fetchAndAddRelaxed(1);
    update();
}
