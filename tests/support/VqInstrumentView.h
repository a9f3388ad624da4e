#pragma once
#include <QGraphicsView>
#include <QPointF>

class QGraphicsScene;

/// A board-sized view of a page, 800 x 600 pixels without frame or scroll
/// bars, showing scene (-400, -300) to (400, 300) at zoom 1, so that integer
/// scene points fall on pixels. Drags go through QTest mouse events.
class VqInstrumentView final : public QGraphicsView
{
public:
    explicit VqInstrumentView(QGraphicsScene *page);

    /// Left-button press at from, one move to to, release there (scene points).
    void drag(const QPointF &from, const QPointF &to);
    /// The pointer moves over scenePos with no button held.
    void hover(const QPointF &scenePos);
};
