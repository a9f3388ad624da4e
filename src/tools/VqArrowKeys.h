#pragma once
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QPointF>

#include <optional>

/// How far an arrow key moves a focused instrument: one unit of its parent's
/// coordinates; nullopt for any other key.
namespace VqArrowKeys {
inline std::optional<QPointF> step(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return QPointF(-1, 0);
    case Qt::Key_Up:
        return QPointF(0, -1);
    case Qt::Key_Right:
        return QPointF(1, 0);
    case Qt::Key_Down:
        return QPointF(0, 1);
    default:
        return std::nullopt;
    }
}

/// Moves item by the step of event's arrow key and accepts event; other keys
/// are left as they are.
inline void moveItem(QGraphicsItem *item, QKeyEvent *event)
{
    const std::optional<QPointF> offset = step(event->key());
    if (!offset)
        return;
    item->moveBy(offset->x(), offset->y());
    event->accept();
}
} // namespace VqArrowKeys
