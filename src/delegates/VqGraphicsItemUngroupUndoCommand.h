#pragma once
#include "scene/VqUndoCommand.h"

#include <QList>

#include <memory>

class QGraphicsItem;
class VqGraphicsGroupContainerItem;
class VqGraphicsScene;

/// The ungrouping of a group container, pushed right after the group was
/// dissolved without an undo step of its own (its members back on the page
/// where they were, the group taken off the page and still owned by it). Undo
/// puts the same group object back on the page and the same members into it,
/// keeping their places, and selects the group; redo dissolves it again
/// without an undo step. The first redo (the push) does nothing. Nothing with
/// an empty page pointer or a null group. Type Group.
class VqGraphicsItemUngroupUndoCommand final : public VqUndoCommand
{
public:
    /// members: the group's children before the dissolution (may be empty).
    /// Neither the group nor the members are owned.
    VqGraphicsItemUngroupUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                     VqGraphicsGroupContainerItem *group, const QList<QGraphicsItem *> &members);
    ~VqGraphicsItemUngroupUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    void redo() override;

private:
    std::shared_ptr<VqGraphicsScene> m_scene;
    VqGraphicsGroupContainerItem *m_group; // not owned
    QList<QGraphicsItem *> m_members;      // not owned
};
