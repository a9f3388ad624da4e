/*
 * Pins down the z values that VqZLayerController hands out and what changeZLevelTo() does with
 * them on a page. Each layer in the table has its own band: a new item takes the band's next
 * value, and a move up, down, to the top or to the bottom changes its place inside the band. Some
 * tests ask a controller directly, the others go through m_page, which init() creates anew, inside
 * a new environment, for each test and data row.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPictures.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqZLayerController.h"

#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QGraphicsRectItem>
#include <QPixmap>
#include <QTest>

#include <memory>

using VqTestPictures::somePixmap;

namespace {

using Destination = VqZLayerController::MoveDestination;

// A plain selectable item of layer; with a z value other than 0 it arrives
// with that value, as items of a loaded page do.
QGraphicsRectItem *addLayerItem(VqGraphicsScene &page, VqZLayer layer, qreal z = 0)
{
    auto *item = new QGraphicsRectItem(0, 0, 10, 10);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    // Has to be set before addItem(), which picks the band from it when the item brings no z of
    // its own.
    item->setData(VqItemDataKey::ZLayer, int(layer));
    if (z != 0)
        VqGraphicsItem::assignZValue(item, z);
    page.addItem(item);
    return item;
}

} // namespace

class tst_VqZLayers final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void generateZLevel_handsOutBandValues_data();
    void generateZLevel_handsOutBandValues();
    void generateZLevel_fullBandKeepsGivingTopMinusStep();
    void generateZLevel_layerOutsideTable();
    void addedObjects_takeBandValuesInTurn();
    void addItem_keepsOwnZAndRaisesBand();
    void selectedItems_showAboveContentUntilDeselected();
    void zLevelAvailable_seesEqualZValues();

    void up_onTopmostObject_staysBelowNewObjects();
    void down_data();
    void down();
    void top_data();
    void top();
    void bottom_data();
    void bottom();
    void move_itemWithoutKnownLayer_changesNothing();
    void move_onlyItemOfLayer_keepsSelectionAndPushesUndo();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqZLayers::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Pen));
    m_page = VqGraphicsScene::create(nullptr, true);
}

void tst_VqZLayers::cleanup()
{
    // The page is let go first, while the environment it was created in still exists.
    m_page.reset();
    m_env.reset();
}

void tst_VqZLayers::generateZLevel_handsOutBandValues_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<qreal>("first");
    QTest::addColumn<qreal>("second");
    // Rows with two equal values belong to layers that give out the same value again; the others
    // climb by 1 per call.
    QTest::newRow("none") << int(VqZLayer::None) << -20000002.0 << -20000002.0;
    QTest::newRow("background object") << int(VqZLayer::BackgroundObject) << -1000001.0 << -1000001.0;
    QTest::newRow("object") << int(VqZLayer::Object) << -999999.0 << -999998.0;
    QTest::newRow("drawing") << int(VqZLayer::Drawing) << 2.0 << 3.0;
    QTest::newRow("reserved") << int(VqZLayer::Reserved) << 1000001.0 << 1000002.0;
    QTest::newRow("drawing tool") << int(VqZLayer::DrawingTool) << 1000101.0 << 1000102.0;
    QTest::newRow("tool cursor") << int(VqZLayer::ToolCursor) << 1001001.0 << 1001002.0;
    QTest::newRow("curtain, below the cursors") << int(VqZLayer::Curtain) << 1000201.0 << 1000202.0;
    QTest::newRow("pointer") << int(VqZLayer::Pointer) << 1001101.0 << 1001102.0;
    QTest::newRow("cache") << int(VqZLayer::Cache) << 1001301.0 << 1001302.0;
    // Selected items land above the curtain, at 1000201, and below the tool cursor, at 1001001.
    QTest::newRow("selected item") << int(VqZLayer::SelectedItem) << 1000999.0 << 1000999.0;
    QTest::newRow("selection frame") << int(VqZLayer::SelectionFrame) << 1009999.0 << 1009999.0;
}

void tst_VqZLayers::generateZLevel_handsOutBandValues()
{
    QFETCH(int, layer);
    QFETCH(qreal, first);
    QFETCH(qreal, second);
    VqZLayerController controller(m_page.get());
    QCOMPARE(controller.generateZLevel(VqZLayer(layer)), first);
    QCOMPARE(controller.generateZLevel(VqZLayer(layer)), second);
}

void tst_VqZLayers::generateZLevel_fullBandKeepsGivingTopMinusStep()
{
    VqZLayerController controller(m_page.get());
    double last = 0;
    // Call n gives -1000000 + n, so 999998 calls run from -999999 up to -2. The next one would be
    // -1, but the band stops a step short of that.
    for (int i = 0; i < 999998; ++i)
        last = controller.generateZLevel(VqZLayer::Object);
    QCOMPARE(last, -2.0);

    // Must come before the call that logs. It doesn't only mute the message: the test fails if the
    // message never arrives.
    QTest::ignoreMessage(QtDebugMsg, "new values are over for the scope 2");
    QCOMPARE(controller.generateZLevel(VqZLayer::Object), -2.0);
}

void tst_VqZLayers::generateZLevel_layerOutsideTable()
{
    VqZLayerController controller(m_page.get());
    QTest::ignoreMessage(QtDebugMsg, "Number is out of layer scope");
    QCOMPARE(controller.generateZLevel(VqZLayer(42)), VqZLayerController::errorZValue());

    QGraphicsRectItem unknownLayer;
    unknownLayer.setData(VqItemDataKey::ZLayer, 42);
    // An unknown layer yields the error value even though layerTypeOf() reports it as None; an
    // item with no layer data at all gets the value of None, -20000002, below.
    QCOMPARE(controller.generateZLevel(&unknownLayer), VqZLayerController::errorZValue());
    QCOMPARE(controller.layerTypeOf(&unknownLayer), VqZLayer::None);

    QGraphicsRectItem withoutLayer;
    QCOMPARE(controller.generateZLevel(&withoutLayer), -20000002.0);
}

void tst_VqZLayers::addedObjects_takeBandValuesInTurn()
{
    QList<QGraphicsItem *> images;
    for (int i = 0; i < 3; ++i)
        images.append(m_page->addPixmap(somePixmap(), nullptr));
    QCOMPARE(images.at(0)->zValue(), -999999.0);
    QCOMPARE(images.at(1)->zValue(), -999998.0);
    QCOMPARE(images.at(2)->zValue(), -999997.0);
    QCOMPARE(VqGraphicsItem::storedZValue(images.at(2)), -999997.0);

    // The picture first takes -999996 as an object; becoming the background moves it to -1000001,
    // under the lowest object value, -999999.
    QGraphicsItem *background = m_page->setAsBackgroundObject(m_page->addPixmap(somePixmap(), nullptr), false, false);
    QCOMPARE(background->zValue(), -1000001.0);
    QCOMPARE(background->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Background));
    QVERIFY(!(background->flags() & QGraphicsItem::ItemIsSelectable));
    QCOMPARE(m_page->items(Qt::AscendingOrder).first(), background);
}

void tst_VqZLayers::addItem_keepsOwnZAndRaisesBand()
{
    QGraphicsItem *loaded = addLayerItem(*m_page, VqZLayer::Drawing, 5.0);
    QCOMPARE(loaded->zValue(), 5.0);

    // The loaded item raised its band to 5, so the next new one gets 6. The error value below
    // counts as no z at all, and that item takes 7.
    QCOMPARE(addLayerItem(*m_page, VqZLayer::Drawing)->zValue(), 6.0);
    QCOMPARE(addLayerItem(*m_page, VqZLayer::Drawing, VqZLayerController::errorZValue())->zValue(), 7.0);
}

void tst_VqZLayers::selectedItems_showAboveContentUntilDeselected()
{
    VqGraphicsPixmapItem *first = m_page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *second = m_page->addPixmap(somePixmap(), nullptr);

    // Pictures are used because they show a raised z while selected; the plain items of
    // addLayerItem() don't, as the test of Destination::Up shows. Both pictures share 1000999, so
    // their own values have to be kept elsewhere to return on deselection.
    first->setSelected(true);
    second->setSelected(true);
    QCOMPARE(first->zValue(), 1000999.0);
    QCOMPARE(second->zValue(), 1000999.0);

    m_page->clearSelection();
    QCOMPARE(first->zValue(), -999999.0);
    QCOMPARE(second->zValue(), -999998.0);
}

void tst_VqZLayers::zLevelAvailable_seesEqualZValues()
{
    QGraphicsItem *first = addLayerItem(*m_page, VqZLayer::Object, -5);
    addLayerItem(*m_page, VqZLayer::Object, -5);
    QGraphicsItem *alone = addLayerItem(*m_page, VqZLayer::Object, -4);

    VqZLayerController controller(m_page.get());
    // first shares -5 with another item of the layer, so its value counts as taken; alone finds
    // only itself at -4.
    QVERIFY(!controller.zLevelAvailable(first));
    QVERIFY(controller.zLevelAvailable(alone));
}

void tst_VqZLayers::up_onTopmostObject_staysBelowNewObjects()
{
    addLayerItem(*m_page, VqZLayer::Object);
    QGraphicsItem *topmost = addLayerItem(*m_page, VqZLayer::Object);

    QCOMPARE(m_page->changeZLevelTo(topmost, Destination::Up, false), -999997.0);
    QCOMPARE(topmost->zValue(), -999997.0);
    QVERIFY(topmost->isSelected());
    // The message is the z counted from -1000000: -999997 gives 3.
    QCOMPARE(m_env->context().lastMessage(), QStringLiteral("3"));

    // Had the move not raised the band, this item would get -999997 as well and tie with the moved
    // one.
    QCOMPARE(addLayerItem(*m_page, VqZLayer::Object)->zValue(), -999996.0);
}

void tst_VqZLayers::down_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<qreal>("z");
    QTest::addColumn<qreal>("expectedZ");
    QTest::addColumn<QString>("message");
    QTest::newRow("one above the limit") << int(VqZLayer::Object) << -999998.0 << -999999.0 << QStringLiteral("1");
    QTest::newRow("at the limit") << int(VqZLayer::Object) << -999999.0 << -999999.0
                                  << QStringLiteral("Bottom layer limit reached");
    // 11 + 1000000 is 1000011, which appears with six significant digits as 1.00001e+06.
    QTest::newRow("drawing band") << int(VqZLayer::Drawing) << 12.0 << 11.0 << QStringLiteral("1.00001e+06");
    // The limit is -999999 here too, although the drawing band starts at 2.
    QTest::newRow("limit in the drawing band") << int(VqZLayer::Drawing) << -999999.0 << -999999.0
                                               << QStringLiteral("Bottom layer limit reached");
}

void tst_VqZLayers::down()
{
    QFETCH(int, layer);
    QFETCH(qreal, z);
    QFETCH(qreal, expectedZ);
    QFETCH(QString, message);
    QGraphicsItem *moved = addLayerItem(*m_page, VqZLayer(layer), z);
    // A second item is needed because a lone item has nothing to move past, as the last test
    // shows. Ten steps of distance keep it out of the way.
    addLayerItem(*m_page, VqZLayer(layer), z + 10);

    QCOMPARE(m_page->changeZLevelTo(moved, Destination::Down, false), expectedZ);
    QCOMPARE(VqGraphicsItem::storedZValue(moved), expectedZ);
    QCOMPARE(moved->zValue(), expectedZ);
    QCOMPARE(m_env->context().lastMessage(), message);
}

void tst_VqZLayers::top_data()
{
    QTest::addColumn<int>("movedIndex");
    QTest::addColumn<qreal>("expectedZ");
    QTest::newRow("lowest of two takes the band's next value") << 0 << -999997.0;
    QTest::newRow("already on top changes nothing") << 1 << -999998.0;
}

void tst_VqZLayers::top()
{
    QFETCH(int, movedIndex);
    QFETCH(qreal, expectedZ);
    // Braced lists are evaluated left to right, so index 0 gets -999999 and index 1 gets -999998.
    const QList<QGraphicsItem *> objects{addLayerItem(*m_page, VqZLayer::Object),
                                         addLayerItem(*m_page, VqZLayer::Object)};
    QGraphicsItem *moved = objects.at(movedIndex);

    QCOMPARE(m_page->changeZLevelTo(moved, Destination::Top, true), expectedZ);
    QCOMPARE(moved->zValue(), expectedZ);
    QCOMPARE(m_page->selectedItems(), QList<QGraphicsItem *>{moved});
    // One command is pushed in both rows, even where the z doesn't change.
    QCOMPARE(m_env->undoStack().count(), 1);
}

void tst_VqZLayers::bottom_data()
{
    QTest::addColumn<QList<qreal>>("zValues");
    QTest::addColumn<int>("movedIndex");
    QTest::addColumn<QList<qreal>>("expected");
    // -999999 is the lowest place and is taken, so its holder moves to -999998 and the one there
    // to -999997, which the moved item gives up.
    QTest::newRow("no room: the others move up one place")
        << QList<qreal>{-999999, -999998, -999997} << 2 << QList<qreal>{-999998, -999997, -999999};
    QTest::newRow("room below the lowest") << QList<qreal>{-999990, -999980} << 1 << QList<qreal>{-999990, -999991};
    // The first two shift to -999998 and -999997. That ends the chain, because -999997 was free
    // and the next item is at -999995.
    QTest::newRow("a gap of two steps absorbs the shift")
        << QList<qreal>{-999999, -999998, -999995, -999994} << 3
        << QList<qreal>{-999998, -999997, -999995, -999999};
    QTest::newRow("already at the bottom") << QList<qreal>{-999999, -999998} << 0 << QList<qreal>{-999999, -999998};
}

void tst_VqZLayers::bottom()
{
    QFETCH(QList<qreal>, zValues);
    QFETCH(int, movedIndex);
    QFETCH(QList<qreal>, expected);
    QList<QGraphicsItem *> objects;
    for (qreal z : std::as_const(zValues))
        objects.append(addLayerItem(*m_page, VqZLayer::Object, z));

    QCOMPARE(m_page->changeZLevelTo(objects.at(movedIndex), Destination::Bottom, false), expected.at(movedIndex));
    QList<qreal> stored;
    for (const QGraphicsItem *object : std::as_const(objects))
        stored.append(VqGraphicsItem::storedZValue(object));
    // Compares the whole layer and not just the moved item, since making room changes others as
    // well.
    QCOMPARE(stored, expected);
}

void tst_VqZLayers::move_itemWithoutKnownLayer_changesNothing()
{
    QGraphicsItem *item = addLayerItem(*m_page, VqZLayer(42), -5);
    // With two items in the layer, the call can't stop merely because the item is alone; the
    // unknown layer has to be the reason.
    addLayerItem(*m_page, VqZLayer(42), -4);

    QTest::ignoreMessage(QtDebugMsg,
                         "item's layer is out of the scope. Can't implement z-layer changing operation");
    QCOMPARE(m_page->changeZLevelTo(item, Destination::Up, false), VqZLayerController::errorZValue());
    QCOMPARE(item->zValue(), -5.0);
    QVERIFY(!item->isSelected());
}

void tst_VqZLayers::move_onlyItemOfLayer_keepsSelectionAndPushesUndo()
{
    QGraphicsItem *object = addLayerItem(*m_page, VqZLayer::Object);
    QGraphicsItem *drawing = addLayerItem(*m_page, VqZLayer::Drawing);
    drawing->setSelected(true);

    QTest::ignoreMessage(QtDebugMsg, "only one item exists in layer. Have nothing to change");
    QCOMPARE(m_page->changeZLevelTo(object, Destination::Up, true), -999999.0);
    QCOMPARE(object->zValue(), -999999.0);
    // A real move would select the object, as up_onTopmostObject_staysBelowNewObjects() expects.
    // With nothing to move, the drawing stays selected, yet a command is still pushed.
    QCOMPARE(m_page->selectedItems(), QList<QGraphicsItem *>{drawing});
    QCOMPARE(m_env->undoStack().count(), 1);
}

VQ_TEST_CLASS(tst_VqZLayers)
#include "tst_VqZLayers.moc"
