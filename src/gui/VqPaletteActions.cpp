/*
 * Prepares the actions of a mode's tool palette: setModeTools passes its list through
 * withVirtualKeyboard before filling the palette.
 */
#include "gui/VqPaletteActions.h"

#include "gui/VqActionPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "foundation/VqPlatformUtils.h"

#include <QAction>
#include <QSize>

namespace VqPaletteActions {

QList<QAction *> withVirtualKeyboard(QList<QAction *> actions)
{
    // With an on-screen keyboard, the main window must already exist here.
    if (VqPlatformUtils::hasVirtualKeyboard())
        actions.append(VqApplication::mainWindow->actionVirtualKeyboard);
    return actions;
}

void setModeTools(VqActionPalette *palette, const QList<QAction *> &actions)
{
    palette->setActions(withVirtualKeyboard(actions));
    palette->setButtonIconSize(QSize(42, 42));
    // Comes last, so that the size follows the new buttons and icons.
    palette->adjustSizeToContents(true);
}

} // namespace VqPaletteActions
