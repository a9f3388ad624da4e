/*
 * Keeps one level and paints it as a bar scaled to the widget's height; a changed level schedules
 * the repaint.
 */
#include "podcast/VqVuMeter.h"

#include <QColor>
#include <QPainter>
#include <QPaintEvent>

namespace {
constexpr int margin = 4;
}

VqVuMeter::VqVuMeter(QWidget *parent)
    : QWidget(parent)
{
}

VqVuMeter::~VqVuMeter() = default;

void VqVuMeter::setLevel(uchar level)
{
    if (level == m_level)
        return;
    m_level = level;
    update();
}

uchar VqVuMeter::level() const
{
    return m_level;
}

void VqVuMeter::paintEvent(QPaintEvent *)
{
    // Height 108 leaves 100 usable pixels, so level 128 gives 12800 / 255 = 50.
    const int barHeight = (height() - 2 * margin) * m_level / 255;
    if (barHeight <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - margin - barHeight, width(), barHeight), QColor(241, 241, 241));
}
