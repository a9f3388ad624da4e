/*
 * Tests the protractor: its default size, its layer on the page, resizing and turning by its
 * handles, free drawing over it and the extent of its shape. init() gives each test a new
 * environment with the selector tool and a page of its own; the resize test makes a page in a
 * temporary document instead, as it may have to save and reload it. Handle tests move the
 * protractor to the scene origin, drag from a known handle point through VqInstrumentView and
 * compare the result with a value worked out from the drag. The axes tool is covered only by the
 * placement test.
 */
#include "support/VqTestRunner.h"

#include "support/VqInstrumentView.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "tools/VqGraphicsAxes.h"
#include "tools/VqGraphicsProtractor.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QLineF>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The one item of type on page; null when there is not exactly one.
QGraphicsItem *onlyItemOfType(const QGraphicsScene &page, int type)
{
    // The whole page is searched before deciding, so a tool added twice gives null instead of
    // whichever item comes first.
    QList<QGraphicsItem *> found;
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type)
            found.append(item);
    }
    return found.size() == 1 ? found.first() : nullptr;
}

// The handles' places of a protractor at (0, 0), in scene units.
const QPointF resizeHandlePoint(207, 0);
const QPointF rotateHandlePoint(140, -104);

} // namespace

class tst_VqGraphicsProtractor final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newProtractor_hasRadius230();
    void placedThroughPage_isToolOnDrawingToolLayer_data();
    void placedThroughPage_isToolOnDrawingToolLayer();
    void resize_refusesVisibleRadiusOf70OrLess_data();
    void resize_refusesVisibleRadiusOf70OrLess();
    void rotate_snapsOnlyToPositiveStep_data();
    void rotate_snapsOnlyToPositiveStep();
    void pen_overProtractor_drawsFreeStroke();
    void boundingRect_holdsShapeAtBothMarkerEnds_data();
    void boundingRect_holdsShapeAtBothMarkerEnds();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqGraphicsProtractor::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_env->context().setStylusTool(int(VqStylusTool::Selector));
    // Made after the environment and released before it in cleanup(), so the page never outlives
    // the context set up here.
    m_page = VqGraphicsScene::create(nullptr, true);
}

void tst_VqGraphicsProtractor::cleanup()
{
    m_page.reset();
    m_env.reset();
    // The setting belongs to the shared VqSettings instance and not to the environment, so a step
    // set by the rotation test would carry over into later tests unless it is reset.
    VqSettings::instance()->appRotationAngleStep->reset();
}

void tst_VqGraphicsProtractor::newProtractor_hasRadius230()
{
    const VqGraphicsProtractor protractor;
    QCOMPARE(protractor.radius(), 230.0);
    // The rectangle is centred on the item's origin and reaches 20 units beyond the radius on each
    // side: 2 * (230 + 20) = 500.
    QCOMPARE(protractor.rect(), QRectF(-250, -250, 500, 500));
}

void tst_VqGraphicsProtractor::placedThroughPage_isToolOnDrawingToolLayer_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("protractor") << int(VqItemType::Protractor);
    QTest::newRow("axes") << int(VqItemType::Axes);
}

void tst_VqGraphicsProtractor::placedThroughPage_isToolOnDrawingToolLayer()
{
    QFETCH(int, type);
    if (type == VqItemType::Protractor)
        m_page->addProtractor(QPointF(100, 50));
    else
        m_page->addAxes(QPointF(100, 50));

    const QGraphicsItem *tool = onlyItemOfType(*m_page, type);
    QVERIFY(tool);
    QCOMPARE(tool->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    QCOMPARE(tool->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::DrawingTool));
    QVERIFY(tool->isVisible());
}

void tst_VqGraphicsProtractor::resize_refusesVisibleRadiusOf70OrLess_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("dragTo");
    QTest::addColumn<qreal>("expectedRadius");
    // Full size: grabbed at 207 from the centre, the visible radius becomes 230 x distance / 207.
    QTest::newRow("full size, to 71.1: taken") << 1.0 << 64.0 << 230.0 * 64 / 207;
    // The limit itself is refused: 230 * 63 / 207 is exactly 70, so the radius stays at 230, while
    // dragging to 64 gives 71.1 and is taken.
    QTest::newRow("full size, to exactly 70: refused") << 1.0 << 63.0 << 230.0;
    QTest::newRow("full size, outwards: no limit") << 1.0 << 390.0 << 230.0 * 390 / 207;
    // Half size, saved and reloaded: grabbed at 103 (item 206), the radius becomes 115 x distance / 103.
    QTest::newRow("reloaded half size, to 70.3: taken") << 0.5 << 63.0 << 115.0 * 63 / 103;
    // The limit applies to the radius as seen on the page, not in item units: 115 * 62 / 103 is
    // 69.2, although the unscaled radius is 230.
    QTest::newRow("reloaded half size, to 69.2: refused") << 0.5 << 62.0 << 115.0;
}

void tst_VqGraphicsProtractor::resize_refusesVisibleRadiusOf70OrLess()
{
    QFETCH(qreal, scale);
    QFETCH(qreal, dragTo);
    QFETCH(qreal, expectedRadius);
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    std::shared_ptr<VqGraphicsScene> page = document.newPage();
    page->addProtractor(QPointF());
    auto *placed = static_cast<VqGraphicsProtractor *>(onlyItemOfType(*page, VqItemType::Protractor));
    // With the centre at the scene origin, the x of a drag along the axis is also its distance
    // from the centre, as the expected radii assume.
    placed->setPos(0, 0);
    placed->setTransform(QTransform::fromScale(scale, scale));
    // Only a scaled protractor takes the way through the file. The page is replaced by the loaded
    // one, so the item has to be looked up again afterwards; the earlier pointer belongs to the
    // old page.
    if (scale != 1.0) {
        QString error;
        QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), page, 0, &error), qPrintable(error));
        page = VqSvgSubsetAdaptor::loadScene(document.proxy(), 0);
        QVERIFY(page);
    }
    auto *protractor = static_cast<VqGraphicsProtractor *>(onlyItemOfType(*page, VqItemType::Protractor));
    QVERIFY(protractor);
    const QPointF grab = scale == 1.0 ? resizeHandlePoint : QPointF(103, 0);

    VqInstrumentView view(page.get());
    view.drag(grab, QPointF(dragTo, 0));

    const QPointF centre = protractor->mapToScene(protractor->rect().center());
    // Measures the radius in scene units by mapping centre and edge, which takes in any scale of
    // the item. This checks the drag without relying on visibleRadius(), which is then compared
    // with the same number.
    const QPointF edge = protractor->mapToScene(protractor->rect().center() + QPointF(protractor->radius(), 0));
    QCOMPARE(QLineF(centre, edge).length(), expectedRadius);
    QCOMPARE(protractor->visibleRadius(), expectedRadius);
}

void tst_VqGraphicsProtractor::rotate_snapsOnlyToPositiveStep_data()
{
    QTest::addColumn<QVariant>("step");
    QTest::addColumn<bool>("snaps");
    QTest::newRow("step 5") << QVariant(5.0) << true;
    QTest::newRow("step 0: any angle") << QVariant(0.0) << false;
    QTest::newRow("negative step: any angle") << QVariant(-5.0) << false;
    QTest::newRow("step not a number: any angle") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
}

void tst_VqGraphicsProtractor::rotate_snapsOnlyToPositiveStep()
{
    QFETCH(QVariant, step);
    QFETCH(bool, snaps);
    VqSettings::instance()->appRotationAngleStep->set(step);
    m_env->context().setSnapping(true);
    m_page->addProtractor(QPointF());
    auto *protractor = static_cast<VqGraphicsProtractor *>(onlyItemOfType(*m_page, VqItemType::Protractor));
    protractor->setPos(0, 0);
    // Confirms that the page has taken up snapping from the context; otherwise the rows expecting
    // any angle would pass without testing the step.
    QVERIFY(m_page->isSnapping());

    const QPointF target(60, -170);
    VqInstrumentView view(m_page.get());
    view.drag(rotateHandlePoint, target);

    // The handle lies at about 36.6 degrees and the target at about 70.6, so the drag sweeps about
    // 33.95 degrees counter-clockwise. With step 5 that is 6.79 steps, rounded to 7, which gives
    // 35.
    const qreal raw = QLineF(QPointF(), rotateHandlePoint).angleTo(QLineF(QPointF(), target));
    QVERIFY(std::fmod(raw, 5) > 0.5); // the drag itself is off the step
    const qreal expected = snaps ? qRound(raw / 5) * 5.0 : raw;
    QCOMPARE(protractor->angle(), expected);
    // The start angle counts sixteenths of a degree and drops the fraction: 35 degrees give 560,
    // the unsnapped 33.95 give 543.
    QCOMPARE(protractor->startAngle(), int(expected * 16));
}

void tst_VqGraphicsProtractor::pen_overProtractor_drawsFreeStroke()
{
    m_env->context().setStylusTool(int(VqStylusTool::Pen));
    m_page->addProtractor(QPointF());
    VqInstrumentView view(m_page.get());
    view.hover(QPointF(0, -100));
    // Unlike the ruler, a protractor under the pen does not become the active ruler, so it has no
    // edge to pull the stroke to.
    QCOMPARE(m_env->context().activeRuler(), nullptr);

    m_page->inputDevicePress(QPointF(-50, -50));
    m_page->inputDeviceMove(QPointF(50, -150));
    m_page->inputDeviceRelease();

    const QGraphicsItem *stroke = onlyItemOfType(*m_page, VqItemType::StrokesGroup);
    QVERIFY(stroke);
    // Under the pointer, corner to corner, not along an edge.
    const QRectF drawn = stroke->sceneBoundingRect();
    // The two points lie 2 units inside the ends of the diagonal, so the exact shape of the
    // stroke's ends does not matter.
    QVERIFY(drawn.contains(QPointF(-48, -52)) && drawn.contains(QPointF(48, -148)));
}

void tst_VqGraphicsProtractor::boundingRect_holdsShapeAtBothMarkerEnds_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<qreal>("marker");
    QTest::newRow("marker at 0") << 0.0 << 0.0;
    QTest::newRow("marker at 180") << 0.0 << 180.0;
    QTest::newRow("turned 30, marker at 180") << 30.0 << 180.0;
}

void tst_VqGraphicsProtractor::boundingRect_holdsShapeAtBothMarkerEnds()
{
    QFETCH(qreal, angle);
    QFETCH(qreal, marker);
    VqGraphicsProtractor protractor;
    protractor.setAngle(angle);
    protractor.setMarkerAngle(marker);

    const QRectF shapeBounds = protractor.shape().boundingRect();
    // The graphics view framework finds and repaints items by their bounding rectangle, so a part
    // of the shape outside it could miss clicks or leave traces when moved.
    QVERIFY(protractor.boundingRect().contains(shapeBounds));
    // The marker handle beyond the disc belongs to the shape at both ends.
    const QPointF handle = QTransform().rotate(-angle).map(QPointF(marker == 0 ? 260 : -260, 0));
    // Angles count counter-clockwise while QTransform turns clockwise on a y-down page, hence the
    // minus sign. Turned 30 with the marker at 180, (-260, 0) becomes about (-225, 130). At 260
    // the handle lies outside rect(), which ends at 250.
    QVERIFY(protractor.shape().contains(handle));
}

VQ_TEST_CLASS(tst_VqGraphicsProtractor)
#include "tst_VqGraphicsProtractor.moc"
