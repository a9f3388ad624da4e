/*
 * Supplies the default type and the flag that sets a command's first redo() apart.
 */
#include "scene/VqUndoCommand.h"

VqUndoCommand::VqUndoCommand() = default;

VqUndoCommand::~VqUndoCommand() = default;

VqUndoType VqUndoCommand::commandType() const
{
    return VqUndoType::None;
}

bool VqUndoCommand::isFirstRedo()
{
    const bool first = !m_redoneBefore;
    m_redoneBefore = true;
    return first;
}
