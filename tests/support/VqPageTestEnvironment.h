#pragma once
#include "support/VqTestPageContext.h"

#include <QEvent>
#include <QString>

#include <memory>

class QGraphicsItem;
class QGraphicsScene;
class QUndoStack;
class QWidget;
class VqDocumentProxy;

/// Stands in for the board and application around the pages of a page-model
/// test: a test page context (scale factor 1, zoom 1, its own undo stack), set
/// for the environment's lifetime. Create it before the pages of a test and
/// destroy it after them.
class VqPageTestEnvironment final
{
public:
    VqPageTestEnvironment() = default;
    Q_DISABLE_COPY_MOVE(VqPageTestEnvironment)

    VqTestPageContext &context();
    QUndoStack &undoStack();

    /// A document whose folder is folder (for instance a QTemporaryDir's path).
    static std::shared_ptr<VqDocumentProxy> makeDocument(const QString &folder);
    /// Sends a mouse event of type with button (also as the buttons held) to item
    /// through scene; whether the event is still accepted after the item had it.
    static bool sendMouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, Qt::MouseButton button,
                          QWidget *widget = nullptr);

private:
    VqTestPageContext m_context;
};
