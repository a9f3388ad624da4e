#include "VqPageSizeUndoCommand.h"

#include "VqGraphicsScene.h"

#include "VqBoardController.h"

#include "VqApplication.h"

VqPageSizeUndoCommand::VqPageSizeUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                             const QSize &previousSize, const QSize &newSize)
    : m_scene(scene)
    , m_previousSize(previousSize)
    , m_newSize(newSize)
{
}

VqPageSizeUndoCommand::~VqPageSizeUndoCommand() = default;

VqUndoType VqPageSizeUndoCommand::commandType() const
{
    return VqUndoType::None; // to be implemented
}

void VqPageSizeUndoCommand::undo()
{
    // to be implemented
}

void VqPageSizeUndoCommand::redo()
{
    // to be implemented
}

void VqPageSizeUndoCommand::applySize(const QSize &size)
{
    Q_UNUSED(size) // to be implemented
}
