#pragma once
#include "app/VqApplicationController.h"
#include "board/VqBoardController.h"

#include <QEvent>
#include <QString>
#include <QUndoStack>

#include <memory>

class VqDocumentProxy;
class QGraphicsItem;
class QGraphicsScene;
class QWidget;

/// Stands in for the application's start-up in scene tests, which run without
/// a VqApplication: installs an undo stack, a board controller (scale factor 1,
/// zoom 1) and an application controller (which records the board's messages)
/// in VqApplication's static members for its lifetime, and clears them again.
/// Create it before the pages of a test and destroy it after them.
class VqSceneTestEnvironment final
{
public:
    VqSceneTestEnvironment();
    ~VqSceneTestEnvironment();
    Q_DISABLE_COPY_MOVE(VqSceneTestEnvironment)

    QUndoStack &undoStack();
    VqBoardController &board();
    VqApplicationController &applicationController();

    /// A document whose folder is folder (for instance a QTemporaryDir's path).
    static std::shared_ptr<VqDocumentProxy> makeDocument(const QString &folder);
    /// Sends a mouse event of type with button (also as the buttons held) to item
    /// through scene; whether the event is still accepted after the item had it.
    static bool sendMouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, Qt::MouseButton button,
                          QWidget *widget = nullptr);

private:
    VqApplicationController m_applicationController;
    VqBoardController m_board;
    QUndoStack m_undoStack;
};
