/*
 * Exercises VqGraphicsGroupContainerItem: how members join, leave and are copied, and how their
 * state and selection interact with the group's. Small helpers build members with known flags and
 * record state or scene corners, so a test can compare before and after a change. Joining takes
 * movability and selectability from a member, and the ways out of a group give back different sets
 * of flags. Tests that need a real page create the environment before PageWithGroupOfTwo; others
 * use a bare QGraphicsScene or no scene at all.
 */
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsToolBarItem.h"
#include "delegates/VqGraphicsVideoItem.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTest>

#include <memory>

using VqTestFiles::writeFile;

namespace {

// The three properties are stored as item data, so a plain Qt rectangle can act as a member. The
// item has no parent or scene yet; the caller must pass it to a group or delete it.
QGraphicsRectItem *memberItem(bool flippable, bool rotatable, bool locked)
{
    auto *item = new QGraphicsRectItem(0, 0, 10, 10);
    item->setData(VqItemDataKey::Flippable, flippable);
    item->setData(VqItemDataKey::Rotatable, rotatable);
    item->setData(VqItemDataKey::Locked, locked);
    return item;
}

// Bundles the three properties so that one QCOMPARE checks them together and a failure prints them
// all.
struct GroupState
{
    bool flippable;
    bool rotatable;
    bool locked;
    bool operator==(const GroupState &other) const
    {
        return flippable == other.flippable && rotatable == other.rotatable && locked == other.locked;
    }
};

GroupState stateOf(const QGraphicsItem *group)
{
    return {VqGraphicsItem::isFlippable(group), VqGraphicsItem::isRotatable(group), VqGraphicsItem::isLocked(group)};
}

// QCOMPARE finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as GroupState. QtTest frees the result with delete[], which is why the text is copied
// with qstrdup().
char *toString(const GroupState &state)
{
    return qstrdup(QStringLiteral("flippable %1, rotatable %2, locked %3")
                       .arg(state.flippable)
                       .arg(state.rotatable)
                       .arg(state.locked)
                       .toUtf8()
                       .constData());
}

// Maps the bounding rectangle to the scene as a polygon, not as a rectangle, so a change of
// rotation shows up as well as a change of position.
QList<QPointF> sceneCorners(const QGraphicsItem *item)
{
    const QPolygonF corners = item->mapToScene(item->boundingRect());
    return QList<QPointF>(corners.cbegin(), corners.cend());
}

VqGraphicsPixmapItem *pictureAt(qreal x, qreal y)
{
    auto *picture = new VqGraphicsPixmapItem;
    QPixmap pixmap(30, 20);
    pixmap.fill(Qt::red);
    picture->setPixmap(pixmap);
    picture->setPos(x, y);
    // Both flags are set on purpose: tests can then see that joining a group removes them.
    picture->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    return picture;
}

// A page holding a group of two pictures side by side.
struct PageWithGroupOfTwo
{
    PageWithGroupOfTwo()
    {
        // The items go onto the page before they are grouped, so joining is tested on items that
        // already have a scene. Page and items exist by now, as default member initialisers run
        // before the constructor body.
        for (QGraphicsItem *item : std::initializer_list<QGraphicsItem *>{group, first, second})
            page->addItem(item);
        group->addToGroup(first);
        group->addToGroup(second);
    }

    // The page owns the items through its scene; the raw pointers below stay valid only while this
    // shared pointer keeps the page alive.
    std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsGroupContainerItem *group = new VqGraphicsGroupContainerItem;
    VqGraphicsPixmapItem *first = pictureAt(0, 0);
    VqGraphicsPixmapItem *second = pictureAt(50, 0);
};

} // namespace

class tst_VqGroupContainer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void newGroupIsSelectableMovableObject();
    void addToGroupRefuses_data();
    void addToGroupRefuses();
    void membersStateMergesIntoGroup();
    void addToGroupKeepsPlaceOnPage();
    void removeFromGroupKeepsPlaceAndMovesAgain();
    void removeFromGroupRecomputesOnlyForRestrictedMember();
    void releaseItemGivesMemberBackToPage();
    void dissolveEmptiesGroupAndRemovesIt();
    void deepCopyCopiesMembers();
    void shallowCopyIsEmpty();
    void deleteSourceFile_forwardsFolderToMembers();
    void selectionChangeDeselectsCurrentMedia_data();
    void selectionChangeDeselectsCurrentMedia();
};

void tst_VqGroupContainer::init()
{
    // The pattern matches any text, so a test that expects a warning must announce it with
    // ignoreMessage() first.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqGroupContainer::newGroupIsSelectableMovableObject()
{
    VqGraphicsGroupContainerItem group;

    QCOMPARE(group.type(), VqItemType::GroupContainer);
    QCOMPARE(group.data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QCOMPARE(group.data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QVERIFY(!group.uuid().isNull());
    // The uuid is held by the group and also stored in its item data, and the two must agree.
    QCOMPARE(VqGraphicsItem::uuidFromData(&group), group.uuid());
    // Compares the complete flag set, so an additional flag on a new group would fail here too.
    QCOMPARE(group.flags(), QGraphicsItem::ItemSendsGeometryChanges | QGraphicsItem::ItemIsSelectable
                                | QGraphicsItem::ItemIsMovable);
    QVERIFY(group.acceptHoverEvents());
    QVERIFY(group.boundingRect().isEmpty());
    QCOMPARE(group.currentItem(), nullptr);
    QCOMPARE(group.coreScene(), nullptr);
    QVERIFY(!group.sharedScene());
    QCOMPARE(VqGraphicsItem::delegateOf(&group), group.delegate());
}

void tst_VqGroupContainer::addToGroupRefuses_data()
{
    QTest::addColumn<bool>("itself");
    QTest::addColumn<QString>("warning");
    QTest::newRow("null item") << false
                               << QStringLiteral("VqGraphicsGroupContainerItem::addToGroup: cannot add null item");
    QTest::newRow("the group itself")
        << true << QStringLiteral("VqGraphicsGroupContainerItem::addToGroup: cannot add a group to itself");
}

void tst_VqGroupContainer::addToGroupRefuses()
{
    QFETCH(bool, itself);
    QFETCH(QString, warning);
    VqGraphicsGroupContainerItem group;
    // Taken before the refused call to show that a rejected item has no influence on the merged
    // state.
    const GroupState before = stateOf(&group);

    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // In the second row the group is handed to itself. It must end up without a child and without
    // a parent, since being its own parent would form a cycle.
    group.addToGroup(itself ? &group : nullptr);

    QVERIFY(group.childItems().isEmpty());
    QCOMPARE(group.parentItem(), nullptr);
    QVERIFY(group.boundingRect().isEmpty());
    QCOMPARE(stateOf(&group), before);
}

void tst_VqGroupContainer::membersStateMergesIntoGroup()
{
    VqGraphicsGroupContainerItem group;

    // The first member sets the state outright. After that, flippable and rotatable hold only if
    // all members allow them, while one locked member locks the group. Adding (false, true, false)
    // to (true, false, true) gives (false, false, true), and a third, unrestricted member cannot
    // loosen that again.
    group.addToGroup(memberItem(true, false, true));
    // The extra parentheses keep the macro from splitting the braced initialiser at its commas.
    QCOMPARE(stateOf(&group), (GroupState{true, false, true}));

    group.addToGroup(memberItem(false, true, false));
    QCOMPARE(stateOf(&group), (GroupState{false, false, true}));

    group.addToGroup(memberItem(true, true, false));
    QCOMPARE(stateOf(&group), (GroupState{false, false, true}));
}

void tst_VqGroupContainer::addToGroupKeepsPlaceOnPage()
{
    QGraphicsScene scene;
    auto *group = new VqGraphicsGroupContainerItem;
    group->setPos(20, 10);
    auto *item = new QGraphicsRectItem(0, 0, 40, 20);
    item->setPos(100, 50);
    item->setRotation(30);
    item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    scene.addItem(group);
    scene.addItem(item);
    // Selected beforehand so that the check after joining shows the group clearing the selection.
    item->setSelected(true);
    const QList<QPointF> cornersBefore = sceneCorners(item);

    group->addToGroup(item);

    QCOMPARE(item->parentItem(), group);
    QCOMPARE(item->scene(), &scene);
    // The position is now relative to the group: (100, 50) minus the group's (20, 10) is (80, 40).
    // The scene corners do not change, so the item seems to stay put.
    QCOMPARE(item->pos(), QPointF(80, 40));
    QCOMPARE(sceneCorners(item), cornersBefore);
    QVERIFY(!item->isSelected());
    // Movable and selectable are gone and focusable has been added, so the member can take focus
    // but cannot be dragged out of place on its own.
    QCOMPARE(item->flags(), QGraphicsItem::ItemIsFocusable);
    // With a single member, the group's bounds are that member's rotated rectangle mapped into
    // group coordinates.
    QCOMPARE(group->boundingRect(), item->mapRectToParent(item->boundingRect()));
}

void tst_VqGroupContainer::removeFromGroupKeepsPlaceAndMovesAgain()
{
    QGraphicsScene scene;
    auto *group = new VqGraphicsGroupContainerItem;
    group->setPos(20, 10);
    // A rotated group makes the test stricter: on leaving, the member must take over the group's
    // transform, as keeping or shifting its position alone would turn it.
    group->setRotation(15);
    auto *leaving = new QGraphicsRectItem(0, 0, 40, 20);
    leaving->setPos(100, 50);
    leaving->setRotation(30);
    auto *staying = new QGraphicsRectItem(0, 0, 10, 10);
    scene.addItem(group);
    scene.addItem(leaving);
    scene.addItem(staying);
    group->addToGroup(leaving);
    group->addToGroup(staying);
    // Recorded after joining, so the comparison covers only the step of leaving.
    const QList<QPointF> cornersBefore = sceneCorners(leaving);

    group->removeFromGroup(leaving);

    QCOMPARE(leaving->parentItem(), nullptr);
    QCOMPARE(leaving->scene(), &scene);
    QCOMPARE(sceneCorners(leaving), cornersBefore);
    // The rectangle was created without this flag, so removal sets it instead of restoring an
    // earlier value.
    QVERIFY(leaving->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QCOMPARE(group->boundingRect(), group->childrenBoundingRect());

    // The text comes from the Qt base class, which reports the null item. The remaining member
    // must be unaffected.
    QTest::ignoreMessage(QtWarningMsg, "QGraphicsItemGroup::removeFromGroup: cannot remove null item");
    group->removeFromGroup(nullptr);
    QCOMPARE(group->childItems(), QList<QGraphicsItem *>{staying});
}

void tst_VqGroupContainer::removeFromGroupRecomputesOnlyForRestrictedMember()
{
    VqGraphicsGroupContainerItem group;
    // This member is flippable, rotatable and unlocked, so it restricts nothing and its removal
    // cannot loosen the group's state.
    QGraphicsRectItem *free = memberItem(true, true, false);
    QGraphicsRectItem *notRotatable = memberItem(true, false, false);
    QGraphicsRectItem *rotatable = memberItem(true, true, false);
    for (QGraphicsItem *member : {free, notRotatable, rotatable})
        group.addToGroup(member);
    group.delegate()->setLocked(true); // the user locked the group
    QCOMPARE(stateOf(&group), (GroupState{true, false, true}));

    // Nothing is recomputed for an unrestricted member, so the lock set through the delegate
    // survives. A recomputation would have given (true, true, false).
    group.removeFromGroup(free);
    QCOMPARE(stateOf(&group), (GroupState{true, false, true}));

    // This member was the reason the group could not rotate, so the state is rebuilt from the one
    // that is left. That makes the group rotatable again and also drops the lock set through the
    // delegate, as no remaining member is locked.
    group.removeFromGroup(notRotatable);
    QCOMPARE(stateOf(&group), (GroupState{true, true, false}));

    // Removed members have neither parent nor scene here, so the test must delete them. The third
    // one is still a child and goes with the group.
    delete free;
    delete notRotatable;
}

void tst_VqGroupContainer::releaseItemGivesMemberBackToPage()
{
    // Declared before the fixture so that it exists when the page is created and is destroyed
    // after it.
    VqPageTestEnvironment environment;
    const PageWithGroupOfTwo fixture;
    const std::shared_ptr<VqGraphicsScene> &page = fixture.page;
    VqGraphicsGroupContainerItem *group = fixture.group;
    VqGraphicsPixmapItem *first = fixture.first;
    VqGraphicsPixmapItem *second = fixture.second;
    QCOMPARE(group->coreScene(), page.get());
    // A grouped item is on the page's scene but does not count as owned by the page. That changes
    // when it is released.
    QVERIFY(!page->ownsItem(first));

    group->releaseItem(first);

    QCOMPARE(first->parentItem(), nullptr);
    QCOMPARE(first->scene(), page.get());
    QVERIFY(page->ownsItem(first));
    // The exact comparison shows that releaseItem() does not make the item movable, unlike
    // removeFromGroup() and dissolve().
    QCOMPARE(first->flags(), QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    QCOMPARE(group->childItems(), QList<QGraphicsItem *>{second});

    // Null is ignored silently: a warning would fail the test because of init().
    group->releaseItem(nullptr);
    QCOMPARE(group->childItems(), QList<QGraphicsItem *>{second});
}

void tst_VqGroupContainer::dissolveEmptiesGroupAndRemovesIt()
{
    VqPageTestEnvironment environment;
    const PageWithGroupOfTwo fixture;
    const std::shared_ptr<VqGraphicsScene> &page = fixture.page;
    VqGraphicsGroupContainerItem *group = fixture.group;
    VqGraphicsPixmapItem *first = fixture.first;
    VqGraphicsPixmapItem *second = fixture.second;
    const int commandsBefore = environment.undoStack().count();

    // Dissolving hands the members back to the page and takes the empty group off the scene, all
    // recorded as one undo step. The group object must outlive the call, as it is still read
    // below.
    group->dissolve(true);

    QVERIFY(group->childItems().isEmpty());
    QCOMPARE(group->scene(), nullptr);
    QCOMPARE(environment.undoStack().count(), commandsBefore + 1);
    for (VqGraphicsPixmapItem *member : {first, second}) {
        QCOMPARE(member->parentItem(), nullptr);
        QCOMPARE(member->scene(), page.get());
        QVERIFY(page->ownsItem(member));
        QVERIFY(member->flags().testFlag(QGraphicsItem::ItemIsSelectable));
        QVERIFY(member->flags().testFlag(QGraphicsItem::ItemIsFocusable));
        QVERIFY(member->flags().testFlag(QGraphicsItem::ItemIsMovable));
    }
}

void tst_VqGroupContainer::deepCopyCopiesMembers()
{
    QGraphicsScene scene;
    auto *group = new VqGraphicsGroupContainerItem;
    group->setPos(30, 40);
    // A plain Qt rectangle is a valid member but is not carried into the copy: the group has three
    // children, its copy two.
    auto *plain = new QGraphicsRectItem(0, 0, 5, 5);
    scene.addItem(group);
    const QList<VqGraphicsPixmapItem *> members{pictureAt(0, 0), pictureAt(50, 10)};
    for (VqGraphicsPixmapItem *member : members) {
        scene.addItem(member);
        group->addToGroup(member);
    }
    scene.addItem(plain);
    group->addToGroup(plain);

    // The copy belongs to no scene, so the test owns it, and its copied members are deleted with
    // it.
    const std::unique_ptr<VqGraphicsGroupContainerItem> copy(group->deepCopy());

    QCOMPARE(copy->uuid(), group->uuid());
    QCOMPARE(copy->pos(), group->pos());
    QCOMPARE(copy->scene(), nullptr);
    const QList<QGraphicsItem *> copies = copy->childItems();
    QCOMPARE(copies.size(), members.size());
    // Copies are matched to sources by index, so this also checks that the members keep their
    // order.
    for (int i = 0; i < copies.size(); ++i) {
        auto *picture = dynamic_cast<VqGraphicsPixmapItem *>(copies.at(i));
        QVERIFY(picture);
        QVERIFY(picture != members.at(i));
        // A copied picture is a new object with its source's uuid and its position inside the
        // group.
        QCOMPARE(picture->uuid(), members.at(i)->uuid());
        QCOMPARE(picture->pos(), members.at(i)->pos());
        QVERIFY(!picture->flags().testFlag(QGraphicsItem::ItemIsMovable));
    }
}

void tst_VqGroupContainer::shallowCopyIsEmpty()
{
    QGraphicsScene scene;
    auto *group = new VqGraphicsGroupContainerItem;
    scene.addItem(group);
    VqGraphicsPixmapItem *member = pictureAt(0, 0);
    scene.addItem(member);
    group->addToGroup(member);
    group->setPos(5, 6);
    // Sets both the z value and the stored value in the item data. The copy is checked for both,
    // since copying only one would leave them out of step.
    VqGraphicsItem::assignZValue(group, -999990);

    const std::unique_ptr<VqGraphicsGroupContainerItem> copy(group->shallowCopy());

    QVERIFY(copy->childItems().isEmpty());
    QCOMPARE(copy->uuid(), group->uuid());
    QCOMPARE(copy->pos(), QPointF(5, 6));
    QCOMPARE(copy->zValue(), -999990.0);
    QCOMPARE(copy->data(VqItemDataKey::StoredZValue).toReal(), -999990.0);
    QCOMPARE(copy->scene(), nullptr);
}

void tst_VqGroupContainer::deleteSourceFile_forwardsFolderToMembers()
{
    QTemporaryDir ownDocument;
    QTemporaryDir otherDocument;
    QVERIFY(ownDocument.isValid() && otherDocument.isValid());
    VqGraphicsGroupContainerItem group;
    VqGraphicsPixmapItem *member = pictureAt(0, 0);
    group.addToGroup(member);
    // The file name derives from the member's uuid and is the same in both folders, so only the
    // folder passed to the call decides which file goes.
    const QString fileName = QStringLiteral("/images/") + member->uuid().toString() + QStringLiteral(".png");
    QVERIFY(writeFile(ownDocument.path() + fileName));
    QVERIFY(writeFile(otherDocument.path() + fileName));

    // Without a folder path the call must delete nothing.
    group.deleteSourceFile(QString());
    QVERIFY(QFileInfo::exists(ownDocument.path() + fileName));

    group.deleteSourceFile(ownDocument.path());
    QVERIFY(!QFileInfo::exists(ownDocument.path() + fileName));
    QVERIFY(QFileInfo::exists(otherDocument.path() + fileName));
}

void tst_VqGroupContainer::selectionChangeDeselectsCurrentMedia_data()
{
    QTest::addColumn<bool>("media");
    QTest::addColumn<bool>("groupStartsSelected");
    // Row names give the selection after the change, while the column holds the one before it.
    // "Group selected" therefore starts with false.
    QTest::newRow("video, group selected") << true << false;
    QTest::newRow("video, group deselected") << true << true;
    QTest::newRow("picture, group selected") << false << false;
}

void tst_VqGroupContainer::selectionChangeDeselectsCurrentMedia()
{
    QFETCH(bool, media);
    QFETCH(bool, groupStartsSelected);
    QGraphicsScene scene;
    auto *group = new VqGraphicsGroupContainerItem;
    // The cast gives both branches of the conditional a common type, as the video and picture
    // classes are unrelated to the compiler here.
    QGraphicsItem *current = media ? static_cast<QGraphicsItem *>(new VqGraphicsVideoItem(
                                         QUrl::fromLocalFile(QStringLiteral("/doc/videos/clip.mp4")), nullptr))
                                   : pictureAt(0, 0);
    scene.addItem(group);
    scene.addItem(current);
    group->addToGroup(current);
    group->setSelected(groupStartsSelected);
    // What a member does when the user presses it inside the group.
    current->setFlag(QGraphicsItem::ItemIsSelectable);
    // Works only because the flag was set again just before: joining the group had removed it, and
    // Qt does not select an item without it.
    current->setSelected(true);
    group->setCurrentItem(current);
    VqGraphicsItemDelegate *currentDelegate = VqGraphicsItem::delegateOf(current);
    // The controls are created before the tool bar is fetched, as the next line shows it.
    currentDelegate->createControls();
    currentDelegate->toolBarItem()->show();

    // Flips the group's selection, so the same test covers gaining and losing it.
    group->setSelected(!groupStartsSelected);

    // A video is deselected and dropped as current item whichever way the group's selection
    // changed. A picture stays selected and current.
    QCOMPARE(current->isSelected(), !media);
    QCOMPARE(group->currentItem(), media ? nullptr : current);
    // The group hides the member's tool bar, and lays its members out again
    // right after the change: a media tool bar, the item's body, shows again.
    if (media)
        QVERIFY(currentDelegate->toolBarItem()->isVisible());
}

VQ_TEST_CLASS(tst_VqGroupContainer)
#include "tst_VqGroupContainer.moc"
