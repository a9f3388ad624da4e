/*
 * Places a coloured triangle at a snap point and fades it. showAtCorner sets the turn and position
 * and restarts the animation, which drives the alpha property; setAlpha stores each value and
 * requests a repaint. When the animation finishes, the mark hides and is ready for the next snap.
 */
#include "gui/VqSnapIndicator.h"

#include "board/VqBoardView.h"

#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QPropertyAnimation>

namespace {
constexpr int fadeDurationMs = 1000;

// The mark is drawn for the top-right corner; the others turn it.
double cornerTurnDeg(Qt::Corner corner)
{
    switch (corner) {
    case Qt::TopLeftCorner:
        return 270;
    case Qt::BottomLeftCorner:
        return 180;
    case Qt::BottomRightCorner:
        return 90;
    case Qt::TopRightCorner:
        break;
    }
    return 0;
}
} // namespace

VqSnapIndicator::VqSnapIndicator(QWidget *parent)
    : QLabel(parent)
    , m_animation(new QPropertyAnimation(this, "alpha", this))
{
    m_animation->setStartValue(255);
    m_animation->setEndValue(0);
    m_animation->setDuration(fadeDurationMs);
    connect(m_animation, &QPropertyAnimation::finished, this, &QWidget::hide);
}

VqSnapIndicator::~VqSnapIndicator() = default;

void VqSnapIndicator::showAtCorner(Qt::Corner corner, const QPointF &snapPoint, double angleDeg)
{
    // Ends a fade still running from an earlier snap, so the new one starts again from 255.
    m_animation->stop();
    // For the top-left corner and an angle of 30 degrees this gives -30 + 270 = 240.
    m_angleDeg = -angleDeg + cornerTurnDeg(corner);
    show();
    auto *view = qobject_cast<VqBoardView *>(parentWidget());
    if (!view)
        return;
    // The scene maps into the viewport, which a framed view insets within itself.
    const QPoint centre = view->viewport()->mapTo(view, view->mapFromScene(snapPoint));
    move(centre - QPoint(width() / 2, height() / 2));
    m_animation->start();
}

int VqSnapIndicator::alpha() const
{
    return m_alpha;
}

void VqSnapIndicator::setAlpha(int alpha)
{
    m_alpha = alpha;
    update();
}

void VqSnapIndicator::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angleDeg);
    QColor color = m_color;
    color.setAlpha(m_alpha);
    painter.setPen(color);
    painter.setBrush(color);
    // With y pointing down, the triangle fills the lower left of the centre, which is inside an
    // item whose top-right corner lies there.
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-width() / 2.0, 0), QPointF(0, height() / 2.0)}));
}
