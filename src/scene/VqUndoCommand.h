#pragma once
#include "scene/VqUndoType.h"

#include <QUndoCommand>

/// Base of the page's undo commands on the application-wide undo stack.
///
/// A command holds its page by shared pointer and items by plain pointer, never
/// deletes items, and acts on its own page even when another page is shown. No
/// command merges with another. The item, page-size, group and z-level
/// commands are pushed after their change is made, so their first redo (run by
/// the push) does nothing.
class VqUndoCommand : public QUndoCommand
{
public:
    /// No parent command, no text.
    VqUndoCommand();
    ~VqUndoCommand() override;
    Q_DISABLE_COPY_MOVE(VqUndoCommand)

    /// The command's class; None for the base. The board controller deletes the
    /// items only Item commands still hold when it clears the stack.
    virtual VqUndoType commandType() const;

protected:
    /// True on the first call only. A command pushed after its change was made
    /// returns from redo() on it: the push's redo has nothing to do.
    bool isFirstRedo();

private:
    bool m_redoneBefore = false;
};
