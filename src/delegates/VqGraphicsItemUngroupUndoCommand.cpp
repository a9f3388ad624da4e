#include "delegates/VqGraphicsItemUngroupUndoCommand.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsScene.h"

VqGraphicsItemUngroupUndoCommand::VqGraphicsItemUngroupUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                                   VqGraphicsGroupContainerItem *group,
                                                                   const QList<QGraphicsItem *> &members)
    : m_scene(scene)
    , m_group(group)
    , m_members(members)
{
}

VqGraphicsItemUngroupUndoCommand::~VqGraphicsItemUngroupUndoCommand() = default;

VqUndoType VqGraphicsItemUngroupUndoCommand::commandType() const
{
    return VqUndoType::Group;
}

void VqGraphicsItemUngroupUndoCommand::undo()
{
    if (!m_scene || !m_group)
        return;
    // The group goes on the page first, so that the page hands each member's
    // ownership over to the group as it joins.
    m_scene->addItem(m_group);
    for (QGraphicsItem *member : std::as_const(m_members))
        m_group->addToGroup(member);
    m_group->setSelected(true);
}

void VqGraphicsItemUngroupUndoCommand::redo()
{
    if (isFirstRedo() || !m_scene || !m_group)
        return;
    m_group->dissolve(false);
}
