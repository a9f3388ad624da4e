#pragma once
#include "scene/VqUndoCommand.h"

#include <QList>

#include <memory>

class QGraphicsItem;
class VqGraphicsGroupContainerItem;
class VqGraphicsScene;

/// The grouping of items into a group container, pushed right after the page
/// built the group. Undo dissolves the group (no undo step of its own) and
/// selects the former members; redo rebuilds the same group object from them
/// (a member that is itself a container now is dissolved into it), puts it on
/// the page, shows, focuses and selects it. Nothing with an empty page pointer.
class VqGraphicsItemGroupUndoCommand final : public VqUndoCommand
{
public:
    /// Records group's children now. group is not owned.
    VqGraphicsItemGroupUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                   VqGraphicsGroupContainerItem *group);
    ~VqGraphicsItemGroupUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    void redo() override;

private:
    std::shared_ptr<VqGraphicsScene> m_scene;
    VqGraphicsGroupContainerItem *m_group; // not owned
    QList<QGraphicsItem *> m_members;      // not owned
};
