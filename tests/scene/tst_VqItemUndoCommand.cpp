/*
 * Puts a page into the state that follows a removal, a cut or an insertion, pushes the matching
 * item command and steps the undo stack back and forth. QUndoStack::push() runs redo() at once, so
 * a command often meets a page where its change is already made and must leave it alone. After the
 * steps the tests look at scene, parent, place and ownership of the items. The stack belongs to an
 * environment built before and destroyed after each test, so no steps carry over.
 */
#include "scene/VqTestPictures.h"
#include "support/VqTestWarnings.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "scene/VqPageContext.h"
#include "foundation/VqStylusTool.h"

#include <QTest>

#include <algorithm>
#include <memory>

using VqTestPictures::somePixmap;

namespace {
/// A strokes group on page holding one polygon, the page's usual ink.
VqGraphicsStrokesGroup *addInkGroup(VqGraphicsScene &page, VqGraphicsPolygonItem **polygon)
{
    auto *strokes = new VqGraphicsStrokesGroup;
    *polygon = new VqGraphicsPolygonItem(QPolygonF(QRectF(0, 0, 40, 10)));
    (*polygon)->setStrokesGroup(strokes);
    strokes->addToGroup(*polygon);
    page.addItem(strokes);
    // Moved only after the polygon has joined, so its outline, 0 to 40 by 0 to 10 in the group,
    // lies at 30 to 70 by 40 to 50 on the page. Mixing up the two coordinate systems would
    // therefore show.
    strokes->setPos(30, 40);
    return strokes;
}

/// What the eraser does to a polygon it cuts: a piece takes its place in its
/// strokes group, and the polygon leaves the page where it was, for undo.
VqGraphicsPolygonItem *cutPiece(VqGraphicsScene &page, VqGraphicsPolygonItem *polygon)
{
    VqGraphicsStrokesGroup *strokes = polygon->strokesGroup();
    auto *piece = new VqGraphicsPolygonItem(QPolygonF(QRectF(0, 0, 15, 10)), strokes);
    polygon->copyParametersTo(piece);
    piece->setStrokesGroup(strokes);
    strokes->addToGroup(piece);
    // Read while the polygon still hangs in its group, since the result includes the offsets of
    // the group and of a container above it.
    const QTransform sceneTransform = polygon->sceneTransform();
    strokes->removeFromGroup(polygon);
    page.removeItem(polygon);
    // The transform set next already holds the whole page offset, so pos must be zero: with the
    // group at (30, 40), the same offset left in pos would move the polygon to (60, 80).
    polygon->setPos(QPointF());
    polygon->setTransform(sceneTransform);
    page.addToOwnedItems(polygon);
    return piece;
}

// items() lists children too, so a pixmap counts whether it lies loose on the page or inside a
// group container.
int countOnPage(const VqGraphicsScene &page, int itemType)
{
    const QList<QGraphicsItem *> items = page.items();
    return int(std::count_if(items.cbegin(), items.cend(),
                             [itemType](const QGraphicsItem *item) { return item->type() == itemType; }));
}
} // namespace

class tst_VqItemUndoCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void constructor_itemInBothSets_isInNeither();
    void constructor_singleItems_data();
    void constructor_singleItems();
    void deletedImage_undoRedo();
    void erasedStroke_undoRedo_data();
    void erasedStroke_undoRedo();
    void backgroundObject_undoRedo_data();
    void backgroundObject_undoRedo();
    void clearStrokes_undoRestoresOnlyTheGroup();
    void redoClear_dissolvesEveryGroup();
    void withoutPage_undoRedoChangeNothing();

private:
    QUndoStack &undoStack() { return m_environment->undoStack(); }

    // Rebuilt for each test function and data row; undoStack() dereferences it, so it may be
    // called only between init() and cleanup().
    std::unique_ptr<VqPageTestEnvironment> m_environment;
};

void tst_VqItemUndoCommand::init()
{
    // Qt drops these patterns when a test function ends, so they are set before each one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_environment = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
}

void tst_VqItemUndoCommand::cleanup()
{
    m_environment.reset();
}

// An item created and erased within one action cancels out: erasedPiece is passed in both sets and
// must be reported in neither.
void tst_VqItemUndoCommand::constructor_itemInBothSets_isInNeither()
{
    QGraphicsRectItem erased, piece, erasedPiece;
    const VqGraphicsItemUndoCommand command(nullptr, {&erased, &erasedPiece}, {&piece, &erasedPiece}, {});

    QCOMPARE(command.removedItems(), QSet<QGraphicsItem *>({&erased}));
    QCOMPARE(command.addedItems(), QSet<QGraphicsItem *>({&piece}));
    // The board controller picks the item commands out of the stack by their type.
    QCOMPARE(command.commandType(), VqUndoType::Item);
}

void tst_VqItemUndoCommand::constructor_singleItems_data()
{
    QTest::addColumn<bool>("withRemoved");
    QTest::addColumn<bool>("withAdded");
    QTest::newRow("replacement") << true << true;
    QTest::newRow("deletion") << true << false;
    QTest::newRow("insertion") << false << true;
    QTest::newRow("neither") << false << false;
}

void tst_VqItemUndoCommand::constructor_singleItems()
{
    QFETCH(bool, withRemoved);
    QFETCH(bool, withAdded);
    QGraphicsRectItem removed, added;

    const VqGraphicsItemUndoCommand command(nullptr, withRemoved ? &removed : nullptr,
                                            withAdded ? &added : nullptr);

    // A null argument has to give an empty set, not a set holding a null pointer; the "neither"
    // row expects two empty ones.
    QCOMPARE(command.removedItems(), withRemoved ? QSet<QGraphicsItem *>({&removed}) : QSet<QGraphicsItem *>());
    QCOMPARE(command.addedItems(), withAdded ? QSet<QGraphicsItem *>({&added}) : QSet<QGraphicsItem *>());
}

void tst_VqItemUndoCommand::deletedImage_undoRedo()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    QGraphicsItem *image = page->addPixmap(somePixmap(20, 10), nullptr);
    QVERIFY(image);
    const int steps = undoStack().count();

    // The image leaves the page before the command exists, so the redo() run by push() finds the
    // work done. Only the explicit redo further down has to take the image off itself.
    page->removeItem(image);
    undoStack().push(new VqGraphicsItemUndoCommand(page, image, nullptr));
    QCOMPARE(undoStack().count(), steps + 1);
    QCOMPARE(image->scene(), nullptr); // the push did not put it back

    undoStack().undo();
    QCOMPARE(image->scene(), page.get());
    QVERIFY(page->ownsItem(image));
    QVERIFY(!page->isEmpty());

    undoStack().redo();
    QCOMPARE(image->scene(), nullptr);
    QVERIFY(page->ownsItem(image)); // still the page's, for the next undo
    QVERIFY(page->isEmpty());
}

void tst_VqItemUndoCommand::erasedStroke_undoRedo_data()
{
    QTest::addColumn<bool>("inGroupContainer");
    QTest::newRow("free ink") << false;
    QTest::newRow("ink in a moved group") << true;
}

void tst_VqItemUndoCommand::erasedStroke_undoRedo()
{
    QFETCH(bool, inGroupContainer);
    const auto page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsPolygonItem *polygon = nullptr;
    VqGraphicsStrokesGroup *strokes = addInkGroup(*page, &polygon);
    if (inGroupContainer) {
        VqGraphicsGroupContainerItem *group =
            page->createGroup({strokes, page->addPixmap(somePixmap(20, 10), nullptr)});
        // The move puts a second offset between the ink and the page, so undo cannot find the
        // right place from the strokes group's position alone.
        group->setPos(group->pos() + QPointF(15, -5));
    }
    // Kept in page coordinates from before the cut, because cutPiece() replaces the polygon's
    // position and transform while undo gives it a parent again.
    const QRectF polygonPlace = polygon->sceneBoundingRect();
    VqGraphicsPolygonItem *piece = cutPiece(*page, polygon);
    const QRectF piecePlace = piece->sceneBoundingRect();

    undoStack().push(new VqGraphicsItemUndoCommand(page, {polygon}, {piece}, {}));
    QCOMPARE(polygon->scene(), nullptr);
    QCOMPARE(piece->parentItem(), strokes);

    undoStack().undo();
    QCOMPARE(polygon->parentItem(), strokes);
    QCOMPARE(polygon->sceneBoundingRect(), polygonPlace);
    QVERIFY(!page->ownsItem(polygon)); // its strokes group holds it
    QCOMPARE(piece->scene(), nullptr);
    QVERIFY(!strokes->childItems().contains(piece));
    QVERIFY(page->ownsItem(piece)); // out of its strokes group, the page deletes it

    undoStack().redo();
    QCOMPARE(piece->parentItem(), strokes);
    QCOMPARE(piece->sceneBoundingRect(), piecePlace);
    QCOMPARE(polygon->scene(), nullptr);
    QVERIFY(!strokes->childItems().contains(polygon));
    QVERIFY(page->ownsItem(polygon)); // still the page's, for the next undo
}

void tst_VqItemUndoCommand::backgroundObject_undoRedo_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("background cleared") << true;
    QTest::newRow("image set as background") << false;
}

// The two rows run in opposite directions: clearing goes gone, background, gone, and setting goes
// background, gone, background. In the clearing row clearContent() supplies the undo step itself;
// in the other the test pushes it.
void tst_VqItemUndoCommand::backgroundObject_undoRedo()
{
    QFETCH(bool, removed);
    const auto page = VqGraphicsScene::create(nullptr, true);
    QGraphicsItem *image = page->addPixmap(somePixmap(20, 10), nullptr);
    page->setAsBackgroundObject(image, false, false);
    if (removed)
        page->clearContent(VqGraphicsScene::ClearMode::Background);
    else
        undoStack().push(new VqGraphicsItemUndoCommand(page, nullptr, image));
    // Being back on the page is not enough: the page must name the image as its background and the
    // image must not be selectable, or it would have returned as an ordinary object.
    const auto isBackground = [&] {
        return page->backgroundObject() == image && image->scene() == page.get()
               && !(image->flags() & QGraphicsItem::ItemIsSelectable);
    };
    const auto isGone = [&] { return !page->backgroundObject() && !image->scene(); };
    QVERIFY(removed ? isGone() : isBackground());

    undoStack().undo();
    QVERIFY(removed ? isBackground() : isGone());

    undoStack().redo();
    QVERIFY(removed ? isGone() : isBackground());
}

// The strokes leave as one step with the polygon still inside their group, so undo only has to put
// the group back. The image must stay on the page throughout.
void tst_VqItemUndoCommand::clearStrokes_undoRestoresOnlyTheGroup()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsPolygonItem *polygon = nullptr;
    VqGraphicsStrokesGroup *strokes = addInkGroup(*page, &polygon);
    QGraphicsItem *image = page->addPixmap(somePixmap(20, 10), nullptr);
    const int steps = undoStack().count();

    page->clearContent(VqGraphicsScene::ClearMode::Strokes);
    QCOMPARE(undoStack().count(), steps + 1);
    QCOMPARE(strokes->scene(), nullptr);
    QCOMPARE(image->scene(), page.get());

    undoStack().undo();
    QCOMPARE(strokes->scene(), page.get());
    QCOMPARE(polygon->parentItem(), strokes);
    QCOMPARE(image->scene(), page.get());

    undoStack().redo();
    QCOMPARE(strokes->scene(), nullptr);
    QCOMPARE(image->scene(), page.get());
}

void tst_VqItemUndoCommand::redoClear_dissolvesEveryGroup()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    QList<QGraphicsItem *> images;
    for (int i = 0; i < 4; ++i)
        images.append(page->addPixmap(somePixmap(20, 10), nullptr, QPointF(50 * i, 0)));
    VqGraphicsGroupContainerItem *first = page->createGroup({images.at(0), images.at(1)});
    VqGraphicsGroupContainerItem *second = page->createGroup({images.at(2), images.at(3)});

    page->clearContent(VqGraphicsScene::ClearMode::ItemsAndStrokes);
    QCOMPARE(countOnPage(*page, VqItemType::GroupContainer), 0);
    QCOMPARE(countOnPage(*page, VqItemType::Pixmap), 0);

    undoStack().undo();
    // The pointers from before the clear are used again, so undo must bring back the same two
    // group objects, each with its two images, and not build new ones.
    QCOMPARE(first->scene(), page.get());
    QCOMPARE(first->childItems().size(), 2);
    QCOMPARE(second->scene(), page.get());
    QCOMPARE(second->childItems().size(), 2);

    undoStack().redo();
    // Redo has to deal with both groups, and no image may be left loose on the page once its group
    // is gone.
    QCOMPARE(countOnPage(*page, VqItemType::GroupContainer), 0);
    QCOMPARE(countOnPage(*page, VqItemType::Pixmap), 0);
    QVERIFY(page->isEmpty());
}

void tst_VqItemUndoCommand::withoutPage_undoRedoChangeNothing()
{
    QGraphicsScene scene;
    QGraphicsItem *removed = scene.addRect(0, 0, 10, 10);
    QGraphicsItem *added = scene.addRect(20, 0, 10, 10);
    // With a null page the command has nowhere to act. A working undo would take "added" off the
    // scene and a working redo would take off "removed"; both must stay.
    undoStack().push(new VqGraphicsItemUndoCommand(nullptr, removed, added));

    undoStack().undo();
    QCOMPARE(added->scene(), &scene);
    undoStack().redo();
    QCOMPARE(removed->scene(), &scene);
}

VQ_TEST_CLASS(tst_VqItemUndoCommand)
#include "tst_VqItemUndoCommand.moc"
