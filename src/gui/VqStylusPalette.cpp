/*
 * Builds the board's tool palette from the main window's actions and keeps its tool group
 * registered with the shortcut manager while the palette lives. The constructor works in a fixed
 * order: actions and icon size first, then grouping, then sizing, and placement last because it
 * reads the final width and height. A double click on a button is passed on as the id of the tool
 * that is checked at that moment.
 */
#include "gui/VqStylusPalette.h"

#include "gui/VqActionPaletteButton.h"
#include "gui/VqPaletteActions.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "app/VqShortcutManager.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QPoint>
#include <QSize>
#include <QVariant>

VqStylusPalette::VqStylusPalette(QWidget *parent, Qt::Orientation orientation)
    : VqActionPalette(eMinimizedLocation_None, parent, orientation)
{
    const VqMainWindow *window = VqApplication::mainWindow;
    QList<QAction *> actions = VqPaletteActions::withVirtualKeyboard(
        {window->actionPen, window->actionEraser, window->actionMarker, window->actionSelector,
         window->actionPlay, window->actionHand, window->actionZoomIn, window->actionZoomOut,
         window->actionPointer, window->actionLine, window->actionText, window->actionCapture});
    actions.append(window->actionSnap);
    // The keyboard and snap buttons toggle beside the tool, not instead of it.
    for (QAction *action : {window->actionVirtualKeyboard, window->actionSnap}) {
        // The keyboard action is marked only when withVirtualKeyboard() has put it in the list.
        if (actions.contains(action))
            action->setProperty("ungrouped", true);
    }
    setActions(actions);
    setButtonIconSize(QSize(42, 42));
    groupActions();
    VqShortcutManager::instance()->addActionGroup(m_actionGroup);
    adjustSizeToContents(true);
    placeInParent();
    for (VqActionPaletteButton *button : std::as_const(m_buttons))
        connect(button, &VqActionPaletteButton::doubleClicked, this,
                qOverload<>(&VqStylusPalette::stylusToolDoubleClicked));
}

VqStylusPalette::~VqStylusPalette()
{
    if (m_actionGroup)
        VqShortcutManager::instance()->removeActionGroup(m_actionGroup);
}

void VqStylusPalette::placeInParent()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    setUserPositioned(true);
    const int border = borderWidth();
    const bool vertical = VqSettings::instance()->appToolBarOrientationVertical->get().toBool();
    // With a border of 10, a 400 x 60 palette in a 1000 x 800 parent goes to x = 500 - 200 = 300
    // and y = 800 - 10 - 60 = 730.
    const QPoint place = vertical ? QPoint(border, parent->height() / 2 - height() / 2)
                                  : QPoint(parent->width() / 2 - width() / 2, parent->height() - border - height());
    clampToParent(place);
}

void VqStylusPalette::stylusToolDoubleClicked()
{
    // A double click on the keyboard or snap button therefore reports the current tool, and
    // nothing is emitted while no tool is checked.
    if (const QAction *tool = m_actionGroup->checkedAction())
        emit stylusToolDoubleClicked(tool->property("id").toInt());
}
