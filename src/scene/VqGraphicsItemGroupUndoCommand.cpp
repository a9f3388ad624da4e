#include "VqGraphicsItemGroupUndoCommand.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsScene.h"
#include "VqItemEnums.h"

VqGraphicsItemGroupUndoCommand::VqGraphicsItemGroupUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                               VqGraphicsGroupContainerItem *group)
    : m_scene(scene)
    , m_group(group)
{
    // to be implemented
}

VqGraphicsItemGroupUndoCommand::~VqGraphicsItemGroupUndoCommand() = default;

VqUndoType VqGraphicsItemGroupUndoCommand::commandType() const
{
    return VqUndoType::None; // to be implemented
}

void VqGraphicsItemGroupUndoCommand::undo()
{
    // to be implemented
}

void VqGraphicsItemGroupUndoCommand::redo()
{
    // to be implemented
}
