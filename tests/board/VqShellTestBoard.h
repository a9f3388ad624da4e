#pragma once
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestBoard.h"

#include <QString>

#include <memory>

class VqApplicationController;
class VqBoardController;
class VqBoardView;
class VqDisplayManager;
class VqMainWindow;
class VqWebController;

/// The delegate tests' board (VqTestBoard) shown under a real board controller
/// instead of the test page context: the scene test environment (undo stack,
/// board controller, application controller) is made first, and the board
/// controller knows the test board's view (a VqBoardView) as its control view
/// and its page as its active scene. For the behaviour of the board and the
/// application around the items: copies, snap indicators, cursors, modes.
class VqShellTestBoard final
{
public:
    /// A page without document for an empty documentFolder, else of a document in that folder.
    explicit VqShellTestBoard(const QString &documentFolder = QString());
    ~VqShellTestBoard();
    Q_DISABLE_COPY_MOVE(VqShellTestBoard)

    VqTestBoard &testBoard();
    VqBoardController &board();
    VqBoardView &view();
    /// The main window's actionSnap (a main window is made and installed on
    /// first use), and the test board's grid of gridSize.
    void setSnapping(bool on, int gridSize = 20);
    /// Installs the application shell that switching modes needs (main window,
    /// display manager, web controller, and an application controller with the
    /// window in place of the environment's) in VqApplication's static members
    /// until the board goes. applicationController() is then the shell's.
    void installShell();
    /// The application controller in VqApplication::applicationController.
    VqApplicationController &applicationController();

private:
    VqMainWindow &mainWindow();

    VqSceneTestEnvironment m_environment; // first in, last out: the page and commands use it
    VqBoardView *m_view;                  // the test board's
    std::unique_ptr<VqTestBoard> m_testBoard;
    std::unique_ptr<VqMainWindow> m_mainWindow; // made on first use, installed as VqApplication::mainWindow
    std::unique_ptr<VqDisplayManager> m_displays;              // installShell()
    std::unique_ptr<VqWebController> m_webController;          // installShell()
    std::unique_ptr<VqApplicationController> m_shellController; // installShell()
};
