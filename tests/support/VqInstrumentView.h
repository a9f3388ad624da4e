#pragma once
#include <QGraphicsView>
#include <QList>
#include <QPointF>
#include <QRectF>

class QGraphicsScene;

/// A board-sized view of a page without frame or scroll bars, showing
/// shownScene at zoom 1 (800 x 600 pixels by default), so that integer scene
/// points fall on pixels. Drags go through QTest mouse events.
class VqInstrumentView final : public QGraphicsView
{
public:
    explicit VqInstrumentView(QGraphicsScene *page, const QRectF &shownScene = QRectF(-400, -300, 800, 600));

    /// Left-button press at from, one move to to, release there (scene points).
    void drag(const QPointF &from, const QPointF &to);
    /// Left-button press at from, a move to each point of path, release at its
    /// last point (at from for an empty path); scene points.
    void drag(const QPointF &from, const QList<QPointF> &path);
    /// The pointer moves over scenePos with no button held.
    void hover(const QPointF &scenePos);
};
