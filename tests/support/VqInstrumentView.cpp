/*
 * Shows part of a scene and turns scene points into mouse events on the viewport, where a graphics
 * view takes its mouse input.
 */
#include "support/VqInstrumentView.h"

#include <QTest>

VqInstrumentView::VqInstrumentView(QGraphicsScene *page, const QRectF &shownScene)
    : QGraphicsView(page)
{
    // Without frame and scroll bars the viewport is as large as the view, so shownScene fits it
    // exactly and nothing scrolls.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(shownScene.size().toSize());
    setSceneRect(shownScene);
}

void VqInstrumentView::drag(const QPointF &from, const QPointF &to)
{
    drag(from, QList<QPointF>{to});
}

void VqInstrumentView::drag(const QPointF &from, const QList<QPointF> &path)
{
    QTest::mousePress(viewport(), Qt::LeftButton, {}, mapFromScene(from));
    for (const QPointF &point : path)
        QTest::mouseMove(viewport(), mapFromScene(point));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, mapFromScene(path.isEmpty() ? from : path.last()));
}

void VqInstrumentView::hover(const QPointF &scenePos)
{
    QTest::mouseMove(viewport(), mapFromScene(scenePos));
}
