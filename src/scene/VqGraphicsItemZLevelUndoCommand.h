#pragma once
#include "scene/VqUndoCommand.h"
#include "scene/VqZLayerController.h"

#include <QList>

#include <memory>

class QGraphicsItem;
class VqGraphicsScene;

/// A move of items within their z-layer (up, down, to the top or bottom).
/// Undo steps each item back one level at a time until its stored z value is
/// restored, so the items it passed keep their order; redo moves each item to
/// the destination again (nothing on the push). Nothing with an empty page
/// pointer or an empty list.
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
