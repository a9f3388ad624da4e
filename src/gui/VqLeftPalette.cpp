/*
 * Configures the shared dock palette for the left edge and leaves limiting its width to the base
 * class.
 */
#include "gui/VqLeftPalette.h"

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

void VqLeftPalette::updateMaxWidth()
{
    limitWidthToParent();
}
