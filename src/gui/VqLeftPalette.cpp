#include "gui/VqLeftPalette.h"

#include "foundation/VqSettings.h"

VqLeftPalette::VqLeftPalette(QWidget *parent, const char *name)
    : VqDockPalette(parent, "VqDockPalette")
{
    setUpAtEdge(name, LeftOrientation);
}

VqLeftPalette::~VqLeftPalette() = default;

void VqLeftPalette::onDocumentSet(std::shared_ptr<VqDocumentProxy>)
{
    setRememberedTab(eVqDockPaletteWidgetMode_Board, 0);
}

VqDockPalette::WidthSettings VqLeftPalette::widthSettings(eVqDockPaletteWidgetMode mode) const
{
    VqSettings *settings = VqSettings::instance();
    if (mode == eVqDockPaletteWidgetMode_Board)
        return {settings->boardLeftLibPaletteBoardModeWidth, settings->boardLeftLibPaletteBoardModeIsCollapsed};
    return {settings->boardLeftLibPaletteDesktopModeWidth, settings->boardLeftLibPaletteDesktopModeIsCollapsed};
}

void VqLeftPalette::updateMaxWidth()
{
    limitWidthToParent();
}
