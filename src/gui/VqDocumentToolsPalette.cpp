/*
 * Builds a vertical tool palette and leaves its buttons to VqPaletteActions::setModeTools().
 */
#include "gui/VqDocumentToolsPalette.h"

#include "gui/VqPaletteActions.h"

VqDocumentToolsPalette::VqDocumentToolsPalette(QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, Qt::Vertical)
{
    VqPaletteActions::setModeTools(this, {});
}

VqDocumentToolsPalette::~VqDocumentToolsPalette() = default;
