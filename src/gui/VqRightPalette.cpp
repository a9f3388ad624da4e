#include "gui/VqRightPalette.h"

#include "foundation/VqSettings.h"

#include <QMouseEvent>
#include <QResizeEvent>

VqRightPalette::VqRightPalette(QWidget *parent, const char *name)
    : VqDockPalette(parent, "VqDockPalette")
{
    setUpAtEdge(name, RightOrientation);
}

VqRightPalette::~VqRightPalette() = default;

VqDockPalette::WidthSettings VqRightPalette::widthSettings(eVqDockPaletteWidgetMode mode) const
{
    VqSettings *settings = VqSettings::instance();
    if (mode == eVqDockPaletteWidgetMode_Board)
        return {settings->boardRightLibPaletteBoardModeWidth, settings->boardRightLibPaletteBoardModeIsCollapsed};
    return {settings->boardRightLibPaletteDesktopModeWidth, settings->boardRightLibPaletteDesktopModeIsCollapsed};
}

void VqRightPalette::updateMaxWidth()
{
    limitWidthToParent();
    if (parentWidget()) {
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
