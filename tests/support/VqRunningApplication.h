#pragma once
#include <memory>

class VqApplicationController;
class VqDisplayManager;
class VqTestMainWindow;

/// The board and the application controller on a test main window, as the
/// program wires them, with its screen layout set; taken down as the program
/// quits.
class VqRunningApplication final
{
public:
    VqRunningApplication();
    ~VqRunningApplication();
    VqRunningApplication(const VqRunningApplication &) = delete;
    VqRunningApplication &operator=(const VqRunningApplication &) = delete;

    VqDisplayManager &displays() const;
    VqApplicationController &controller() const;

private:
    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    VqApplicationController *m_controller = nullptr; // deleted by VqApplication::cleanup()
};
