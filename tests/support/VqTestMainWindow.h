#pragma once
#include "app/VqMainWindow.h"
#include "app/VqShortcutManager.h"

/// A main window with the shortcut manager it registers its actions with, for
/// tests that run without a VqApplication. Neither is installed in
/// VqApplication's static members.
class VqTestMainWindow final
{
public:
    VqTestMainWindow();
    ~VqTestMainWindow();
    Q_DISABLE_COPY_MOVE(VqTestMainWindow)

    VqMainWindow *window();
    VqShortcutManager *shortcuts();

private:
    VqShortcutManager m_shortcuts;
    VqMainWindow m_window; // destroyed before the shortcut manager it uses
};
