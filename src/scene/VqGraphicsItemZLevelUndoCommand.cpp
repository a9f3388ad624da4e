#include "VqGraphicsItemZLevelUndoCommand.h"

#include "VqGraphicsScene.h"
#include "VqItemEnums.h"

VqGraphicsItemZLevelUndoCommand::VqGraphicsItemZLevelUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                                 const QList<QGraphicsItem *> &items,
                                                                 const QList<qreal> &previousZValues,
                                                                 VqZLayerController::MoveDestination destination)
    : m_scene(scene)
    , m_destination(destination)
{
    Q_UNUSED(items) // to be implemented
    Q_UNUSED(previousZValues)
}

VqGraphicsItemZLevelUndoCommand::VqGraphicsItemZLevelUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                                 QGraphicsItem *item, qreal previousZ,
                                                                 VqZLayerController::MoveDestination destination)
    : m_scene(scene)
    , m_destination(destination)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(previousZ)
}

VqGraphicsItemZLevelUndoCommand::~VqGraphicsItemZLevelUndoCommand() = default;

VqUndoType VqGraphicsItemZLevelUndoCommand::commandType() const
{
    return VqUndoType::None; // to be implemented
}

void VqGraphicsItemZLevelUndoCommand::undo()
{
    // to be implemented
}

void VqGraphicsItemZLevelUndoCommand::redo()
{
    // to be implemented
}
