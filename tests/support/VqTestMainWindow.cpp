/*
 * Passes the shortcut manager, constructed first by member order, to the window and lends out
 * pointers to both.
 */
#include "support/VqTestMainWindow.h"

VqTestMainWindow::VqTestMainWindow()
    : m_window(nullptr, Qt::WindowFlags(), &m_shortcuts)
{
}

VqTestMainWindow::~VqTestMainWindow() = default;

VqMainWindow *VqTestMainWindow::window()
{
    return &m_window;
}

VqShortcutManager *VqTestMainWindow::shortcuts()
{
    return &m_shortcuts;
}
