#pragma once
#include "scene/VqUndoCommand.h"

#include <QMultiMap>
#include <QSet>
#include <QUuid>

#include <memory>

class QGraphicsItem;
class VqGraphicsGroupContainerItem;
class VqGraphicsScene;

/// Items added to and removed from a page, and members taken out of group
/// containers, by one user action (a stroke, erasing, an insertion, a delete,
/// clearing the page).
///
/// Undo takes the added items off and puts the removed ones back: a polygon
/// returns into its strokes group, an item on the BackgroundObject z-layer
/// becomes the background object again, and the group members go back into
/// their containers (found by uuid; unknown uuids are skipped). Redo reverses
/// it. Taking off the page's background object leaves the page without one; a
/// polygon taken off keeps its place on the page. An item taken off belongs to
/// the page, which deletes it unless it is put back. With an empty page pointer
/// undo and redo do nothing.
class VqGraphicsItemUndoCommand final : public VqUndoCommand
{
public:
    /// For each group container, the uuids of the members the action took out.
    /// Entries of one container are visited together.
    using GroupMembers = QMultiMap<VqGraphicsGroupContainerItem *, QUuid>;

    /// An item in both sets is in neither. Added items are frozen and removed
    /// ones unfrozen (web widgets only) through the board controller.
    VqGraphicsItemUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                              const QSet<QGraphicsItem *> &removed, const QSet<QGraphicsItem *> &added,
                              const GroupMembers &groupMembers);
    /// One removed and one added item, either may be null. No freezing.
    VqGraphicsItemUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                              QGraphicsItem *removedItem, QGraphicsItem *addedItem);
    ~VqGraphicsItemUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    /// Nothing on the push. Later calls also take the group members out again;
    /// a container left with one member dissolves.
    void redo() override;

    QSet<QGraphicsItem *> removedItems() const;
    QSet<QGraphicsItem *> addedItems() const;

private:
    std::shared_ptr<VqGraphicsScene> m_scene;
    QSet<QGraphicsItem *> m_removedItems; // not owned
    QSet<QGraphicsItem *> m_addedItems;   // not owned
    GroupMembers m_groupMembers;
};
