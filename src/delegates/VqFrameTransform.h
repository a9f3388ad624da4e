#pragma once
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QtGlobal>

#include <optional>

/// The transform of an item as its delegate frame edits it: the item's own
/// transform taken apart into a translation, a rotation about the item's
/// scaled centre and a scale along the item's axes, plus what the current
/// drag adds to each. Plain geometry with no item: the frame feeds it the
/// item's transforms and bounding rectangle and sets the item's transform to
/// build(). Angles are degrees, counter-clockwise on screen as QLineF::angle
/// measures them; bounds are item coordinates.
struct VqFrameTransform
{
    // At the last press (or decompose()):
    qreal totalTranslateX = 0; ///< the own transform's translation with rotation and scale taken out
    qreal totalTranslateY = 0;
    qreal angle = 0;           ///< the item's top edge as seen on screen; changed during a rotation drag
    qreal totalScaleX = -1;    ///< scale along the item's x axis, negative when mirrored
    qreal totalScaleY = -1;
    bool mirrorX = false;      ///< the item was mirrored horizontally
    bool mirrorY = false;
    // Added by the current drag:
    qreal translateX = 0;
    qreal translateY = 0;
    qreal scaleX = 1;
    qreal scaleY = 1;

    /// The frame's initializeTransform: sceneTransform maps the item to the
    /// scene, ownTransform is the item's QGraphicsItem::transform(), bounds its
    /// bounding rectangle; an axis of zero extent gets the scale 1 (with the
    /// mirror's sign) instead of a division by zero. An item whose top edge points
    /// left on screen comes out mirrored on both axes with its angle turned by
    /// 180 degrees, which is the same transform. The drag parts are neutral.
    static VqFrameTransform decompose(const QTransform &sceneTransform, const QTransform &ownTransform,
                                      const QRectF &bounds);
    /// The frame's buildTransform: from identity, translate(total + drag
    /// translation), translate(c.x * sx, c.y * sy), rotate(-angle),
    /// translate(-c.x * sx, -c.y * sy), scale(sx, sy), with c the centre of
    /// bounds and s the total scale times the drag's.
    QTransform build(const QRectF &bounds) const;
    /// A press: the drag parts become neutral (scale 1, translation 0).
    void startDrag();
    /// A release: the totals take in the drag's scale and translation, and the
    /// drag parts become neutral again (build() is unchanged).
    void commitDrag();
    /// Adds to the drag's translation what keeps itemPoint (item coordinates)
    /// where initialTransform put it: the anchor of a resize, so that the side
    /// or corner opposite the dragged one stays in place.
    void keepInPlace(const QPointF &itemPoint, const QTransform &initialTransform, const QRectF &bounds);

    /// qRound(rawAngle / step) * step, halves away from zero: at step 5, 12.4
    /// gives 10 and 12.5 gives 15; rawAngle itself for a step of 0 or below.
    static qreal snapAngle(qreal rawAngleDeg, qreal stepDeg);
    /// Scale factor of a side drag along one axis: factor = (size -+ move) /
    /// size as the caller computed it, size the item's signed size on the page
    /// along that axis (non-zero), frameWidth the band width. A flippable item
    /// with a non-zero factor always gets one: when |size * factor| is below
    /// two frame widths it is -2 * frameWidth / |size| for a negative factor,
    /// else -1, a flip (*flipToggled, when given, tells whether this call
    /// flipped: the caller inverts its flip toggle). Otherwise a factor above 1,
    /// or one for which size * factor (signed) exceeds two frame widths, is
    /// taken; nullopt means the previous factor stays (a mirrored non-flippable
    /// item can only grow).
    static std::optional<qreal> sideScale(qreal factor, qreal size, qreal frameWidth, bool flippable,
                                          bool *flipToggled);
    /// The frame's canScaleCorner: (mirrorX ? -width : width) * factor and
    /// (mirrorY ? -height : height) * factor both exceed two frame widths, so a
    /// corner drag neither shrinks a side below that nor passes through the
    /// opposite corner (width and height signed as in sideScale()).
    bool canScaleCorner(qreal width, qreal height, qreal factor, qreal frameWidth) const;
};
