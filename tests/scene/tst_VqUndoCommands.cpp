/*
 * Steps undo commands for transforms, page sizes, groups and z order back and forth on the test
 * environment's undo stack and compares pages and items with their earlier state. Some tests
 * change an item by hand and then push a command built from the old values; the group test and the
 * page step test use the command that the page pushes itself. QUndoStack::push() runs redo() at
 * once, so a command must cope with a change that has already been made.
 */
#include "scene/VqTestPictures.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItemGroupUndoCommand.h"
#include "scene/VqGraphicsItemTransformUndoCommand.h"
#include "scene/VqGraphicsItemZLevelUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageSizeUndoCommand.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqPageContext.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QTest>

#include <memory>

using Destination = VqZLayerController::MoveDestination;
Q_DECLARE_METATYPE(Destination)

using VqTestPictures::somePixmap;

namespace {
// Reads the stored z instead of zValue(), because the two can differ: selection raises what a
// picture shows, and a plain setZValue() leaves the stored value alone.
QList<qreal> storedZValues(const QList<QGraphicsItem *> &items)
{
    QList<qreal> values;
    for (const QGraphicsItem *item : items)
        values.append(VqGraphicsItem::storedZValue(item));
    return values;
}

VqGraphicsMediaItem *newVideo()
{
    return VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(QStringLiteral("/doc/videos/clip.mp4")),
                                                nullptr);
}

QSize defaultPageSize()
{
    return VqSettings::instance()->boardDefaultPageSize->get().toSize();
}

/// Where an item stands and how big it is: what a transform step changes.
struct Placement
{
    QPointF position;
    QTransform transform;
    qreal zValue = 0;
    QSizeF size;

    static Placement of(const QGraphicsItem *item)
    {
        const auto *resizable = dynamic_cast<const VqResizableGraphicsItem *>(item);
        // An item that can't be resized gets the default QSizeF, which is -1 by -1. Two such
        // placements agree on size, so only position, transform and z decide.
        return {item->pos(), item->transform(), item->zValue(), resizable ? resizable->size() : QSizeF()};
    }
    bool operator==(const Placement &other) const
    {
        // qFuzzyCompare() is relative: near -999990 it forgives about a millionth, so z values one
        // step apart still count as different.
        return position == other.position && transform == other.transform
               && qFuzzyCompare(zValue, other.zValue) && size == other.size;
    }
};
} // namespace

class tst_VqUndoCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void transformUndo_restoresPlacement_data();
    void transformUndo_restoresPlacement();
    void setAsBackgroundUndo_releasesItem();
    void pageSizeUndo_resizesOwnPage();
    void groupUndo_dissolvesAndRedoRebuildsSameGroup();
    void zLevelUndo_restoresEachItem_data();
    void zLevelUndo_restoresEachItem();
    void zLevelUndo_pageStep_undoneAndRedone();
    void commandsWithoutPageOrItems_changeNothing();

private:
    QUndoStack &undoStack() { return m_environment->undoStack(); }

    std::unique_ptr<VqPageTestEnvironment> m_environment;
};

void tst_VqUndoCommands::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_environment = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
}

void tst_VqUndoCommands::cleanup()
{
    m_environment.reset();
}

void tst_VqUndoCommands::transformUndo_restoresPlacement_data()
{
    QTest::addColumn<bool>("resizable");
    QTest::newRow("picture-like item") << false;
    QTest::newRow("video (resized, not scaled)") << true;
}

void tst_VqUndoCommands::transformUndo_restoresPlacement()
{
    QFETCH(bool, resizable);
    // Without the cast the two branches would have unrelated pointer types and not compile. The
    // item joins no scene, so the unique_ptr owns it.
    std::unique_ptr<QGraphicsItem> item(resizable ? static_cast<QGraphicsItem *>(newVideo())
                                                  : new QGraphicsRectItem(0, 0, 20, 10));
    auto *sizeOf = dynamic_cast<VqResizableGraphicsItem *>(item.get());
    QCOMPARE(sizeOf != nullptr, resizable);
    item->setPos(5, 5);
    // Sets the stored z that the last check looks for. The setZValue(-999980) further down changes
    // only what the item shows, so the two values part there.
    VqGraphicsItem::assignZValue(item.get(), -999990);
    if (sizeOf)
        sizeOf->resize(40, 30);
    const Placement before = Placement::of(item.get());

    item->setPos(100, 50);
    item->setTransform(QTransform().rotate(30));
    item->setZValue(-999980);
    if (sizeOf)
        sizeOf->resize(80, 60);
    const Placement after = Placement::of(item.get());
    // The command gets the old values alone and has to take the new ones from the item, so the
    // item must already be in its new state. The check after the push shows that the first redo()
    // moves nothing.
    undoStack().push(new VqGraphicsItemTransformUndoCommand(item.get(), before.position, before.transform,
                                                            before.zValue, before.size, false));
    QVERIFY(Placement::of(item.get()) == after);

    undoStack().undo();
    QVERIFY(Placement::of(item.get()) == before);
    undoStack().redo();
    QVERIFY(Placement::of(item.get()) == after);
    QCOMPARE(VqGraphicsItem::storedZValue(item.get()), -999990.0); // its place in its layer is not a transform
}

void tst_VqUndoCommands::setAsBackgroundUndo_releasesItem()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsMediaItem *video = newVideo();
    video->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
    video->resize(40, 30);
    page->addItem(video);
    video->setPos(10, 20);
    const Placement before = Placement::of(video);

    page->setAsBackgroundObject(video, false, false);
    // Scaled by 2, the 32 by 24 video covers 64 by 48 and so spans -32 to 32 and -24 to 24,
    // centred on the scene origin.
    video->setPos(-32, -24);
    video->setTransform(QTransform::fromScale(2, 2));
    video->resize(32, 24);
    const Placement after = Placement::of(video);
    // The last argument, true here and false in the test above, tells the command that the change
    // also made the item the background, so undo has to take that role away as well.
    undoStack().push(new VqGraphicsItemTransformUndoCommand(video, before.position, before.transform,
                                                            before.zValue, before.size, true));
    QCOMPARE(page->backgroundObject(), video);

    undoStack().undo();
    QVERIFY(!page->backgroundObject());
    QCOMPARE(video->scene(), page.get());
    QVERIFY(video->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(video->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(Placement::of(video) == before);

    undoStack().redo();
    QCOMPARE(page->backgroundObject(), video);
    QVERIFY(!video->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(Placement::of(video) == after);
}

void tst_VqUndoCommands::pageSizeUndo_resizesOwnPage()
{
    const QSize storedDefault = defaultPageSize();
    // A failing QCOMPARE returns from the function at once; the guard still puts the setting back,
    // so a changed default can't reach later tests.
    const auto restoreDefault = qScopeGuard([storedDefault] {
        VqSettings::instance()->boardDefaultPageSize->set(storedDefault);
    });
    const QSize small(800, 600), large(1600, 1200), shown(1024, 768);
    const auto active = VqGraphicsScene::create(nullptr, true);
    const auto other = VqGraphicsScene::create(nullptr, true);
    active->setNominalSize(shown);
    other->setNominalSize(small);
    m_environment->context().setActiveScene(active);
    // Read only after the pages are set up, so whatever that does to the default is not blamed on
    // the command.
    const QSize defaultBefore = defaultPageSize();

    // A page that is not shown: only that page changes.
    undoStack().push(new VqPageSizeUndoCommand(other, small, large));
    // Makes the page large whether or not the push did, so the undo has something to take back.
    other->setNominalSize(large);
    undoStack().undo();
    QCOMPARE(other->nominalSize(), small);
    undoStack().redo();
    QCOMPARE(other->nominalSize(), large);
    QCOMPARE(active->nominalSize(), shown);
    QCOMPARE(defaultPageSize(), defaultBefore);

    // The shown page goes through the board, which also keeps the size for new pages.
    undoStack().push(new VqPageSizeUndoCommand(active, shown, small));
    QVERIFY(m_environment->context().changePageSize(small));
    undoStack().undo();
    QCOMPARE(active->nominalSize(), shown);
    // The default follows the page: undo sets it to the former page size, 1024 by 768, whatever it
    // was before changePageSize().
    QCOMPARE(defaultPageSize(), shown);
    undoStack().redo();
    QCOMPARE(active->nominalSize(), small);
    QCOMPARE(defaultPageSize(), small);
    QCOMPARE(other->nominalSize(), large);
}

void tst_VqUndoCommands::groupUndo_dissolvesAndRedoRebuildsSameGroup()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    QGraphicsItem *left = page->addPixmap(somePixmap(20, 10), nullptr, QPointF(0, 0));
    QGraphicsItem *right = page->addPixmap(somePixmap(20, 10), nullptr, QPointF(60, 0));
    // createGroup() pushes the group command itself, so the undo below needs no push here.
    VqGraphicsGroupContainerItem *group = page->createGroup({left, right});
    const QUuid groupUuid = group->uuid();

    undoStack().undo();
    // Undo takes the group off the page but must not delete it: redo has to bring back this very
    // object.
    QCOMPARE(group->scene(), nullptr);
    for (QGraphicsItem *image : {left, right}) {
        QCOMPARE(image->parentItem(), nullptr);
        QCOMPARE(image->scene(), page.get());
        QVERIFY(image->isSelected());
    }

    undoStack().redo();
    QCOMPARE(page->itemForUuid(groupUuid), group);
    QVERIFY(group->isSelected());
    QCOMPARE(left->parentItem(), group);
    QCOMPARE(right->parentItem(), group);
}

void tst_VqUndoCommands::zLevelUndo_restoresEachItem_data()
{
    QTest::addColumn<Destination>("destination");
    QTest::addColumn<QList<int>>("moved");  // indexes of the moved images, in list order
    QTest::addColumn<QList<int>>("repeats"); // how often each was moved
    // The six images start at -999999 ... -999994.
    QTest::newRow("up by 3 and by 1") << Destination::Up << QList<int>{0, 1} << QList<int>{3, 1};
    QTest::newRow("down by 2 and by 1") << Destination::Down << QList<int>{4, 5} << QList<int>{2, 1};
    // Image 0 takes the next free value, -999993, and image 1 then goes above it to -999992, so
    // undo must put back two different values.
    QTest::newRow("both to the top") << Destination::Top << QList<int>{0, 1} << QList<int>{1, 1};
}

void tst_VqUndoCommands::zLevelUndo_restoresEachItem()
{
    QFETCH(Destination, destination);
    QFETCH(QList<int>, moved);
    QFETCH(QList<int>, repeats);
    const auto page = VqGraphicsScene::create(nullptr, true);
    QList<QGraphicsItem *> images;
    for (int i = 0; i < 6; ++i)
        images.append(page->addPixmap(somePixmap(20, 10), nullptr, QPointF(30 * i, 0)));
    const QList<qreal> original = storedZValues(images);

    QList<QGraphicsItem *> movedItems;
    for (int i : moved)
        movedItems.append(images.at(i));
    // Taken before the moves and in the order of movedItems, since the command matches the two
    // lists by index.
    const QList<qreal> previous = storedZValues(movedItems);
    for (int n = 0; n < moved.size(); ++n) {
        // The false keeps the page from pushing a command for each step, so one command covers all
        // moves.
        for (int step = 0; step < repeats.at(n); ++step)
            page->changeZLevelTo(movedItems.at(n), destination, false);
    }
    QVERIFY(storedZValues(images) != original);
    undoStack().push(new VqGraphicsItemZLevelUndoCommand(page, movedItems, previous, destination));

    undoStack().undo();
    QCOMPARE(storedZValues(images), original);
}

void tst_VqUndoCommands::zLevelUndo_pageStep_undoneAndRedone()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    page->addPixmap(somePixmap(20, 10), nullptr);
    page->addPixmap(somePixmap(20, 10), nullptr);
    QGraphicsItem *top = page->addPixmap(somePixmap(20, 10), nullptr);
    const qreal topZ = VqGraphicsItem::storedZValue(top);

    page->changeZLevelTo(top, Destination::Down, true);
    // top starts at -999997, so one step gives -999998; a second move by the push would show as
    // -999999.
    QCOMPARE(VqGraphicsItem::storedZValue(top), topZ - 1); // the push did not move it again

    undoStack().undo();
    QCOMPARE(VqGraphicsItem::storedZValue(top), topZ);
    undoStack().redo();
    QCOMPARE(VqGraphicsItem::storedZValue(top), topZ - 1);
}

void tst_VqUndoCommands::commandsWithoutPageOrItems_changeNothing()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    page->setNominalSize(QSize(800, 600));
    auto *group = new VqGraphicsGroupContainerItem;
    page->addItem(group);
    QGraphicsItem *member = page->addPixmap(somePixmap(20, 10), nullptr);
    group->addToGroup(member);
    QGraphicsItem *image = page->addPixmap(somePixmap(20, 10), nullptr);
    const qreal imageZ = VqGraphicsItem::storedZValue(image);
    // Taken last in the setup, so that setIndex(steps) undoes exactly the four commands pushed
    // below and setIndex(steps + 4) redoes them.
    const int steps = undoStack().count();

    // Each command lacks its page or its item. The old values differ from the current state, such
    // as a z raised by 3, so an undo that had an effect would show.
    undoStack().push(new VqPageSizeUndoCommand(nullptr, QSize(1024, 768), QSize(800, 600)));
    undoStack().push(new VqGraphicsItemGroupUndoCommand(nullptr, group));
    undoStack().push(new VqGraphicsItemZLevelUndoCommand(nullptr, image, imageZ + 3, Destination::Down));
    undoStack().push(new VqGraphicsItemZLevelUndoCommand(page, nullptr, imageZ + 3, Destination::Down));
    undoStack().setIndex(steps);
    undoStack().setIndex(steps + 4);

    QCOMPARE(page->nominalSize(), QSize(800, 600));
    QCOMPARE(member->parentItem(), group);
    QCOMPARE(group->scene(), page.get());
    QCOMPARE(VqGraphicsItem::storedZValue(image), imageZ);
}

VQ_TEST_CLASS(tst_VqUndoCommands)
#include "tst_VqUndoCommands.moc"
