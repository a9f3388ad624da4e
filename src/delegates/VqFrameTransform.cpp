/*
 * Takes an item's transform apart into mirror flags, an angle, signed scales and a translation,
 * and puts it together again. decompose() reads the mirroring, angle and scales from the corners
 * mapped to the scene and keeps as translation what rotation and scale do not explain. build()
 * runs the same rotation and scale with the drag's parts included, so the two undo each other only
 * as long as both use rotatedAndScaled(). The remaining functions update the drag's parts or limit
 * the angles and factors that go into them.
 */
#include "delegates/VqFrameTransform.h"

#include <QLineF>

#include <cmath>
#include <utility>

namespace {
// Length of one item side on the page over its length in the item; an empty
// side keeps the scale 1 so that nothing divides by zero.
qreal sideScaleOf(const QPointF &from, const QPointF &to, qreal itemLength, qreal sign)
{
    if (qFuzzyIsNull(itemLength))
        return sign;
    return QLineF(from, to).length() / itemLength * sign;
}

// translate(c * s), rotate(-angle), translate(-c * s), scale(s): the item
// rotated about its scaled centre, without the overall translation.
QTransform rotatedAndScaled(const QPointF &centre, qreal angleDeg, qreal sx, qreal sy)
{
    QTransform t;
    t.translate(centre.x() * sx, centre.y() * sy);
    // QTransform turns clockwise on screen for positive angles while QLineF::angle() counts
    // counter-clockwise, hence the minus sign.
    t.rotate(-angleDeg);
    t.translate(-centre.x() * sx, -centre.y() * sy);
    t.scale(sx, sy);
    return t;
}
} // namespace

VqFrameTransform VqFrameTransform::decompose(const QTransform &sceneTransform, const QTransform &ownTransform,
                                             const QRectF &bounds)
{
    VqFrameTransform result;
    QPointF topLeft = sceneTransform.map(bounds.topLeft());
    QPointF topRight = sceneTransform.map(bounds.topRight());
    QPointF bottomLeft = sceneTransform.map(bounds.bottomLeft());

    // For a 100 x 50 item turned by 180 degrees about its top-left corner at the origin, the top
    // right maps to (-100, 0). Both mirror flags become true, the swapped top edge has the angle 0
    // and both scales are -1.
    result.mirrorX = topLeft.x() > topRight.x();
    if (result.mirrorX) {
        std::swap(topLeft, topRight);
        bottomLeft = sceneTransform.map(bounds.bottomRight());
    }
    result.mirrorY = topLeft.y() > bottomLeft.y();
    // Opposite edges stay parallel and equally long under an affine map, so the angle and lengths
    // are the same from either edge; the case with both mirrors can keep its corners.
    if (result.mirrorY && !result.mirrorX) {
        topLeft = sceneTransform.map(bounds.bottomLeft());
        topRight = sceneTransform.map(bounds.bottomRight());
        bottomLeft = sceneTransform.map(bounds.topLeft());
    }

    result.angle = QLineF(topLeft, topRight).angle();
    result.totalScaleX = sideScaleOf(topLeft, topRight, bounds.width(), result.mirrorX ? -1 : 1);
    result.totalScaleY = sideScaleOf(topLeft, bottomLeft, bounds.height(), result.mirrorY ? -1 : 1);

    const QTransform rotation
        = rotatedAndScaled(bounds.center(), result.angle, result.totalScaleX, result.totalScaleY);
    // Measured against the item's own transform, so its pos() stays out and build() can go
    // straight into setTransform().
    result.totalTranslateX = ownTransform.dx() - rotation.dx();
    result.totalTranslateY = ownTransform.dy() - rotation.dy();
    return result;
}

QTransform VqFrameTransform::build(const QRectF &bounds) const
{
    QTransform t;
    t.translate(totalTranslateX + translateX, totalTranslateY + translateY);
    // Qt applies the left operand first, so the translation comes last and is not affected by
    // scale or angle.
    return rotatedAndScaled(bounds.center(), angle, totalScaleX * scaleX, totalScaleY * scaleY) * t;
}

void VqFrameTransform::startDrag()
{
    translateX = 0;
    translateY = 0;
    scaleX = 1;
    scaleY = 1;
}

void VqFrameTransform::commitDrag()
{
    totalScaleX *= scaleX;
    totalScaleY *= scaleY;
    totalTranslateX += translateX;
    totalTranslateY += translateY;
    startDrag();
}

void VqFrameTransform::keepInPlace(const QPointF &itemPoint, const QTransform &initialTransform,
                                   const QRectF &bounds)
{
    // The drift is measured with the current drag translation already in build(), so repeated
    // calls correct the position instead of adding up.
    const QPointF drift = initialTransform.map(itemPoint) - build(bounds).map(itemPoint);
    translateX += drift.x();
    translateY += drift.y();
}

qreal VqFrameTransform::snapAngle(qreal rawAngleDeg, qreal stepDeg)
{
    // Written as a negation so that a NaN step also leaves the angle as it is.
    if (!(stepDeg > 0))
        return rawAngleDeg;
    return qRound(rawAngleDeg / stepDeg) * stepDeg;
}

std::optional<qreal> VqFrameTransform::sideScale(qreal factor, qreal size, qreal frameWidth, bool flippable,
                                                 bool *flipToggled)
{
    if (flipToggled)
        *flipToggled = false;
    const qreal minimum = 2 * frameWidth;
    if (flippable && factor != 0) {
        // With size 100 and frame width 20 the minimum is 40: factor 0.5 is taken, 0.3 gives -1
        // and a flip, and -0.3 becomes -0.4.
        if (std::abs(size * factor) >= minimum)
            return factor;
        if (factor < 0)
            return -minimum / std::abs(size);
        if (flipToggled)
            *flipToggled = true;
        return -1;
    }
    // Growth is tested first, so an item already below the minimum can still be enlarged.
    if (factor > 1 || size * factor > minimum)
        return factor;
    return std::nullopt;
}

bool VqFrameTransform::canScaleCorner(qreal width, qreal height, qreal factor, qreal frameWidth) const
{
    const qreal minimum = 2 * frameWidth;
    // A mirrored side has a negative length, which the sign change makes positive: width -100 at
    // factor 0.5 counts as 50.
    return (mirrorX ? -width : width) * factor > minimum && (mirrorY ? -height : height) * factor > minimum;
}
