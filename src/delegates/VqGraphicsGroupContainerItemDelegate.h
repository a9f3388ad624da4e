#pragma once
#include "VqGraphicsItemDelegate.h"

/// The delegate of a group container (flags CommonFlags | RespectRatio). It
/// never takes a press, move or release for itself: the group handles them.
class VqGraphicsGroupContainerItemDelegate final : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsGroupContainerItemDelegate)
public:
    /// group must be a VqGraphicsGroupContainerItem.
    VqGraphicsGroupContainerItemDelegate(QGraphicsItem *group, QObject *parent);
    ~VqGraphicsGroupContainerItemDelegate() override;

    /// Deselects the group's current item; false.
    bool mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// False.
    bool mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    /// False.
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

public Q_SLOTS:
    /// The ungroup button: logs "Destroying group" at debug level and dissolves
    /// the group with an undo step.
    void destroyGroup();
};
