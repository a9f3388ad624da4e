// The group delegate: ungroup button, reduced menu, mouse left to the group.
#include "support/VqTestBoard.h"
#include "support/VqTestComparisons.h"
#include "support/VqTestRunner.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsGroupContainerItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QMenu>
#include <QTest>

#include <memory>

using VqTestComparisons::asSet;
using VqTestComparisons::fuzzyEqual;

namespace {
constexpr qreal buttonSpacing = 32; // 1.6 x the frame width at zoom 1

/// The picture's corners on the page (its bounding rectangle grows by half a
/// unit when it is selectable).
QPolygonF sceneCorners(const QGraphicsPixmapItem *picture)
{
    // Mapping gives a polygon and not a rectangle, so the corners of a turned picture keep their
    // places and can be compared one by one.
    return picture->mapToScene(QRectF(picture->offset(), picture->pixmap().size()));
}
} // namespace

// Drives the group's delegate mostly as a user would, by selecting a group and clicking its
// buttons, and then checks the page, the undo stack and the group's current member. Buttons are
// found by their position in buttons(): the menu is at index 2 and ungroup comes last. The helpers
// for the two-picture group share m_left and m_right.
class tst_VqGroupContainerItemDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void selectedGroup_showsUngroupButtonInTheTopRow();
    void ungroup_isOneUndoStepThatRegroups();
    void ungroupingAnEmptyGroup_onlyRemovesTheGroup();
    void menu_holdsTheLockAndDisplayEntriesOnly_data();
    void menu_holdsTheLockAndDisplayEntriesOnly();
    void press_deselectsOnlyACurrentMediaMember_data();
    void press_deselectsOnlyACurrentMediaMember();

private:
    /// A group of two pictures, turned and moved away from the origin; its
    /// members are m_left and m_right.
    VqGraphicsGroupContainerItem *addGroupOfTwoPictures();
    /// The page's items that have a delegate: content, no controls.
    QList<QGraphicsItem *> boardItemsOnPage() const;
    /// The selected group's ungroup button.
    DelegateButton *ungroupButton(VqGraphicsGroupContainerItem *group) const;
    /// The members are on the page where they were (scene corners), free, and
    /// the group is off the page.
    void verifyUngrouped(const VqGraphicsGroupContainerItem *group, const QPolygonF &leftCorners,
                         const QPolygonF &rightCorners);

    std::unique_ptr<VqTestBoard> m_board;
    // Set together with m_right by addGroupOfTwoPictures(). Both point to items of the current
    // board, so a test must call that method before it uses them or verifyUngrouped().
    VqGraphicsPixmapItem *m_left = nullptr;
    VqGraphicsPixmapItem *m_right = nullptr;
};

void tst_VqGroupContainerItemDelegate::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqGroupContainerItemDelegate::cleanup()
{
    // A page deleting a selected item signals a selection change, which the
    // board would answer on the half-destroyed page.
    m_board->page().clearSelection();
    m_board.reset();
}

VqGraphicsGroupContainerItem *tst_VqGroupContainerItemDelegate::addGroupOfTwoPictures()
{
    m_left = m_board->addPicture(QSize(100, 80), QPointF(-150, 0));
    m_right = m_board->addPicture(QSize(60, 60), QPointF(100, 50));
    VqGraphicsGroupContainerItem *group = m_board->page().createGroup({m_left, m_right});
    // The group is turned by 20 degrees about its own origin and then shifted by its position.
    // With an untouched group, members that lost the group's transform on ungrouping would still
    // appear in the right place.
    group->setTransform(QTransform().rotate(20));
    group->setPos(15, -25);
    return group;
}

QList<QGraphicsItem *> tst_VqGroupContainerItemDelegate::boardItemsOnPage() const
{
    QList<QGraphicsItem *> items = m_board->page().items();
    // Filters by delegate because items() also returns the controls of a selected group, which
    // would upset the comparisons.
    items.removeIf([](QGraphicsItem *item) { return !VqGraphicsItem::delegateOf(item); });
    return items;
}

DelegateButton *tst_VqGroupContainerItemDelegate::ungroupButton(VqGraphicsGroupContainerItem *group) const
{
    const QList<DelegateButton *> &buttons = group->delegate()->buttons();
    // The group must be selected first: without controls the list is empty and the result is null.
    return buttons.isEmpty() ? nullptr : buttons.last();
}

// A failed check in here returns from this helper and not from the calling test, which then goes
// on with the test already marked as failed.
void tst_VqGroupContainerItemDelegate::verifyUngrouped(const VqGraphicsGroupContainerItem *group,
                                                       const QPolygonF &leftCorners, const QPolygonF &rightCorners)
{
    VqGraphicsScene &page = m_board->page();
    for (VqGraphicsPixmapItem *member : {m_left, m_right}) {
        QCOMPARE(member->parentItem(), nullptr);
        QCOMPARE(member->scene(), &page);
        QVERIFY(page.ownsItem(member));
        // Members in a group are not selectable on their own, so ungrouping has to give this flag
        // back.
        QVERIFY(member->flags().testFlag(QGraphicsItem::ItemIsSelectable));
        QVERIFY(member->flags().testFlag(QGraphicsItem::ItemIsFocusable));
    }
    QVERIFY(fuzzyEqual(sceneCorners(m_left), leftCorners));
    QVERIFY(fuzzyEqual(sceneCorners(m_right), rightCorners));
    QCOMPARE(group->scene(), nullptr);
}

void tst_VqGroupContainerItemDelegate::selectedGroup_showsUngroupButtonInTheTopRow()
{
    VqGraphicsGroupContainerItem *group = addGroupOfTwoPictures();

    m_board->select({group});

    const QList<DelegateButton *> &buttons = group->delegate()->buttons();
    // Close, duplicate, menu, layer up, layer down, then ungroup.
    QCOMPARE(buttons.size(), 6);
    const DelegateButton *ungroup = buttons.last();
    QCOMPARE(ungroup->section(), int(Qt::TopLeftSection));
    QVERIFY(ungroup->isVisible());
    // In the top row, spaced as the close, duplicate and menu buttons before it
    // (along the turned group's top side).
    QList<QPointF> centres;
    // Indices 3 and 4 are left out because the layer buttons lie in the bottom row.
    for (int i : {0, 1, 2, 5})
        centres.append(buttons.at(i)->sceneBoundingRect().center());
    for (int i = 1; i < centres.size(); ++i) {
        const QPointF step = centres.at(i) - centres.at(i - 1);
        // Each step is wrapped in a polygon of one point, the type fuzzyEqual compares. At 20
        // degrees a step is about (30.1, 10.9), whose length is 32.
        QVERIFY(fuzzyEqual(QPolygonF{step}, QPolygonF{centres.at(1) - centres.at(0)}));
        QVERIFY(qAbs(QLineF(QPointF(), step).length() - buttonSpacing) < 1e-6);
    }
}

void tst_VqGroupContainerItemDelegate::ungroup_isOneUndoStepThatRegroups()
{
    VqGraphicsGroupContainerItem *group = addGroupOfTwoPictures();
    // Taken while the pictures are still grouped. These corners serve as the reference after
    // ungrouping, after undo and after redo.
    const QPolygonF leftCorners = sceneCorners(m_left);
    const QPolygonF rightCorners = sceneCorners(m_right);
    m_board->select({group});
    const int steps = m_board->undoStack().count();

    m_board->clickButton(ungroupButton(group));

    verifyUngrouped(group, leftCorners, rightCorners);
    // Taking out two members and removing the group is one step, so one undo must restore the lot.
    QCOMPARE(m_board->undoStack().count(), steps + 1);

    m_board->undoStack().undo();
    VqGraphicsScene &page = m_board->page();
    QCOMPARE(group->scene(), &page);
    QVERIFY(page.ownsItem(group));
    // Compared as sets, since the order of the children after the undo does not matter.
    QCOMPARE(asSet(group->childItems()), (QSet<QGraphicsItem *>{m_left, m_right}));
    // Once regrouped, a member belongs to the page through its group and no longer directly.
    QVERIFY(!page.ownsItem(m_left));
    QVERIFY(!m_left->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(fuzzyEqual(sceneCorners(m_left), leftCorners));
    QVERIFY(fuzzyEqual(sceneCorners(m_right), rightCorners));
    QCOMPARE(page.selectedItems(), QList<QGraphicsItem *>{group});

    m_board->undoStack().redo();
    // Redo must reach the same state as the click did, so the same helper checks both.
    verifyUngrouped(group, leftCorners, rightCorners);
}

// Without members nothing is left on the page afterwards, yet the removal is still one step that
// can be undone, and the group comes back as empty as it was.
void tst_VqGroupContainerItemDelegate::ungroupingAnEmptyGroup_onlyRemovesTheGroup()
{
    VqGraphicsScene &page = m_board->page();
    auto *group = new VqGraphicsGroupContainerItem;
    page.addGroup(group);
    m_board->select({group});
    QCOMPARE(boardItemsOnPage(), QList<QGraphicsItem *>{group});
    const int steps = m_board->undoStack().count();

    m_board->clickButton(ungroupButton(group));

    QVERIFY(boardItemsOnPage().isEmpty());
    QCOMPARE(m_board->undoStack().count(), steps + 1);
    m_board->undoStack().undo();
    QCOMPARE(boardItemsOnPage(), QList<QGraphicsItem *>{group});
    QVERIFY(group->childItems().isEmpty());
}

// Both rows expect the same three entries: the mark that an item can become the background must
// add nothing to a group's menu.
void tst_VqGroupContainerItemDelegate::menu_holdsTheLockAndDisplayEntriesOnly_data()
{
    QTest::addColumn<bool>("backgroundCapable");
    QTest::newRow("a group") << false;
    QTest::newRow("a group marked as able to become the background") << true;
}

void tst_VqGroupContainerItemDelegate::menu_holdsTheLockAndDisplayEntriesOnly()
{
    QFETCH(bool, backgroundCapable);
    VqGraphicsGroupContainerItem *group = addGroupOfTwoPictures();
    group->setData(VqItemDataKey::BackgroundCapable, backgroundCapable);
    m_board->select({group});
    QStringList entries;
    // Has to be registered before the click that opens the menu. The texts are copied into
    // entries, so the check below does not need the menu to exist any longer.
    m_board->whenMenuOpens([&entries](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions)
            entries.append(action->text());
    });

    // Index 2 is the menu button, after close and duplicate.
    m_board->clickButton(group->delegate()->buttons().at(2));

    QCOMPARE(entries, (QStringList{QStringLiteral("Locked"), QStringLiteral("Visible on Extended Screen"),
                                   QStringLiteral("Hide on Extended Screen when selected")}));
}

void tst_VqGroupContainerItemDelegate::press_deselectsOnlyACurrentMediaMember_data()
{
    QTest::addColumn<bool>("mediaMember");
    QTest::addColumn<bool>("staysCurrent");
    QTest::newRow("a playing audio member is deselected") << true << false;
    QTest::newRow("a picture member stays current") << false << true;
}

void tst_VqGroupContainerItemDelegate::press_deselectsOnlyACurrentMediaMember()
{
    QFETCH(bool, mediaMember);
    QFETCH(bool, staysCurrent);
    VqGraphicsScene &page = m_board->page();
    QGraphicsItem *left = m_board->addPicture(QSize(100, 80), QPointF(-150, 0));
    QGraphicsItem *right = nullptr;
    if (mediaMember) {
        auto *audio = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(QStringLiteral("/audios/a.wav")),
                                                           nullptr);
        audio->resize(120, 26);
        // The audio item is placed by its corner and the picture by its centre: (50, 50) plus half
        // of 120 x 26 is (110, 63). Both kinds of member therefore cover the same area.
        audio->setPos(50, 50);
        page.addItem(audio);
        right = audio;
    } else {
        right = m_board->addPicture(QSize(120, 26), QPointF(110, 63));
    }
    VqGraphicsGroupContainerItem *group = page.createGroup({left, right});
    group->setCurrentItem(right);
    // Between the members: only the group lies there.
    const QPointF gap(0, 0);
    // Confirms that the click will reach the group; on a member it would test something else.
    QCOMPARE(m_board->itemAt(gap), group);

    m_board->click(gap);

    // Pressing the group clears its current member if that is a media item and keeps a picture,
    // while the group itself gets selected in both cases.
    QCOMPARE(group->currentItem(), staysCurrent ? right : nullptr);
    QVERIFY(group->isSelected());
}

VQ_TEST_CLASS(tst_VqGroupContainerItemDelegate)
#include "tst_VqGroupContainerItemDelegate.moc"
