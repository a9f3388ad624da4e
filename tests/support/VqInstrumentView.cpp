#include "support/VqInstrumentView.h"

#include <QTest>

VqInstrumentView::VqInstrumentView(QGraphicsScene *page)
    : QGraphicsView(page)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(800, 600);
    setSceneRect(-400, -300, 800, 600);
}

void VqInstrumentView::drag(const QPointF &from, const QPointF &to)
{
    const QPoint start = mapFromScene(from);
    const QPoint end = mapFromScene(to);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport(), end);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, end);
}

void VqInstrumentView::hover(const QPointF &scenePos)
{
    QTest::mouseMove(viewport(), mapFromScene(scenePos));
}
