#include "support/VqTestWarnings.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqItemDataSnapshot.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QThread>
#include <QTest>

#include <memory>

namespace {

// Smallest VqItem the tests can create. Copying is stubbed out, deepCopy() giving null and
// copyParametersTo() leaving its target untouched, so it serves only to look at a new item's
// state.
class PlainItem final : public VqItem
{
public:
    VqItem *deepCopy() override { return nullptr; }
    void copyParametersTo(VqItem *) const override {}
};

// Reports any type number, for the types whose classes live elsewhere.
class TypedItem final : public QGraphicsRectItem
{
public:
    explicit TypedItem(int type)
        : m_type(type)
    {
    }
    // The item claims a type while remaining a plain rectangle, so it must not be given a type for
    // which the code under test would cast it to the real class.
    int type() const override { return m_type; }

private:
    int m_type;
};

// A board item without delegate.
class BareItem final : public QGraphicsRectItem, public VqGraphicsItem
{
public:
    // Reports Qt's own rectangle type, for which delegateOf() is expected to find nothing;
    // removeTakesItemOffItsPage() relies on that.
    int type() const override { return QGraphicsRectItem::Type; }
};

class ResizeRecorder final : public VqResizableGraphicsItem
{
public:
    // Declaring this overload hides the base's other resize(), which the using line below makes
    // visible again.
    void resize(qreal width, qreal height) override { calls.append({width, height}); }
    QSizeF size() const override { return {}; }
    using VqResizableGraphicsItem::resize;

    // Keeps the calls in order, so a comparison with the whole list also catches a missing or
    // repeated call.
    QList<QPair<qreal, qreal>> calls;
};

} // namespace

class tst_VqItems final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void newItemHasOwnUuidAndDefaults();
    void assignZValueStoresTheValue();
    void uuidFromData_data();
    void uuidFromData();
    void flagHelpersReadItemData();
    void itemDataOnThreadWithSnapshot_isAsTaken();
    void delegateOfOtherTypesIsNull_data();
    void delegateOfOtherTypesIsNull();
    void resizeBySizePassesWidthFirst();
    void sharedSceneOfFindsOnlyPages();
    void removeTakesItemOffItsPage();
};

void tst_VqItems::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqItems::newItemHasOwnUuidAndDefaults()
{
    const PlainItem first;
    const PlainItem second;

    QVERIFY(!first.uuid().isNull());
    QVERIFY(first.uuid() != second.uuid());
    QCOMPARE(first.renderingQuality(), VqItem::RenderingQuality::Fast);
    QVERIFY(first.sourceUrl().isEmpty());
    QVERIFY(!first.sharedScene());
}

void tst_VqItems::assignZValueStoresTheValue()
{
    QGraphicsRectItem item;

    VqGraphicsItem::assignZValue(&item, 5.5);

    QCOMPARE(item.zValue(), 5.5);
    const QVariant stored = item.data(VqItemDataKey::StoredZValue);
    // toReal() would also convert an int or a text, so the stored type is checked as well as the
    // value.
    QCOMPARE(stored.typeId(), QMetaType::fromType<qreal>().id());
    QCOMPARE(stored.toReal(), 5.5);
}

void tst_VqItems::uuidFromData_data()
{
    // Created once for the whole table, so the row that stores the uuid as text and the value
    // expected from it agree.
    const QUuid uuid = QUuid::createUuid();
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QUuid>("expected");
    QTest::newRow("never written") << QVariant() << QUuid();
    QTest::newRow("null uuid") << QVariant::fromValue(QUuid()) << QUuid();
    QTest::newRow("a uuid") << QVariant::fromValue(uuid) << uuid;
    QTest::newRow("uuid text") << QVariant(uuid.toString()) << uuid;
    QTest::newRow("unparsable text") << QVariant(QStringLiteral("{not a uuid}")) << QUuid();
}

void tst_VqItems::uuidFromData()
{
    QFETCH(QVariant, data);
    QFETCH(QUuid, expected);
    QGraphicsRectItem item;
    // For the "never written" row the slot is left untouched, so the helper meets an item without
    // the key and must return a null uuid.
    if (data.isValid())
        item.setData(VqItemDataKey::Uuid, data);

    QCOMPARE(VqGraphicsItem::uuidFromData(&item), expected);
}

void tst_VqItems::flagHelpersReadItemData()
{
    QGraphicsRectItem item;
    // A slot never written gives an invalid QVariant, which has to read as false for these flags.
    QVERIFY(!VqGraphicsItem::isLocked(&item));
    QVERIFY(!VqGraphicsItem::isFlippable(&item));
    QVERIFY(!VqGraphicsItem::isRotatable(&item));
    QVERIFY(!VqGraphicsItem::isHiddenOnDisplay(&item));

    for (int key : {VqItemDataKey::Locked, VqItemDataKey::Flippable, VqItemDataKey::Rotatable,
                    VqItemDataKey::HiddenOnDisplay})
        item.setData(key, true);

    QVERIFY(VqGraphicsItem::isLocked(&item));
    QVERIFY(VqGraphicsItem::isFlippable(&item));
    QVERIFY(VqGraphicsItem::isRotatable(&item));
    QVERIFY(VqGraphicsItem::isHiddenOnDisplay(&item));
}

// A page copy is written on another thread with a snapshot of its item data
// installed there: the helpers read the data as taken on that thread only,
// whatever the items hold meanwhile.
void tst_VqItems::itemDataOnThreadWithSnapshot_isAsTaken()
{
    QGraphicsScene page;
    auto *group = new QGraphicsRectItem;
    auto *member = new QGraphicsRectItem(group);
    page.addItem(group);
    const QUuid uuid = QUuid::createUuid();
    group->setData(VqItemDataKey::Uuid, uuid.toString());
    group->setData(VqItemDataKey::Locked, true);
    VqGraphicsItem::assignZValue(group, 4);
    member->setData(VqItemDataKey::HiddenOnDisplay, true);
    member->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
    // The dividing line of the test: the writer thread must see what was set above (locked, z 4,
    // Drawing), while the changes below (unlocked, z 9, Object) are for other threads.
    const VqItemDataSnapshot snapshot(page);
    group->setData(VqItemDataKey::Locked, false);
    VqGraphicsItem::assignZValue(group, 9);
    member->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    // Never on the page, so the snapshot cannot know it. On the writer thread its layer must read
    // as an invalid QVariant, not fall back to the live value.
    QGraphicsRectItem outsider;
    outsider.setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));

    // The locked, storedZ, uuid and hidden defaults differ from the expected values, so a thread
    // that read nothing would fail the checks.
    struct Seen
    {
        bool locked = false;
        qreal storedZ = 0;
        QUuid uuid;
        bool hidden = false;
        int layer = 0;
        QVariant outsiderLayer;
    } seen;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        // Has to be created on the thread that reads, and lives until the lambda returns, so it
        // covers all the reads below.
        const VqItemDataSnapshot::Installation installation(snapshot);
        seen = {VqGraphicsItem::isLocked(group),     VqGraphicsItem::storedZValue(group),
                VqGraphicsItem::uuidFromData(group), VqGraphicsItem::isHiddenOnDisplay(member),
                VqGraphicsItem::layerKind(member),   VqGraphicsItem::itemData(&outsider, VqItemDataKey::LayerKind)};
    }));
    writer->start();
    // The results are compared only after the thread has ended, which makes reading "seen" here
    // free of races and keeps the captured locals alive long enough.
    QVERIFY(writer->wait());

    QVERIFY(seen.locked);
    QCOMPARE(seen.storedZ, 4.0);
    QCOMPARE(seen.uuid, uuid);
    QVERIFY(seen.hidden);
    QCOMPARE(seen.layer, int(VqItemLayer::Drawing));
    QVERIFY(!seen.outsiderLayer.isValid());
    // The same helpers on the test's own thread, where no snapshot is installed, must give the
    // live values.
    QVERIFY(!VqGraphicsItem::isLocked(group));
    QCOMPARE(VqGraphicsItem::storedZValue(group), 9.0);
    QCOMPARE(VqGraphicsItem::layerKind(member), int(VqItemLayer::Object));
}

void tst_VqItems::delegateOfOtherTypesIsNull_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("polygon") << VqItemType::Polygon;
    QTest::newRow("PDF page") << VqItemType::PDF;
    QTest::newRow("delegate button") << VqItemType::DelegateButton;
    QTest::newRow("ruler") << VqItemType::Ruler;
    QTest::newRow("selection frame") << VqItemType::SelectionFrame;
    QTest::newRow("plain Qt item") << int(QGraphicsRectItem::Type);
}

void tst_VqItems::delegateOfOtherTypesIsNull()
{
    QFETCH(int, type);
    TypedItem item(type);

    QCOMPARE(VqGraphicsItem::delegateOf(&item), nullptr);
}

void tst_VqItems::resizeBySizePassesWidthFirst()
{
    ResizeRecorder recorder;
    VqResizableGraphicsItem &resizable = recorder;

    // Called through the base class, whose QSizeF overload must forward to the recorded one. Width
    // and height differ, so swapped arguments would show up as 200, 300.
    resizable.resize(QSizeF(300, 200));

    QCOMPARE(recorder.calls, (QList<QPair<qreal, qreal>>{{300, 200}}));
}

void tst_VqItems::sharedSceneOfFindsOnlyPages()
{
    VqPageTestEnvironment environment;
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    QGraphicsScene plainScene;
    auto *onPage = new VqGraphicsPixmapItem;
    auto *onPlainScene = new VqGraphicsPixmapItem;
    VqGraphicsPixmapItem nowhere;
    page->addItem(onPage);
    plainScene.addItem(onPlainScene);

    // Compares shared pointers, so the item must lead back to this very page; an item on an
    // ordinary QGraphicsScene or on none gives null.
    QCOMPARE(onPage->sharedScene(), page);
    QVERIFY(!onPlainScene->sharedScene());
    QVERIFY(!nowhere.sharedScene());
}

void tst_VqItems::removeTakesItemOffItsPage()
{
    VqPageTestEnvironment environment;
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    auto *withDelegate = new VqGraphicsPixmapItem;
    auto *withoutDelegate = new BareItem;
    page->addItem(withDelegate);
    page->addItem(withoutDelegate);
    const int commandsBefore = environment.undoStack().count();

    // Without a delegate remove() changes nothing, even with undo asked for: the item stays and no
    // command is pushed. The count taken above therefore still holds for the second item, which
    // must add exactly one.
    withoutDelegate->remove(true);
    QCOMPARE(withoutDelegate->scene(), page.get());
    QCOMPARE(environment.undoStack().count(), commandsBefore);

    withDelegate->remove(true);
    QCOMPARE(withDelegate->scene(), nullptr);
    QCOMPARE(environment.undoStack().count(), commandsBefore + 1);
}

VQ_TEST_CLASS(tst_VqItems)
#include "tst_VqItems.moc"
