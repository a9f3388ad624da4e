/*
 * Switches one item between two recorded states, before and after a change. The caller passes the
 * earlier state, and the constructor reads the later one from the item, so the command must be
 * built once the change is complete. Undo and redo first settle the background role where the step
 * involved it, then hand one of the states to the same helper.
 */
#include "scene/VqGraphicsItemTransformUndoCommand.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsItem>

namespace {
VqGraphicsScene *pageOf(const QGraphicsItem *item)
{
    // Gives null both for an item on no scene and for a scene of another class.
    return qobject_cast<VqGraphicsScene *>(item->scene());
}

void applyState(QGraphicsItem *item, const QPointF &position, const QTransform &transform, qreal zValue,
                const QSizeF &size)
{
    item->setPos(position);
    item->setTransform(transform);
    // Plain setZValue: the stored z value still names the item's place in its layer.
    item->setZValue(zValue);
    if (auto *resizable = dynamic_cast<VqResizableGraphicsItem *>(item))
        resizable->resize(size);
}
} // namespace

VqGraphicsItemTransformUndoCommand::VqGraphicsItemTransformUndoCommand(QGraphicsItem *item,
                                                                       const QPointF &previousPosition,
                                                                       const QTransform &previousTransform,
                                                                       qreal previousZValue,
                                                                       const QSizeF &previousSize,
                                                                       bool setToBackground)
    : m_item(item)
    , m_previousTransform(previousTransform)
    , m_currentTransform(item->transform())
    , m_previousPosition(previousPosition)
    , m_currentPosition(item->pos())
    , m_previousSize(previousSize)
    , m_previousZValue(previousZValue)
    , m_currentZValue(item->zValue())
    , m_setToBackground(setToBackground)
{
    // For an item that is not resizable the size stays invalid, and applyState() never uses it.
    if (const auto *resizable = dynamic_cast<const VqResizableGraphicsItem *>(item))
        m_currentSize = resizable->size();
}

VqGraphicsItemTransformUndoCommand::~VqGraphicsItemTransformUndoCommand() = default;

VqUndoType VqGraphicsItemTransformUndoCommand::commandType() const
{
    return VqUndoType::Transform;
}

void VqGraphicsItemTransformUndoCommand::undo()
{
    if (m_setToBackground) {
        VqGraphicsScene *page = pageOf(m_item);
        // Another item may have become the background object since; without this check undo would
        // release that one instead.
        if (page && page->isBackgroundObject(m_item))
            page->unsetBackgroundObject();
    }
    // Applied last, so the recorded values stand whatever the background call did to the item. An
    // item moved from (10, 20) to (50, 20) returns to (10, 20) here.
    applyState(m_item, m_previousPosition, m_previousTransform, m_previousZValue, m_previousSize);
}

void VqGraphicsItemTransformUndoCommand::redo()
{
    if (m_setToBackground) {
        if (VqGraphicsScene *page = pageOf(m_item))
            page->setAsBackgroundObject(m_item, false, false);
    }
    applyState(m_item, m_currentPosition, m_currentTransform, m_currentZValue, m_currentSize);
}
