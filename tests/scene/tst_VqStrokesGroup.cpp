/*
 * Tests the item that groups ink polygons: its data and flags, the colours it reads from and hands
 * to its polygons, copying, dragging and the shape used for hits. Each test builds its own group,
 * and those that need ink fill it through addInk(); polygonsOf() reads the children back in child
 * order, so copies and originals can be compared by index. The drag test also needs a scene and a
 * VqPageTestEnvironment, whose undo stack it counts. Its mouse events go straight to the item,
 * with no view between.
 */
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QTest>

#include <memory>

namespace {

using ColorRole = VqGraphicsStrokesGroup::ColorRole;

VqGraphicsPolygonItem *addInk(VqGraphicsStrokesGroup *group, const QLineF &line, const QColor &color)
{
    auto *polygon = new VqGraphicsPolygonItem(line, 10);
    polygon->setColor(color);
    // Two separate links are made: addToGroup() makes the group the parent, which childItems()
    // relies on and which lets the group delete the polygon, while setStrokesGroup() sets the
    // reference that strokesGroup() returns.
    group->addToGroup(polygon);
    polygon->setStrokesGroup(group);
    return polygon;
}

QList<VqGraphicsPolygonItem *> polygonsOf(const QGraphicsItem *group)
{
    QList<VqGraphicsPolygonItem *> polygons;
    const QList<QGraphicsItem *> children = group->childItems();
    // A child of another type would enter the list as a null pointer instead of being skipped, so
    // indexes stay those of childItems().
    for (QGraphicsItem *child : children)
        polygons.append(dynamic_cast<VqGraphicsPolygonItem *>(child));
    return polygons;
}

// Press at from, move to to and release there, as a left-button drag.
void drag(QGraphicsScene &scene, QGraphicsItem *item, const QPointF &from, const QPointF &to)
{
    const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
        QGraphicsSceneMouseEvent event(type);
        // No button causes a move, so button() is empty there, while buttons() still reports the
        // left one as held.
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(buttons);
        // The press position goes into every event, because QGraphicsItem measures a move from it
        // and not from the previous event.
        event.setButtonDownScenePos(Qt::LeftButton, from);
        event.setButtonDownPos(Qt::LeftButton, item->mapFromScene(from));
        event.setScenePos(at);
        // Mapped anew for each event, as the item may have moved in between: once the group is at
        // (30, 20), the release at scene (80, 20) is at (50, 0) in the item, where the press was.
        event.setPos(item->mapFromScene(at));
        scene.sendEvent(item, &event);
    };
    send(QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseRelease, to, Qt::NoButton);
}

} // namespace

class tst_VqStrokesGroup final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void newGroupIsMovableSelectableObject();
    void colorIsTheLastPolygonsColor();
    void setColor_data();
    void setColor();
    void deepCopyKeepsStrokeRecordsApart();
    void lockedGroupDoesNotMove_data();
    void lockedGroupDoesNotMove();
    void shapeFollowsInkUntilSelected();
};

void tst_VqStrokesGroup::init()
{
    // Qt Test drops this pattern when a test ends, so it is set again before each test and each
    // data row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqStrokesGroup::newGroupIsMovableSelectableObject()
{
    const VqGraphicsStrokesGroup group;

    QCOMPARE(group.data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QCOMPARE(group.data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QVERIFY(!group.uuid().isNull());
    // The uuid is kept in the item and in its data; code that sees a plain QGraphicsItem reads the
    // latter, so both must agree.
    QCOMPARE(VqGraphicsItem::uuidFromData(&group), group.uuid());
    QVERIFY(group.flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(group.flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(group.flags().testFlag(QGraphicsItem::ItemSendsGeometryChanges));
    QVERIFY(VqGraphicsItem::isFlippable(&group));
    QVERIFY(VqGraphicsItem::isRotatable(&group));
    QVERIFY(group.delegate());
    QCOMPARE(group.type(), VqItemType::StrokesGroup);
}

void tst_VqStrokesGroup::colorIsTheLastPolygonsColor()
{
    VqGraphicsStrokesGroup group;
    // With no polygon to ask, the group answers with an invalid colour.
    QVERIFY(!group.color(ColorRole::ColorOnDarkBackground).isValid());

    // The polygons differ in both colours, so an answer taken from the first one would be noticed.
    addInk(&group, QLineF(0, 0, 50, 0), Qt::black)->setColorOnDarkBackground(Qt::white);
    addInk(&group, QLineF(0, 20, 50, 20), Qt::blue)->setColorOnDarkBackground(Qt::yellow);

    QCOMPARE(group.color(ColorRole::ColorOnDarkBackground), QColor(Qt::yellow));
    QCOMPARE(group.color(ColorRole::CurrentColor), QColor(Qt::blue));
    QVERIFY(!group.color(ColorRole(3)).isValid());
}

void tst_VqStrokesGroup::setColor_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("current");
    QTest::addColumn<QColor>("onLight");
    QTest::addColumn<QColor>("onDark");
    const QColor translucentRed(255, 0, 0, 128);
    const QColor green(Qt::green);
    // An invalid QColor means that this colour stays unset, because addInk() gives the polygons a
    // current colour and nothing else. Each known role must change its own colour and leave the
    // other two.
    QTest::newRow("current colour") << int(ColorRole::CurrentColor) << green << QColor() << QColor();
    QTest::newRow("light page colour") << int(ColorRole::ColorOnLightBackground) << translucentRed << green
                                       << QColor();
    QTest::newRow("dark page colour") << int(ColorRole::ColorOnDarkBackground) << translucentRed << QColor()
                                      << green;
    QTest::newRow("unknown role") << 3 << translucentRed << QColor() << QColor();
}

void tst_VqStrokesGroup::setColor()
{
    QFETCH(int, role);
    QFETCH(QColor, current);
    QFETCH(QColor, onLight);
    QFETCH(QColor, onDark);
    VqGraphicsStrokesGroup group;
    addInk(&group, QLineF(0, 0, 50, 0), QColor(255, 0, 0, 128));
    addInk(&group, QLineF(0, 20, 50, 20), QColor(255, 0, 0, 128));

    group.setColor(Qt::green, ColorRole(role));

    const QList<VqGraphicsPolygonItem *> polygons = polygonsOf(&group);
    for (const VqGraphicsPolygonItem *polygon : polygons) {
        QCOMPARE(polygon->color(), current);
        // The alpha flag has to follow the current colour: 128 gives true, and green with its 255
        // gives false, so the first row catches a flag left from the old colour.
        QCOMPARE(polygon->hasAlpha(), current.alpha() < 255);
        QCOMPARE(polygon->colorOnLightBackground(), onLight);
        QCOMPARE(polygon->colorOnDarkBackground(), onDark);
    }
}

void tst_VqStrokesGroup::deepCopyKeepsStrokeRecordsApart()
{
    VqGraphicsStrokesGroup group;
    auto *strokeA = new VqGraphicsStroke(nullptr);
    auto *strokeB = new VqGraphicsStroke(nullptr);
    // Two polygons share strokeA and one has strokeB; the copy must repeat this 2 + 1 pattern with
    // records of its own.
    addInk(&group, QLineF(0, 0, 50, 0), Qt::black)->setStroke(strokeA);
    addInk(&group, QLineF(50, 0, 80, 30), Qt::black)->setStroke(strokeA);
    addInk(&group, QLineF(0, 60, 80, 60), Qt::red)->setStroke(strokeB);
    group.setTransform(QTransform().rotate(30));
    group.setPos(40, 20);
    group.setData(VqItemDataKey::Locked, true);
    const QList<VqGraphicsPolygonItem *> originals = polygonsOf(&group);

    const std::unique_ptr<VqItem> copied(group.deepCopy());
    auto *copy = dynamic_cast<VqGraphicsStrokesGroup *>(copied.get());

    QVERIFY(copy);
    QVERIFY(copy->uuid() != group.uuid());
    QCOMPARE(copy->transform(), group.transform());
    QCOMPARE(copy->pos(), group.pos());
    QVERIFY(VqGraphicsItem::isLocked(copy));
    const QList<VqGraphicsPolygonItem *> copies = polygonsOf(copy);
    QCOMPARE(copies.size(), 3);
    QVERIFY(copies.at(0)->stroke());
    QCOMPARE(copies.at(0)->stroke(), copies.at(1)->stroke());
    QVERIFY(copies.at(2)->stroke());
    QVERIFY(copies.at(2)->stroke() != copies.at(0)->stroke());
    for (int i = 0; i < copies.size(); ++i) {
        QCOMPARE(copies.at(i)->strokesGroup(), copy);
        QVERIFY(copies.at(i)->stroke() != strokeA && copies.at(i)->stroke() != strokeB);
        // Equal scene rectangles cover the group's rotation and position together with each
        // polygon's own geometry.
        QCOMPARE(copies.at(i)->sceneBoundingRect(), originals.at(i)->sceneBoundingRect());
    }
    // The source group is as it was.
    QCOMPARE(group.pos(), QPointF(40, 20));
    QCOMPARE(group.transform(), QTransform().rotate(30));
    QCOMPARE(polygonsOf(&group), originals);
    // A copied polygon that registered with the source's record would make this list longer.
    QCOMPARE(strokeA->polygons(), (QList<VqGraphicsPolygonItem *>{originals.at(0), originals.at(1)}));
    QCOMPARE(strokeB->polygons(), QList<VqGraphicsPolygonItem *>{originals.at(2)});
}

void tst_VqStrokesGroup::lockedGroupDoesNotMove_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QPointF>("endPos");
    QTest::addColumn<int>("undoSteps");
    // The drag runs from (50, 0) to (80, 20), which moves the group by (30, 20) and records one
    // step.
    QTest::newRow("unlocked") << false << QPointF(30, 20) << 1;
    QTest::newRow("locked") << true << QPointF(0, 0) << 0;
}

void tst_VqStrokesGroup::lockedGroupDoesNotMove()
{
    QFETCH(bool, locked);
    QFETCH(QPointF, endPos);
    QFETCH(int, undoSteps);
    // Declared before the scene, so it is destroyed after the scene and the group in it.
    VqPageTestEnvironment environment;
    QGraphicsScene scene;
    auto *group = new VqGraphicsStrokesGroup;
    addInk(group, QLineF(0, 0, 100, 0), Qt::black);
    scene.addItem(group);
    group->delegate()->setLocked(locked);

    drag(scene, group, QPointF(50, 0), QPointF(80, 20));

    QCOMPARE(group->pos(), endPos);
    QCOMPARE(environment.undoStack().count(), undoSteps);
}

void tst_VqStrokesGroup::shapeFollowsInkUntilSelected()
{
    VqGraphicsStrokesGroup group;
    addInk(&group, QLineF(0, 0, 100, 0), Qt::black);
    addInk(&group, QLineF(0, 100, 100, 100), Qt::black);
    const QPointF onInk(50, 0);
    // Halfway between the lines at y = 0 and y = 100, inside the bounding rectangle but on no ink.
    const QPointF inGap(50, 50);

    QVERIFY(group.shape().contains(onInk));
    QVERIFY(!group.shape().contains(inGap));

    group.setSelected(true);
    QVERIFY(group.shape().contains(onInk));
    // Once selected, the group can also be hit between its strokes.
    QVERIFY(group.shape().contains(inGap));
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file.
VQ_TEST_CLASS(tst_VqStrokesGroup)
#include "tst_VqStrokesGroup.moc"
