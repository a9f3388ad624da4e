/*
 * Keeps a dock palette on the right edge at its parent's full height, and reports each resize once
 * the base class has handled it.
 */
#include "gui/VqRightPalette.h"

#include <QMouseEvent>
#include <QResizeEvent>

VqRightPalette::VqRightPalette(QWidget *parent, const char *name)
    : VqDockPalette(parent, "VqDockPalette")
{
    setUpAtEdge(name, RightOrientation);
}

VqRightPalette::~VqRightPalette() = default;

void VqRightPalette::updateMaxWidth()
{
    limitWidthToParent();
    if (parentWidget()) {
        // Equal maximum and minimum pin the height, leaving only the width adjustable.
        setMaximumHeight(parentWidget()->height());
        setMinimumHeight(parentWidget()->height());
    }
}

void VqRightPalette::resizeEvent(QResizeEvent *event)
{
    VqDockPalette::resizeEvent(event);
    emit resized();
}

void VqRightPalette::mouseMoveEvent(QMouseEvent *event)
{
    if (isPressed())
        QWidget::mouseMoveEvent(event);
}
