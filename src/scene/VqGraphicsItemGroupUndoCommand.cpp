/*
 * Turns the grouping of items into a step that can be undone while keeping one group object
 * throughout. The children are listed once, at construction, so the group must already be filled
 * by then; undo and redo both work from that list, since a dissolved group no longer holds them.
 */
#include "scene/VqGraphicsItemGroupUndoCommand.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

VqGraphicsItemGroupUndoCommand::VqGraphicsItemGroupUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                               VqGraphicsGroupContainerItem *group)
    : m_scene(scene)
    , m_group(group)
    , m_members(group ? group->childItems() : QList<QGraphicsItem *>())
{
}

VqGraphicsItemGroupUndoCommand::~VqGraphicsItemGroupUndoCommand() = default;

VqUndoType VqGraphicsItemGroupUndoCommand::commandType() const
{
    return VqUndoType::Group;
}

void VqGraphicsItemGroupUndoCommand::undo()
{
    if (!m_scene || !m_group)
        return;
    m_group->dissolve(false);
    for (QGraphicsItem *member : std::as_const(m_members))
        member->setSelected(true);
}

void VqGraphicsItemGroupUndoCommand::redo()
{
    // The group already stands when the command is pushed, so only a redo after an undo has
    // anything to rebuild.
    if (isFirstRedo() || !m_scene || !m_group)
        return;
    for (QGraphicsItem *member : std::as_const(m_members)) {
        if (member->type() != VqItemType::GroupContainer) {
            m_group->addToGroup(member);
            continue;
        }
        // The member was grouped again meanwhile: its children join instead.
        auto *container = static_cast<VqGraphicsGroupContainerItem *>(member);
        // Listed before dissolve(), because afterwards the container can no longer tell which
        // children were its own.
        const QList<QGraphicsItem *> children = container->childItems();
        container->dissolve(false);
        for (QGraphicsItem *child : children)
            m_group->addToGroup(child);
    }
    m_scene->addItem(m_group);
    m_group->setVisible(true);
    m_group->setFocus(Qt::OtherFocusReason);
    m_group->setSelected(true);
}
