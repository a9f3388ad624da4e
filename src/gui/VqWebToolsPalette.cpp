/*
 * Sets up a vertical palette that minimizes to the left and gives it four web actions of the main
 * window, which must exist before the palette is made.
 */
#include "gui/VqWebToolsPalette.h"

#include "gui/VqPaletteActions.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

VqWebToolsPalette::VqWebToolsPalette(QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, Qt::Vertical)
{
    const VqMainWindow *window = VqApplication::mainWindow;
    VqPaletteActions::setModeTools(this, {window->actionCaptureWebContent, window->actionWebCustomCapture,
                                          window->actionWebWindowCapture, window->actionWebShowHideOnDisplay});
}

VqWebToolsPalette::~VqWebToolsPalette() = default;
