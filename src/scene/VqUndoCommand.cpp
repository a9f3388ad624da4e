#include "VqUndoCommand.h"

VqUndoCommand::VqUndoCommand() = default;

VqUndoCommand::~VqUndoCommand() = default;

VqUndoType VqUndoCommand::commandType() const
{
    return VqUndoType::None;
}
