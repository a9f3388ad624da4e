/*
 * Draws the disc from the two public widths at each repaint.
 */
#include "gui/VqCircleFrame.h"

#include <QBrush>
#include <QPainter>

VqCircleFrame::VqCircleFrame(QWidget *parent)
    : QFrame(parent)
{ }

VqCircleFrame::~VqCircleFrame() = default;

void VqCircleFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(Qt::black));
    // In a frame 102 pixels wide, pen 25 of 50 gives 100 / 50 * 25 = 50, with offset 26.
    const qreal diameter = qMax(2.0, (width() - 2) / maxPenWidth * currentPenWidth);
    const qreal offset = (width() - diameter) / 2;
    painter.drawEllipse(QRect(int(offset), int(offset), int(diameter), int(diameter)));
}
