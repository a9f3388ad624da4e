#pragma once
#include "scene/VqUndoCommand.h"

#include <QPointF>
#include <QSizeF>
#include <QTransform>

class QGraphicsItem;

/// Position, transform, z value and (for a VqResizableGraphicsItem) size of one
/// item before and after a move, a transformation or "Set as background". Both
/// undo and redo apply their state, the first redo included. The z value is
/// set plainly (StoredZValue untouched).
class VqGraphicsItemTransformUndoCommand final : public VqUndoCommand
{
public:
    /// The "after" state is read from item now (an invalid size for an item that
    /// is not resizable). setToBackground: the step made item the page's
    /// background object; undo releases it (while it still is), redo sets it again.
    VqGraphicsItemTransformUndoCommand(QGraphicsItem *item, const QPointF &previousPosition,
                                       const QTransform &previousTransform, qreal previousZValue,
                                       const QSizeF &previousSize, bool setToBackground);
    ~VqGraphicsItemTransformUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    void redo() override;

private:
    QGraphicsItem *m_item; // not owned
    QTransform m_previousTransform;
    QTransform m_currentTransform;
    QPointF m_previousPosition;
    QPointF m_currentPosition;
    QSizeF m_previousSize;
    QSizeF m_currentSize;
    qreal m_previousZValue;
    qreal m_currentZValue;
    bool m_setToBackground;
};
