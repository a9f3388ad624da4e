#pragma once
#include <QBrush>
#include <QGraphicsRectItem>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <memory>

class DelegateButton;
class QGraphicsSceneMouseEvent;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class VqGraphicsItemDelegate;
class VqGraphicsScene;

/// The frame a page shows around two or more selected items: a translucent
/// band (VqSettings::controlsColor, a third of its alpha while an enclosed item
/// is locked) outside the rectangle enclosing them, with buttons to delete,
/// duplicate, group, move one layer up or down (a long click: to the top or
/// bottom) and rotate them. Dragging the band moves every enclosed item,
/// dragging from the rotation button turns them all about the frame's centre
/// (snapped to App/RotationAngleStep while the page snaps); nothing moves while
/// an enclosed item is locked.
///
/// A drag, a deletion and a duplication are each one undo macro
/// "UndoTransaction" on the page context's undo stack; a layer change is one
/// z-level undo command whose undo gives each item its own previous stored z
/// value back.
///
/// One per page, created and owned by the page (VqGraphicsScene::updateSelectionFrame()),
/// which hands it the selection; a control, never content. Its rectangle is in
/// scene coordinates (the frame stays at (0, 0) untransformed). The band and
/// the buttons keep their size on screen at any zoom of the board. Items
/// without a delegate take no part.
class VqSelectionFrame final : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqSelectionFrame)
public:
    /// Follows the board controller's zoomChanged and takes its current zoom,
    /// when a board controller exists.
    VqSelectionFrame();
    ~VqSelectionFrame() override;

    /// VqItemType::SelectionFrame.
    int type() const override;

    /// Takes a new set of items (not owned): their delegates, in list order
    /// (items without one are skipped), the rectangle enclosing their bounding
    /// regions, the buttons their combined feature flags call for, laid out;
    /// hidden when the rectangle is empty. Buttons of an earlier set that this
    /// set does not need are hidden. The page calls it on every selection change
    /// and with an empty list to reset the frame.
    void setEnclosedItems(const QList<QGraphicsItem *> &items);
    /// The delegated items of the enclosed delegates, in the order handed over.
    QList<QGraphicsItem *> enclosedItems() const;
    /// Fits the rectangle to the enclosed items' scene bounding rectangles after
    /// they moved, and lays the buttons out; hidden when it is empty.
    void updateRect();
    /// Lays the buttons out around the band at the anti-scale ratio, as the
    /// item delegates do, with rotation near the top-right corner.
    void placeButtons();
    /// The buttons of the current set, in layout order: close; duplicate with
    /// Duplicable; group; layer up and layer down with LayerButtons; rotation
    /// with Rotatable (each condition on the combined flags of the set).
    QList<DelegateButton *> buttons() const;
    /// The page holding the frame; empty when it is on none.
    std::shared_ptr<VqGraphicsScene> ownerScene() const;

    /// The rectangle grown by the scaled band width on every side.
    QRectF boundingRect() const override;
    /// The band: the rounded bounding rectangle without the rectangle itself
    /// (when wider and higher than 1); presses inside reach the items.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    /// Starts a move, or a rotation when the press is on the rotation button,
    /// and every enclosed delegate's undo step.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// Moves (snapping the whole rectangle) or turns every enclosed item.
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    /// Commits every enclosed delegate's undo step inside one "UndoTransaction" macro.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private Q_SLOTS:
    /// Stores the ratio (the band's width follows it); nothing connects it.
    void setAntiScaleRatio(double pAntiscaleRatio);
    /// antiScaleRatio = 1 / (system scale factor x pZoom), then placeButtons().
    void onZoomChanged(double pZoom);
    /// Every enclosed item removed with its undo command, in one macro.
    void remove();
    /// Every enclosed item duplicated, lowest stored z value first, in one macro.
    void duplicate();
    /// The page's selected items (this frame aside), by stored z value, each
    /// moved within its layer without undo; then one z-level undo command
    /// holding each item's stored z value from before the move.
    void increaseZlevelUp();
    void increaseZlevelTop();
    void increaseZlevelDown();
    void increaseZlevelBottom();
    /// Groups the enclosed items (VqGraphicsScene::createGroup), selects the
    /// group and switches to the selector tool.
    void groupItems();

private:
    using Action = void (VqSelectionFrame::*)();

    /// Makes once (and connects) the buttons the combined flags call for and
    /// returns them in layout order.
    QList<DelegateButton *> buttonsFor(int combinedFlags);
    /// button, made first when it is null: image in section, onClick on a
    /// click and, when given, onLongClick on a long click with the progress arc.
    DelegateButton *madeButton(DelegateButton *&button, const QString &image, Qt::WindowFrameSection section,
                               Action onClick, Action onLongClick = nullptr);
    /// The integer part of frameWidth x antiScaleRatio.
    int scaledBandWidth() const;
    /// The band inside outer: outer rounded by half the scaled band width, less
    /// outer shrunk by that width when the rectangle is wider and higher than 1.
    QPainterPath bandPath(const QRectF &outer) const;
    /// Moves every enclosed item by step (scene units), added to the translation
    /// of its transform.
    void translateItems(const QPointF &step);
    /// Turns every enclosed item about centre (scene coordinates) by angleDeg,
    /// counter-clockwise on screen.
    void rotateItems(const QPointF &centre, qreal angleDeg);
    /// Moves the page's selected items to destination (a
    /// VqZLayerController::MoveDestination) and records one z-level undo command.
    void changeZLevels(int destination);

    int m_operation = 0;              // 0 none, 1 move, 2 rotate
    int m_frameWidth;                 // VqSettings::itemFrameWidth
    qreal m_antiScaleRatio = 1.0;
    QList<VqGraphicsItemDelegate *> m_enclosedDelegates; // not owned
    QBrush m_frameBrush;
    QPointF m_pressedPos;             // frame coordinates
    QRectF m_pressedRect;
    QPointF m_lastDelta;              // translation already applied in this move
    qreal m_rotationAngle = 0;        // accumulated by the drag, 0 to 360
    qreal m_snappedAngle = 0;         // shown to the user
    bool m_anyLocked = false;
    QList<DelegateButton *> m_buttons; // children of the frame once laid out
    DelegateButton *m_closeButton = nullptr; // made once each, on the first set that needs them
    DelegateButton *m_duplicateButton = nullptr;
    DelegateButton *m_layerUpButton = nullptr;
    DelegateButton *m_layerDownButton = nullptr;
    DelegateButton *m_groupButton = nullptr;
    DelegateButton *m_rotateButton = nullptr;
};
