#include "gui/VqFloatingPalette.h"

#include <QEnterEvent>
#include <QRect>

VqFloatingPalette::VqFloatingPalette(QWidget *parent)
    : QWidget(parent)
{
}

VqFloatingPalette::~VqFloatingPalette() = default;

void VqFloatingPalette::adjustSizeToContents(bool keepBottomEdge)
{
    const int bottom = geometry().bottom();
    resize(sizeHint());
    if (keepBottomEdge)
        move(x(), bottom - height() + 1);
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect inside = parent->rect();
    move(qBound(inside.left(), x(), qMax(inside.left(), inside.right() - width() + 1)),
         qBound(inside.top(), y(), qMax(inside.top(), inside.bottom() - height() + 1)));
}

void VqFloatingPalette::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    emit mouseEntered();
}
