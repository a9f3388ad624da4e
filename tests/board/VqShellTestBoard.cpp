/*
 * Places a test board under a real board controller and, on request, adds the parts of the
 * application needed for switching modes. The environment's board controller is given the view and
 * page of the test board, and loses the view again before the test board goes. installShell()
 * swaps the objects behind VqApplication's static pointers, and the destructor puts the
 * environment's application controller back before it frees the shell.
 */
#include "board/VqShellTestBoard.h"

#include "scene/VqPageContext.h"

#include "board/VqBoardController.h"
#include "board/VqBoardView.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "web/VqWebController.h"

#include <QAction>

// The test board owns the view through the unique_ptr; m_view only refers to it. The view must be
// made first, which the order of the members ensures.
VqShellTestBoard::VqShellTestBoard(const QString &documentFolder)
    : m_view(new VqBoardView)
    , m_testBoard(std::make_unique<VqTestBoard>(documentFolder, &m_environment.board(),
                                                std::unique_ptr<QGraphicsView>(m_view)))
{
    VqBoardController &board = m_environment.board();
    board.setControlView(m_view);
    board.setActiveScene(m_testBoard->pagePointer());
}

VqShellTestBoard::~VqShellTestBoard()
{
    // The statics are redirected first, then the objects go in the reverse order of their making.
    if (m_shellController) {
        VqApplication::applicationController = &m_environment.applicationController();
        VqApplication::webController = nullptr;
        VqApplication::displayManager = nullptr;
        m_shellController.reset();
        m_webController.reset();
        m_displays.reset();
    }
    // Clears the pointer only if it still refers to this window, so a window installed by someone
    // else stays.
    if (m_mainWindow && VqApplication::mainWindow == m_mainWindow.get())
        VqApplication::mainWindow = nullptr;
    // Must come before the test board is freed, because that deletes the view.
    m_environment.board().setControlView(nullptr);
    m_testBoard.reset();
    // The environment's board goes next: no page may reach it after.
    VqPageContext::unset(&m_environment.board());
}

VqTestBoard &VqShellTestBoard::testBoard()
{
    return *m_testBoard;
}

VqBoardController &VqShellTestBoard::board()
{
    return m_environment.board();
}

VqBoardView &VqShellTestBoard::view()
{
    return *m_view;
}

void VqShellTestBoard::setSnapping(bool on, int gridSize)
{
    mainWindow().actionSnap->setChecked(on);
    m_testBoard->setSnapping(on, gridSize);
}

void VqShellTestBoard::installShell()
{
    // A second call keeps the shell already installed, so references to its controller stay valid.
    if (m_shellController)
        return;
    m_displays = std::make_unique<VqDisplayManager>();
    m_displays->setControlWidget(&mainWindow());
    VqApplication::displayManager = m_displays.get();
    m_webController = std::make_unique<VqWebController>(&mainWindow());
    VqApplication::webController = m_webController.get();
    m_shellController = std::make_unique<VqApplicationController>(m_view, nullptr, &mainWindow(), nullptr, nullptr);
    VqApplication::applicationController = m_shellController.get();
}

VqApplicationController &VqShellTestBoard::applicationController()
{
    return *VqApplication::applicationController;
}

VqMainWindow &VqShellTestBoard::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<VqMainWindow>();
        VqApplication::mainWindow = m_mainWindow.get();
    }
    return *m_mainWindow;
}
