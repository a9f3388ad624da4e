/*
 * Computes scene points from an item's local rectangle and its scene transform, so that the item's
 * position and rotation are included.
 */
#include "support/VqFrameGeometry.h"

#include "delegates/VqGraphicsDelegateFrame.h"

#include "foundation/VqSettings.h"

#include <QGraphicsItem>
#include <QRectF>
#include <QTransform>

namespace VqFrameGeometry {
QLineF topEdge(const QGraphicsItem *item)
{
    const QRectF bounds = item->boundingRect();
    return item->sceneTransform().map(QLineF(bounds.topLeft(), bounds.topRight()));
}

QPointF bandPoint(const VqGraphicsDelegateFrame *frame, const QPointF &anchor)
{
    // Insetting by half the frame width lands on the band's middle: 110 wide with a frame of 10,
    // anchor 0 gives left + 5 and anchor 1 left + 105.
    const QRectF band = frame->rect();
    const qreal width = frame->frameWidth();
    return frame->sceneTransform().map(QPointF(band.left() + width / 2 + anchor.x() * (band.width() - width),
                                               band.top() + width / 2 + anchor.y() * (band.height() - width)));
}

QPointF rotationSpot(const VqGraphicsDelegateFrame *frame)
{
    const QRectF band = frame->rect();
    // The offsets below scale with the frame's actual width.
    const qreal ratio = frame->frameWidth() / VqSettings::itemFrameWidth;
    return frame->sceneTransform().map(QPointF(band.right() - 4 * ratio, band.top() + 26 * ratio));
}

QPointF onRay(const QPointF &centre, qreal angleDeg, qreal length)
{
    // setAngle() keeps the start and the length; 90 degrees points up the page.
    QLineF ray(centre, centre + QPointF(length, 0));
    ray.setAngle(angleDeg);
    return ray.p2();
}
} // namespace VqFrameGeometry
