/*
 * Fills the frame with the selected colour and steps through the list on left presses. The setters
 * store the list and the index without checking one against the other; hasSelection() makes the
 * range test instead, before painting and after each step.
 */
#include "gui/VqColorPicker.h"

#include <QBrush>
#include <QMouseEvent>
#include <QPainter>

VqColorPicker::VqColorPicker(QWidget *parent)
    : QFrame(parent)
{ }

VqColorPicker::VqColorPicker(QWidget *parent, const QList<QColor> &colors, int selectedIndex)
    : QFrame(parent)
    , m_colors(colors)
    , m_selectedIndex(selectedIndex)
{ }

VqColorPicker::~VqColorPicker() = default;

void VqColorPicker::setColors(const QList<QColor> &colors)
{
    m_colors = colors;
    update();
}

void VqColorPicker::setSelectedColorIndex(int index)
{
    m_selectedIndex = index;
    update();
}

int VqColorPicker::selectedColorIndex() const
{
    return m_selectedIndex;
}

bool VqColorPicker::hasSelection() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_colors.size();
}

void VqColorPicker::paintEvent(QPaintEvent *)
{
    if (!hasSelection())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(m_colors.at(m_selectedIndex)));
    painter.drawRect(0, 0, width(), height());
}

void VqColorPicker::mousePressEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_colors.isEmpty())
        return;
    // Wrapping whatever the index was keeps the read inside the list.
    ++m_selectedIndex;
    // With three colours, index 2 becomes 3, fails the range test and wraps to 0.
    if (!hasSelection())
        m_selectedIndex = 0;
    // Draws the new colour now, before colorSelected() is emitted, where update() would leave it
    // for later.
    repaint();
    emit colorSelected(m_colors.at(m_selectedIndex));
}
