/*
 * Provides what a test of pages needs around them: a context with its undo stack, documents tied
 * to a folder, and mouse events delivered to an item through its scene without a view.
 */
#include "support/VqPageTestEnvironment.h"

#include "formats/VqDocumentProxy.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QUndoStack>

VqTestPageContext &VqPageTestEnvironment::context()
{
    return m_context;
}

QUndoStack &VqPageTestEnvironment::undoStack()
{
    return *m_context.undoStack();
}

std::shared_ptr<VqDocumentProxy> VqPageTestEnvironment::makeDocument(const QString &folder)
{
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(folder);
    return document;
}

bool VqPageTestEnvironment::sendMouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type,
                                      Qt::MouseButton button, QWidget *widget)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    event.setButtons(button);
    event.setWidget(widget);
    // Accepted beforehand, so a false result means that a handler ignored the event.
    event.setAccepted(true);
    scene.sendEvent(item, &event);
    return event.isAccepted();
}
