#pragma once

/// VqUndoCommand::commandType() of each undo command class. 1 is unused.
enum class VqUndoType : int {
    None = 0, ///< the base class
    Transform = 2,
    Item = 3,
    Text = 4,
    PageSize = 5,
    Group = 6,
    ZLevel = 7,
};
