#include "gui/VqFloatingPalette.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRect>
#include <QShowEvent>

// Interface fixed here; the behaviour is filled in with the palettes.

VqFloatingPalette::VqFloatingPalette(eMinimizedLocation location, QWidget *parent)
    : QWidget(parent)
    , m_defaultLocation(location)
{
}

VqFloatingPalette::~VqFloatingPalette() = default;

void VqFloatingPalette::setBackgroundBrush(const QBrush &brush) { m_backgroundBrush = brush; }
void VqFloatingPalette::setFrameVisible(bool visible) { m_frameVisible = visible; }
void VqFloatingPalette::setMinimizable(bool minimizable) { m_minimizable = minimizable; }
void VqFloatingPalette::setUserPositioned(bool userPositioned) { m_userPositioned = userPositioned; }
void VqFloatingPalette::addAssociatedPalette(VqFloatingPalette *palette) { m_associatedPalettes.append(palette); }
void VqFloatingPalette::removeAssociatedPalette(VqFloatingPalette *palette) { m_associatedPalettes.removeOne(palette); }
void VqFloatingPalette::clampToParent(const QPoint &position) { move(position); }
int VqFloatingPalette::cornerRadius() const { return 10; }
int VqFloatingPalette::borderWidth() const { return 0; }
int VqFloatingPalette::rightMarginInParent() const { return 0; }

void VqFloatingPalette::adjustSizeToContents(bool keepBottomOnGrow)
{
    const int bottom = geometry().bottom();
    resize(sizeHint());
    if (keepBottomOnGrow)
        move(x(), bottom - height() + 1);
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect inside = parent->rect();
    move(qBound(inside.left(), x(), qMax(inside.left(), inside.right() - width() + 1)),
         qBound(inside.top(), y(), qMax(inside.top(), inside.bottom() - height() + 1)));
}

void VqFloatingPalette::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void VqFloatingPalette::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void VqFloatingPalette::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void VqFloatingPalette::paintEvent(QPaintEvent *event) { QWidget::paintEvent(event); }
void VqFloatingPalette::showEvent(QShowEvent *event) { QWidget::showEvent(event); }

void VqFloatingPalette::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    emit mouseEntered();
}
