#pragma once
#include <QLineF>
#include <QPointF>

class QGraphicsItem;
class VqGraphicsDelegateFrame;

/// Where things lie on an item's frame, for tests that drag it. The helpers map
/// through sceneTransform(): QGraphicsItem's mapToScene() and mapFromScene() may
/// lag behind a transform set since the last event loop turn.
namespace VqFrameGeometry {
/// The item's top edge on the page, as the frame measures it.
QLineF topEdge(const QGraphicsItem *item);
/// The scene point in the middle of the band at anchor: fractions (0, 0.5 or 1)
/// of the frame's width and height, in the frame's own turned axes.
QPointF bandPoint(const VqGraphicsDelegateFrame *frame, const QPointF &anchor);
/// The part of the rotation handle that lies on the right band.
QPointF rotationSpot(const VqGraphicsDelegateFrame *frame);
/// The end of a ray of length from centre at angleDeg.
QPointF onRay(const QPointF &centre, qreal angleDeg, qreal length);
} // namespace VqFrameGeometry
