/*
 * Reverses and repeats moves of items within their layer by asking the page for level changes
 * rather than writing z values itself. Undo derives the number of single steps from the stored z
 * value at that moment and the one recorded before the move, while redo simply requests the
 * original destination again.
 */
#include "scene/VqGraphicsItemZLevelUndoCommand.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"

VqGraphicsItemZLevelUndoCommand::VqGraphicsItemZLevelUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                                 const QList<QGraphicsItem *> &items,
                                                                 const QList<qreal> &previousZValues,
                                                                 VqZLayerController::MoveDestination destination)
    : m_previousZValues(previousZValues)
    , m_items(items)
    , m_scene(scene)
    , m_destination(destination)
{
}

VqGraphicsItemZLevelUndoCommand::VqGraphicsItemZLevelUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                                                 QGraphicsItem *item, qreal previousZ,
                                                                 VqZLayerController::MoveDestination destination)
    : m_scene(scene)
    , m_destination(destination)
{
    if (item) {
        m_items.append(item);
        m_previousZValues.append(previousZ);
    }
}

VqGraphicsItemZLevelUndoCommand::~VqGraphicsItemZLevelUndoCommand() = default;

VqUndoType VqGraphicsItemZLevelUndoCommand::commandType() const
{
    return VqUndoType::ZLevel;
}

void VqGraphicsItemZLevelUndoCommand::undo()
{
    if (!m_scene)
        return;
    using Destination = VqZLayerController::MoveDestination;
    const bool movedDown = m_destination == Destination::Down || m_destination == Destination::Bottom;
    const Destination back = movedDown ? Destination::Up : Destination::Down;
    // Walk against the move, so that items moved together pass each other in
    // the reverse order.
    for (qsizetype n = 0; n < m_items.size(); ++n) {
        // For three items the indexes run 2, 1, 0 after a move down or to the bottom, and 0, 1, 2
        // after the other moves.
        const qsizetype i = movedDown ? m_items.size() - 1 - n : n;
        QGraphicsItem *item = m_items.at(i);
        // A move to the top or bottom may have jumped far at once; it is undone
        // one step at a time.
        const qreal storedZ = VqGraphicsItem::storedZValue(item);
        // Measured once, before the item starts to move. An index without a recorded value falls
        // back to the current one, giving distance 0 and no step.
        const qreal distance = qAbs(storedZ - m_previousZValues.value(i, storedZ));
        // With a stored value of 5 and a previous one of 2, the distance is 3 and the steps 0, 1
        // and 2 run.
        for (int step = 0; step < distance; ++step)
            m_scene->changeZLevelTo(item, back, false);
    }
}

void VqGraphicsItemZLevelUndoCommand::redo()
{
    if (isFirstRedo() || !m_scene || m_items.isEmpty())
        return;
    for (QGraphicsItem *item : std::as_const(m_items))
        m_scene->changeZLevelTo(item, m_destination, false);
    m_scene->update(m_scene->sceneRect());
    m_scene->updateSelectionFrame();
}
