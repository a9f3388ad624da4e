#include "VqGraphicsItemUndoCommand.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsItem.h"
#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStrokesGroup.h"
#include "VqItemEnums.h"

#include "VqGraphicsItemDelegate.h"

#include "VqBoardController.h"

#include "VqApplication.h"

VqGraphicsItemUndoCommand::VqGraphicsItemUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                     const QSet<QGraphicsItem *> &removed,
                                                     const QSet<QGraphicsItem *> &added,
                                                     const GroupMembers &groupMembers)
    : m_scene(scene)
{
    Q_UNUSED(removed) // to be implemented
    Q_UNUSED(added)
    Q_UNUSED(groupMembers)
}

VqGraphicsItemUndoCommand::VqGraphicsItemUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                     QGraphicsItem *removedItem, QGraphicsItem *addedItem)
    : m_scene(scene)
{
    Q_UNUSED(removedItem) // to be implemented
    Q_UNUSED(addedItem)
}

VqGraphicsItemUndoCommand::~VqGraphicsItemUndoCommand() = default;

VqUndoType VqGraphicsItemUndoCommand::commandType() const
{
    return VqUndoType::None; // to be implemented
}

void VqGraphicsItemUndoCommand::undo()
{
    // to be implemented
}

void VqGraphicsItemUndoCommand::redo()
{
    // to be implemented
}

QSet<QGraphicsItem *> VqGraphicsItemUndoCommand::removedItems() const
{
    return m_removedItems; // to be implemented
}

QSet<QGraphicsItem *> VqGraphicsItemUndoCommand::addedItems() const
{
    return m_addedItems; // to be implemented
}
