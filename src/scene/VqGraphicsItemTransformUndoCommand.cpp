#include "VqGraphicsItemTransformUndoCommand.h"

#include "VqGraphicsScene.h"
#include "VqResizableGraphicsItem.h"

#include <QGraphicsItem>

VqGraphicsItemTransformUndoCommand::VqGraphicsItemTransformUndoCommand(QGraphicsItem *item,
                                                                       const QPointF &previousPosition,
                                                                       const QTransform &previousTransform,
                                                                       qreal previousZValue,
                                                                       const QSizeF &previousSize,
                                                                       bool setToBackground)
    : m_item(item)
    , m_previousTransform(previousTransform)
    , m_previousPosition(previousPosition)
    , m_previousSize(previousSize)
    , m_previousZValue(previousZValue)
    , m_currentZValue(0)
    , m_setToBackground(setToBackground)
{
    // to be implemented
}

VqGraphicsItemTransformUndoCommand::~VqGraphicsItemTransformUndoCommand() = default;

VqUndoType VqGraphicsItemTransformUndoCommand::commandType() const
{
    return VqUndoType::None; // to be implemented
}

void VqGraphicsItemTransformUndoCommand::undo()
{
    // to be implemented
}

void VqGraphicsItemTransformUndoCommand::redo()
{
    // to be implemented
}
