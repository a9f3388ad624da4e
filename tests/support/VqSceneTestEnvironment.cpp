/*
 * Publishes its own undo stack, board controller and application controller in VqApplication's
 * static members, and the board as the page context. The destructor first empties the undo stack
 * and takes the active scene from the board, and only then clears the static pointers. Documents
 * and mouse events come from VqPageTestEnvironment.
 */
#include "support/VqSceneTestEnvironment.h"

#include "support/VqPageTestEnvironment.h"

#include "app/VqApplication.h"
#include "scene/VqPageContext.h"

VqSceneTestEnvironment::VqSceneTestEnvironment()
{
    VqApplication::undoStack = &m_undoStack;
    VqApplication::boardController = &m_board;
    VqPageContext::set(&m_board);
    VqApplication::applicationController = &m_applicationController;
}

VqSceneTestEnvironment::~VqSceneTestEnvironment()
{
    // Commands hold pages: drop them while the controllers still exist.
    m_undoStack.clear();
    // Done before the pointers below become null, in case letting go of the page still goes
    // through them.
    m_board.setActiveScene(nullptr);
    VqApplication::undoStack = nullptr;
    VqApplication::boardController = nullptr;
    VqApplication::applicationController = nullptr;
}

QUndoStack &VqSceneTestEnvironment::undoStack()
{
    return m_undoStack;
}

VqBoardController &VqSceneTestEnvironment::board()
{
    return m_board;
}

VqApplicationController &VqSceneTestEnvironment::applicationController()
{
    return m_applicationController;
}

std::shared_ptr<VqDocumentProxy> VqSceneTestEnvironment::makeDocument(const QString &folder)
{
    return VqPageTestEnvironment::makeDocument(folder);
}

bool VqSceneTestEnvironment::sendMouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type,
                                       Qt::MouseButton button, QWidget *widget)
{
    return VqPageTestEnvironment::sendMouse(scene, item, type, button, widget);
}
