#pragma once
#include "scene/VqUndoCommand.h"
#include "scene/VqZLayerController.h"

#include <QList>

#include <memory>

class QGraphicsItem;
class VqGraphicsScene;

/// A move of items within their z-layer (up, down, to the top or bottom).
/// Undo gives each item its own previous stored z value back by moving it one
/// step at a time the other way (VqGraphicsScene::changeZLevelTo without
/// undo), as many steps as its stored z value now differs from its previous
/// one, rounded up; Down and Bottom undo from the last item to the first, Up and
/// Top from the first to the last. Redo (after the first, which does nothing)
/// moves each item to the destination again. Nothing with an empty page pointer
/// or an empty list.
class VqGraphicsItemZLevelUndoCommand final : public VqUndoCommand
{
public:
    /// Several items (the selection frame's form): previousZValues[i] is the
    /// stored z value items[i] had before the move; the lists have equal length.
    VqGraphicsItemZLevelUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                    const QList<QGraphicsItem *> &items,
                                    const QList<qreal> &previousZValues,
                                    VqZLayerController::MoveDestination destination);
    /// One item (the page's form); a null item gives an empty list.
    VqGraphicsItemZLevelUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene, QGraphicsItem *item,
                                    qreal previousZ, VqZLayerController::MoveDestination destination);
    ~VqGraphicsItemZLevelUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    void redo() override;

private:
    QList<qreal> m_previousZValues;
    QList<QGraphicsItem *> m_items; // not owned
    std::shared_ptr<VqGraphicsScene> m_scene;
    VqZLayerController::MoveDestination m_destination;
};
