#pragma once
#include "delegates/VqFrameTransform.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QGraphicsSceneMouseEvent;
class QGraphicsSvgItem;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class VqGraphicsItemDelegate;
class VqGraphicsScene;

/// The frame around a single selected board item: a translucent band
/// (VqSettings::controlsColor, a third of its alpha while the item is locked)
/// around the item's rectangle, with resize handles on the sides and the
/// bottom-right corner and a rotation handle near the top-right corner, all
/// scaled by the delegate's anti-scale ratio so that they keep their size on
/// screen at any zoom. A control of the page: LayerKind Control, not owned or
/// counted by the page.
///
/// Dragging the band moves the item, a side or corner handle resizes it (in
/// Scaling mode through its transform, mirroring a flippable item dragged past
/// the opposite side; in Resizing modes through VqResizableGraphicsItem), the
/// rotation handle turns it about its centre, snapped to App/RotationAngleStep
/// while the page snaps. Each drag is one undo step of the delegate
/// (startUndoStep() at the press, commitUndoStep() at the release). Moves and
/// rotations always go through the item's transform, never its position.
///
/// "The item" is the delegate's delegated() item (its group container when it
/// is grouped). Owned by the delegate (QObject parent); the handles and the
/// delegate's buttons are child items and go with it. Points named scenePos are
/// scene coordinates; rect() and the handles' geometry are frame coordinates.
class VqGraphicsDelegateFrame final : public QGraphicsRectItem, public QObject
{
    Q_DISABLE_COPY_MOVE(VqGraphicsDelegateFrame)
public:
    /// The operation of the current drag. Top, right, bottom, left and corner
    /// (bottom-right) name sides of the item's own untransformed rectangle.
    enum class FrameOperation : int {
        NoOperation = 0,
        Move = 1,
        Rotate = 2,
        ResizeCorner = 3,
        ResizeTop = 4,
        ResizeRight = 5,
        ResizeBottom = 6,
        ResizeLeft = 7,
    };
    /// How handle drags change the item.
    enum class ResizeMode : int {
        Scaling = 0,            ///< the item's transform is scaled (default)
        Resizing = 1,           ///< the item resizes itself (text, video, resizable widgets)
        HorizontalResizing = 2, ///< as Resizing, but top, bottom and corner handles move the item (audio)
    };

    /// delegate owns the frame (its QObject parent); the frame reads its flags,
    /// lock, anti-scale ratio and tool bar and records undo steps through it.
    /// rect is the item's rectangle until the first positionHandles();
    /// frameWidth the band width at zoom 1; respectRatio: corner drags keep the
    /// aspect ratio; hasExtraTopBand: a thicker top band. Makes the handles the
    /// delegate's flags call for.
    VqGraphicsDelegateFrame(VqGraphicsItemDelegate *delegate, const QRectF &rect, qreal frameWidth,
                            bool respectRatio, bool hasExtraTopBand);
    ~VqGraphicsDelegateFrame() override;

    /// The delegate whose controls this frame carries.
    VqGraphicsItemDelegate *delegate() const;
    /// Band width and top band become their nominal values times ratio; every
    /// handle picture is scaled by ratio (replacing its transform).
    void setAntiScale(qreal ratio);
    /// Fits the band to the item's current scene transform (enclosing a tool
    /// bar that is visible on the board and shifting), places the handles
    /// (hidden while the item is locked), sets the locked or normal brush and
    /// takes the item's z value. Keeps no geometry between calls.
    void positionHandles();
    /// VqSettings::controlsColor, with a third of its alpha for a locked item:
    /// the band of this frame and of the selection frame.
    static QColor bandColor(bool locked);
    /// A ResizeMode value; stored only.
    void setResizeMode(int mode);
    int resizeMode() const;
    /// The current band width: the nominal width times the anti-scale ratio.
    qreal frameWidth() const;

    /// Decomposes the item's current transform (VqFrameTransform::decompose).
    void initializeTransform();
    /// The item transform the decomposed members describe (VqFrameTransform::build).
    QTransform buildTransform() const;
    /// Turns the side and corner areas' resize cursors with the item.
    void updateResizeCursors();
    /// The operation a press at scenePos starts: NoOperation for a locked item,
    /// Rotate on the rotation handle of a Rotatable item, a resize on a handle
    /// area the flags and the resize mode allow (mapped through the item's
    /// mirroring), Move anywhere else.
    FrameOperation operationAt(const QPointF &scenePos) const;

    /// The band's rectangle as a rounded rectangle (radii frameWidth / 2)
    /// without the inner rectangle when the frame is wider and higher than 1.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    /// The band's rectangle, not rounded, without the inner rectangle when it
    /// is not empty: presses inside reach the item.
    QPainterPath shape() const override;

protected:
    /// Starts the delegate's undo step and the drag (operationAt()); shows the
    /// angle as the board's cursor when rotating. Left button only.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// Moves, rotates, scales or resizes the item for the drag so far.
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    /// Follows the new angle with the cursors, commits the delegate's undo
    /// step and takes the drag into the decomposed totals.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QGraphicsItem *item() const;
    /// VqItemDataKey::Locked of the item.
    bool isLocked() const;
    /// The frame's scene when it is a page; null otherwise.
    VqGraphicsScene *page() const;
    /// Whether the frame is on a page whose snapping is on.
    bool isSnapping() const;
    /// The inner rectangle: rect() less the band (and the top band).
    QRectF innerRect() const;
    /// outline without innerRect() when rect() is wider and higher than minExtent.
    QPainterPath withoutInnerRect(QPainterPath outline, qreal minExtent) const;
    /// A resize handle picture (file) and its press area, children of the frame.
    void makeHandle(const QString &file, QGraphicsSvgItem **handle, QGraphicsRectItem **area);
    /// Places a made handle in rect(): anchor is the fraction (0, 0.5 or 1) of
    /// the free width and height to its left and above it.
    void placeHandle(QGraphicsSvgItem *handle, QGraphicsRectItem *area, const QPointF &anchor, bool visible);
    /// Whether a press at scenePos (scene coordinates) falls on child.
    static bool hits(const QGraphicsItem *child, const QPointF &scenePos);
    static bool isResize(FrameOperation operation);

    // The stages of a drag, in the order the move handler runs them.

    /// Scale factors of a resize in Scaling mode; move is the drag along the
    /// frame's axes, grown by the page's snapping where it applies.
    void scaleForDrag(QPointF move, const QPointF &scenePos);
    /// The angle of a rotation, snapped while the page snaps.
    void rotateForDrag(const QGraphicsSceneMouseEvent *event);
    /// The translation of a move, snapped to the page's grid by the item's corners.
    void moveForDrag(const QPointF &scenePos);
    /// The item's transform from the decomposed members, a resize held at its anchor.
    void applyTransform();
    /// The item corner (item coordinates) a resize in Scaling mode keeps in place.
    QPointF resizeAnchor() const;
    /// A resize in a Resizing mode through the item's own size.
    void resizeForDrag(const QGraphicsSceneMouseEvent *event, QPointF move);
    /// The scene corner of the item that stays put while a resizable item is
    /// resized from its top or left side; (0, 0) for other operations.
    QPointF fixedPointFor() const;
    /// Width and height change of the item for a drag of (dx, dy) along its axes.
    QSizeF sizeChangeFor(qreal dx, qreal dy) const;
    /// Resizes a VqResizableGraphicsItem to the press size plus
    /// sizeChangeFor(dx, dy), keeping fixedPointFor() in place; returns the
    /// change, or an invalid size when the item is not resizable.
    QSizeF resizeDelegated(qreal dx, qreal dy);
    /// The page's snap offset of the dragged side's two corners moved by the
    /// drag so far; (0, 0) when the frame is not on a page.
    QPointF resizeSnapOffset(const QPointF &scenePos) const;

    FrameOperation m_operation = FrameOperation::NoOperation;
    VqGraphicsItemDelegate *m_delegate; // not owned: the QObject parent
    qreal m_frameWidth;
    qreal m_nominalFrameWidth;
    bool m_respectRatio;
    VqFrameTransform m_transform;       // the item's transform taken apart
    qreal m_rawAngle = 0;               // rotation before snapping, during a rotation drag
    qreal m_angleStep;                  // App/RotationAngleStep at construction
    QPointF m_startingPoint;            // scene position of the press
    QTransform m_initialTransform;      // buildTransform() at the press
    QList<QPointF> m_cornerPoints;      // the item's corners at the press, scene, as seen on screen (Qt::Corner order)
    QSizeF m_originalSize;              // the item's bounding-rect size at the press
    QPointF m_fixedPoint;
    QGraphicsSvgItem *m_cornerHandle = nullptr; // handle pictures: child items, null when not made
    QGraphicsSvgItem *m_bottomHandle = nullptr;
    QGraphicsSvgItem *m_leftHandle = nullptr;
    QGraphicsSvgItem *m_rightHandle = nullptr;
    QGraphicsSvgItem *m_topHandle = nullptr;
    QGraphicsSvgItem *m_rotateHandle = nullptr; // always made
    QGraphicsRectItem *m_cornerArea = nullptr;  // invisible press areas with the resize cursors
    QGraphicsRectItem *m_bottomArea = nullptr;
    QGraphicsRectItem *m_leftArea = nullptr;
    QGraphicsRectItem *m_rightArea = nullptr;
    QGraphicsRectItem *m_topArea = nullptr;
    ResizeMode m_resizeMode = ResizeMode::Scaling;
    bool m_flipToggleX = false; // inverted by each flip of a side drag; never reset
    bool m_flipToggleY = false;
    qreal m_topBandHeight;
    qreal m_nominalTopBandHeight;
};
