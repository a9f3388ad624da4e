/*
 * Checks the mark a board view shows at a snap point: which quarter it fills, where it sits, how
 * it fades and how it is reused. The tests go through the view, calling updateSnapIndicator() and
 * then looking up the child widget, so placement and reuse by the view are covered too. No time is
 * waited for: the fade animation is found below the indicator and its clock is set by hand. The
 * view is never shown, so visibility is asked relative to it.
 */
#include "support/VqTestRunner.h"

#include "board/VqBoardView.h"

#include "gui/VqSnapIndicator.h"

#include <QColor>
#include <QGraphicsScene>
#include <QImage>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTest>

namespace {
const QColor snapMarkColour(98, 167, 224);

// In the coordinates of the indicator's parent, as pos() is. Half the size is added because
// QRect::center() falls one pixel short for even sizes: a 120 x 120 mark at (100, 50) gives (160,
// 110), not (159, 109).
QPoint indicatorCentre(const QWidget *indicator)
{
    return indicator->pos() + QPoint(indicator->width() / 2, indicator->height() / 2);
}
} // namespace

class tst_VqSnapIndicator final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mark_pointsIntoTheSnappedItem_data();
    void mark_pointsIntoTheSnappedItem();
    void snap_fadesOverOneSecondAndHides();
    void secondSnap_restartsAtFullOpacityAtTheNewPoint();

private:
    VqSnapIndicator *snap(Qt::Corner corner, const QPointF &scenePoint, double angleDeg);

    QGraphicsScene *m_scene = nullptr;
    VqBoardView *m_view = nullptr;
};

void tst_VqSnapIndicator::init()
{
    // Qt Test drops the pattern after each test function, so it is set again here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_scene = new QGraphicsScene(-1000, -1000, 2000, 2000);
    m_view = new VqBoardView;
    m_view->setScene(m_scene);
    m_view->resize(400, 300);
}

void tst_VqSnapIndicator::cleanup()
{
    // The view does not own its scene, so both are deleted; the indicator goes with the view.
    delete m_view;
    delete m_scene;
}

VqSnapIndicator *tst_VqSnapIndicator::snap(Qt::Corner corner, const QPointF &scenePoint, double angleDeg)
{
    m_view->updateSnapIndicator(corner, scenePoint, angleDeg);
    return m_view->findChild<VqSnapIndicator *>();
}

void tst_VqSnapIndicator::mark_pointsIntoTheSnappedItem_data()
{
    QTest::addColumn<Qt::Corner>("corner");
    QTest::addColumn<double>("angleDeg");
    QTest::addColumn<QPoint>("filled");   // in the 120 x 120 mark
    QTest::addColumn<QPoint>("empty");

    QTest::newRow("top-right: lower-left quarter") << Qt::TopRightCorner << 0.0 << QPoint(40, 70) << QPoint(80, 50);
    QTest::newRow("top-left: lower-right quarter") << Qt::TopLeftCorner << 0.0 << QPoint(70, 80) << QPoint(40, 70);
    QTest::newRow("bottom-left: upper-right quarter") << Qt::BottomLeftCorner << 0.0 << QPoint(80, 50) << QPoint(50, 40);
    QTest::newRow("bottom-right: upper-left quarter") << Qt::BottomRightCorner << 0.0 << QPoint(50, 40) << QPoint(70, 80);
    // Positive angles turn counter-clockwise: the filled point's offset from the centre (60, 60),
    // here (-20, 10), becomes (10, 20), hence (70, 80).
    QTest::newRow("top-right of an item turned by 90 degrees")
        << Qt::TopRightCorner << 90.0 << QPoint(70, 80) << QPoint(40, 70);
}

void tst_VqSnapIndicator::mark_pointsIntoTheSnappedItem()
{
    QFETCH(Qt::Corner, corner);
    QFETCH(double, angleDeg);
    QFETCH(QPoint, filled);
    QFETCH(QPoint, empty);

    VqSnapIndicator *indicator = snap(corner, QPointF(0, 0), angleDeg);

    QVERIFY(indicator);
    QCOMPARE(indicator->size(), QSize(120, 120));
    const QImage mark = indicator->grab().toImage();
    QCOMPARE(mark.pixelColor(filled), snapMarkColour);
    QVERIFY(mark.pixelColor(empty) != snapMarkColour);
}

void tst_VqSnapIndicator::snap_fadesOverOneSecondAndHides()
{
    VqSnapIndicator *indicator = snap(Qt::TopRightCorner, QPointF(30, -20), 0);
    auto *fade = indicator->findChild<QPropertyAnimation *>();
    QVERIFY(fade);

    QVERIFY(indicator->isVisibleTo(m_view));
    // mapFromScene() answers in viewport coordinates; mapTo() adds the viewport's offset inside
    // the view.
    QCOMPARE(indicatorCentre(indicator), m_view->viewport()->mapTo(m_view, m_view->mapFromScene(QPointF(30, -20))));
    QCOMPARE(indicator->alpha(), 255);
    fade->setCurrentTime(500);
    // Half of 255 is 127.5, so either rounding passes.
    QVERIFY(qAbs(indicator->alpha() - 127) <= 1);
    // Alpha is nearly 0 by now, yet the mark must stay until the fade ends.
    fade->setCurrentTime(999);
    QVERIFY(indicator->isVisibleTo(m_view));
    fade->setCurrentTime(1000);
    QCOMPARE(indicator->alpha(), 0);
    QVERIFY(!indicator->isVisibleTo(m_view));
    // The finished mark is hidden, not deleted.
    QCOMPARE(m_view->findChild<VqSnapIndicator *>(), indicator);
}

void tst_VqSnapIndicator::secondSnap_restartsAtFullOpacityAtTheNewPoint()
{
    VqSnapIndicator *indicator = snap(Qt::TopRightCorner, QPointF(30, -20), 0);
    auto *fade = indicator->findChild<QPropertyAnimation *>();
    fade->setCurrentTime(700);

    // The same widget must come back: a second one would leave two marks fading at once.
    QCOMPARE(snap(Qt::BottomLeftCorner, QPointF(-50, 40), 0), indicator);

    QCOMPARE(indicator->alpha(), 255);
    QCOMPARE(fade->currentTime(), 0);
    QCOMPARE(indicatorCentre(indicator), m_view->viewport()->mapTo(m_view, m_view->mapFromScene(QPointF(-50, 40))));
    // The restarted fade must hide the mark at its end again.
    fade->setCurrentTime(1000);
    QVERIFY(!indicator->isVisibleTo(m_view));
}

VQ_TEST_CLASS(tst_VqSnapIndicator)
#include "tst_VqSnapIndicator.moc"
