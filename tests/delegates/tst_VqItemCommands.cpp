// The item commands and the item menu.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "support/VqPdfRendererDouble.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsToolBarItem.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqUndoType.h"

#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsSvgItem>
#include <QLineF>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

using Flag = VqGraphicsItemDelegate::FeatureFlag;

// The tests find menu entries by their visible text, so these strings have to match the menu's
// wording exactly. menu_entriesPerItemKind also pins them, in order, against the real menu.
const QString lockedText = QStringLiteral("Locked");
const QString visibleText = QStringLiteral("Visible on Extended Screen");
const QString hideWhenSelectedText = QStringLiteral("Hide on Extended Screen when selected");
const QString backgroundText = QStringLiteral("Set as background");
const QString webInspectorText = QStringLiteral("Web Inspector");


// The buttons stand in a fixed order: close at 0, then duplicate at 1 if the delegate has the
// Duplicable flag, then the menu button. Without that flag the menu button moves up to 1.
DelegateButton *menuButtonOf(const VqGraphicsItemDelegate *delegate)
{
    return delegate->buttons().at(delegate->testFlag(Flag::Duplicable) ? 2 : 1);
}

// The two layer buttons are found by section, not by index: the first one at the bottom left means
// up and the one right after it means down. The delegate must have both, as the search result is
// dereferenced without a check for the end.
DelegateButton *layerButtonOf(const VqGraphicsItemDelegate *delegate, bool up)
{
    const QList<DelegateButton *> &buttons = delegate->buttons();
    const auto firstBottom = std::find_if(buttons.begin(), buttons.end(), [](const DelegateButton *button) {
        return button->section() == Qt::BottomLeftSection;
    });
    return up ? *firstBottom : *(firstBottom + 1);
}

// An item that never got a layer kind reads as 0 here, because toInt() turns an invalid QVariant
// into 0. To tell "not set" from a real value, test isValid() on the data itself, as the tool bar
// check below does.
int layerKind(const QGraphicsItem *item)
{
    return item->data(VqItemDataKey::LayerKind).toInt();
}

// Counts by item type over all items of the scene, children included, so a duplicate shows up
// wherever it was put.
int pictureCount(const QGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    return int(std::count_if(items.begin(), items.end(),
                             [](const QGraphicsItem *item) { return item->type() == VqItemType::Pixmap; }));
}

} // namespace

// Each test puts items on a fresh board, selects one, works a button or menu entry of its
// delegate, and then checks the item, the page and the undo stack. Undo counts are compared with a
// count taken just before the command, so steps pushed while setting up don't matter.
class tst_VqItemCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test function, and once per row where
    // a function has a _data partner, so rows don't share a board.
    void init();
    void cleanup();
    void remove_takesTheItemAndItsControlsOff_data();
    void remove_takesTheItemAndItsControlsOff();
    void longClick_onCloseOrDuplicate_doesNothing_data();
    void longClick_onCloseOrDuplicate_doesNothing();
    void layerButtons_stepOrLongClickToTheEnd_data();
    void layerButtons_stepOrLongClickToTheEnd();
    void lock_fromTheMenu();
    void lock_reachesEveryMemberOfAGroup();
    void visibleOnDisplay_offLeavesTheDisplayScreen();
    void hideWhenSelected_leavesTheDisplayScreenWhileSelected();
    void setAsBackground_centresAndUndoes();
    void menu_entriesPerItemKind_data();
    void menu_entriesPerItemKind();
    void menu_opensAtTheMenuButtonsCorner();

private:
    /// Clicks the item's menu button and runs act on the menu while it shows.
    void onMenu(const VqGraphicsItemDelegate *delegate, std::function<void(QMenu *)> act);
    /// A selected picture with its controls whose menu has the "Web Inspector"
    /// entry of the base delegate (widget items have their own).
    VqGraphicsItem *addInspectablePicture(const QUrl &sourceUrl = QUrl());

    // Owns the page, the view and the undo stack the tests use; item pointers held by a test are
    // only good until cleanup() resets it.
    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqItemCommands::init()
{
    // Set before the board is made, so an unexpected warning raised while building it fails the
    // test as well.
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

// Also runs after a failed check has ended a test early, so a selection may still be there at this
// point.
void tst_VqItemCommands::cleanup()
{
    // The page follows its selection changes, which its dying items would cause.
    m_board->page().clearSelection();
    m_board.reset();
}

void tst_VqItemCommands::onMenu(const VqGraphicsItemDelegate *delegate, std::function<void(QMenu *)> act)
{
    // The action must be in place before the click that opens the menu. Callers read the variables
    // their action fills right after onMenu() returns, so it has to have run by then.
    m_board->whenMenuOpens(std::move(act));
    m_board->clickButton(menuButtonOf(delegate));
}

VqGraphicsItem *tst_VqItemCommands::addInspectablePicture(const QUrl &sourceUrl)
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    picture->setSourceUrl(sourceUrl);
    // Set before the picture is selected and so before its menu can be opened. A picture without
    // the flag has no such entry, as the "picture" row of menu_entriesPerItemKind shows.
    picture->delegate()->setFlag(Flag::HasWebInspectorEntry, true);
    m_board->select({picture});
    return picture;
}

void tst_VqItemCommands::remove_takesTheItemAndItsControlsOff_data()
{
    QTest::addColumn<bool>("canUndo");
    QTest::newRow("close button: with an undo step") << true;
    QTest::newRow("remove(false): without") << false;
}

void tst_VqItemCommands::remove_takesTheItemAndItsControlsOff()
{
    QFETCH(bool, canUndo);
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    m_board->select({picture});
    // Kept separately because the delegate returns null for its frame after the removal, while the
    // test still has to ask the frame itself whether it left the scene.
    const QPointer<VqGraphicsDelegateFrame> frame = picture->delegate()->frame();
    const int steps = m_board->undoStack().count();

    // Both routes must have the same effect on the page; they differ only in the undo step. The
    // first button is the close button.
    if (canUndo)
        m_board->clickButton(picture->delegate()->buttons().first());
    else
        picture->delegate()->remove(false);

    QCOMPARE(picture->scene(), nullptr);
    // Removal takes the item out of the scene but doesn't delete it: the page goes on owning it,
    // with or without an undo step. The undo below relies on this to put the very same object
    // back.
    QVERIFY(m_board->page().ownsItem(picture));
    QCOMPARE(frame->scene(), nullptr);
    QCOMPARE(picture->delegate()->frame(), nullptr);
    QVERIFY(m_board->page().isEmpty());
    QCOMPARE(m_board->undoStack().count(), steps + (canUndo ? 1 : 0));
    if (canUndo) {
        QCOMPARE(m_board->lastCommandType(), VqUndoType::Item);
        m_board->undoStack().undo();
        QCOMPARE(picture->scene(), &m_board->page());
    }
}

void tst_VqItemCommands::longClick_onCloseOrDuplicate_doesNothing_data()
{
    QTest::addColumn<int>("button");
    // The number is the index into the delegate's button list.
    QTest::newRow("close") << 0;
    QTest::newRow("duplicate") << 1;
}

void tst_VqItemCommands::longClick_onCloseOrDuplicate_doesNothing()
{
    QFETCH(int, button);
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    m_board->select({picture});
    const int steps = m_board->undoStack().count();

    // Holding for exactly longClickMs is the shortest press that counts as long, so this also
    // tests the limit itself.
    m_board->clickButton(picture->delegate()->buttons().at(button), DelegateButton::longClickMs);

    // A close would have cleared the scene pointer, and a duplicate would have made the picture
    // count 2.
    QCOMPARE(picture->scene(), &m_board->page());
    QCOMPARE(pictureCount(m_board->page()), 1);
    QVERIFY(picture->isSelected());
    QCOMPARE(m_board->undoStack().count(), steps);
}

void tst_VqItemCommands::layerButtons_stepOrLongClickToTheEnd_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("heldMs");
    // 1199 and 1200 lie on either side of the long click limit. Whether a row expects one step or
    // the end is worked out in the test from longClickMs, so the row names are right only while
    // that constant is 1200.
    QTest::newRow("layer up: one step") << true << 0;
    QTest::newRow("layer up held: to the top") << true << 1200;
    QTest::newRow("layer down: one step") << false << 1199;
    QTest::newRow("layer down held: to the bottom") << false << 3000;
}

void tst_VqItemCommands::layerButtons_stepOrLongClickToTheEnd()
{
    QFETCH(bool, up);
    QFETCH(int, heldMs);
    const bool toTheEnd = heldMs >= DelegateButton::longClickMs;
    QList<VqGraphicsPixmapItem *> pictures;
    // The pictures go to x = -300, 0 and 300 and are 100 wide, so none overlap. Layer moves must
    // therefore work without the items touching.
    for (int i = 0; i < 3; ++i)
        pictures.append(m_board->addPicture(QSize(100, 100), QPointF(-300 + 300 * i, 0)));
    // The bottom one goes up, the top one down.
    VqGraphicsPixmapItem *moved = up ? pictures.first() : pictures.last();
    // From here on the list holds only the two pictures that stay where they are.
    pictures.removeOne(moved);
    // Read before the selection and the click; this is the level the undo at the end has to bring
    // back.
    const qreal before = VqGraphicsItem::storedZValue(moved);
    m_board->select({moved});
    const int steps = m_board->undoStack().count();

    m_board->clickButton(layerButtonOf(moved->delegate(), up), heldMs);

    const qreal after = VqGraphicsItem::storedZValue(moved);
    // A long click only has to end strictly above or below both others, with no fixed distance. A
    // short click changes the stored level by exactly 1, up or down.
    if (toTheEnd) {
        for (const VqGraphicsPixmapItem *other : std::as_const(pictures))
            QVERIFY(up ? after > VqGraphicsItem::storedZValue(other) : after < VqGraphicsItem::storedZValue(other));
    } else {
        QCOMPARE(after, before + (up ? 1 : -1));
    }
    // Going all the way to the end is a single undo step too, however many items were passed.
    QCOMPARE(m_board->undoStack().count(), steps + 1);
    QCOMPARE(m_board->lastCommandType(), VqUndoType::ZLevel);
    m_board->undoStack().undo();
    QCOMPARE(VqGraphicsItem::storedZValue(moved), before);
}

void tst_VqItemCommands::lock_fromTheMenu()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    m_board->select({picture});
    const VqGraphicsItemDelegate *delegate = picture->delegate();

    onMenu(delegate, VqTestBoard::chooseMenuEntry(lockedText));

    QVERIFY(VqGraphicsItem::isLocked(picture));
    // The frame's children include the handles and the buttons. Buttons can be SVG items too, so
    // they are left out by type: they may stay visible, and the menu button is needed again below
    // to read the check mark.
    const QList<QGraphicsItem *> frameParts = delegate->frame()->childItems();
    for (const QGraphicsItem *part : frameParts) {
        if (part->type() != VqItemType::DelegateButton && dynamic_cast<const QGraphicsSvgItem *>(part))
            QVERIFY2(!part->isVisible(), "a locked item shows no handles");
    }
    // Starts as false, so the test also fails if the menu never opened and the lambda didn't run.
    bool checked = false;
    onMenu(delegate, [&checked](QMenu *menu) { checked = VqTestBoard::menuEntry(menu, lockedText)->isChecked(); });
    QVERIFY(checked);
}

void tst_VqItemCommands::lock_reachesEveryMemberOfAGroup()
{
    VqGraphicsPixmapItem *first = m_board->addPicture(QSize(100, 100), QPointF(-150, 0));
    VqGraphicsPixmapItem *second = m_board->addPicture(QSize(100, 100), QPointF(150, 0));
    VqGraphicsGroupContainerItem *group = m_board->page().createGroup({first, second});
    m_board->select({group});

    // The command is given to the group's delegate only; the members are never selected or clicked
    // themselves.
    onMenu(group->delegate(), VqTestBoard::chooseMenuEntry(lockedText));

    QVERIFY(VqGraphicsItem::isLocked(group));
    QVERIFY(VqGraphicsItem::isLocked(first));
    QVERIFY(VqGraphicsItem::isLocked(second));
}

void tst_VqItemCommands::visibleOnDisplay_offLeavesTheDisplayScreen()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    // A plain rectangle without a delegate, parented to the picture, to show that the layer kind
    // is handed down to child items and not just set on the picture.
    auto *child = new QGraphicsRectItem(0, 0, 20, 20, picture);
    m_board->select({picture});
    QSignalSpy shown(picture->delegate(), &VqGraphicsItemDelegate::showOnDisplayChanged);

    onMenu(picture->delegate(), VqTestBoard::chooseMenuEntry(visibleText));

    // Control is the layer kind of what stays off the display screen; an item shown there has
    // Object, as the next test checks.
    QCOMPARE(layerKind(picture), int(VqItemLayer::Control));
    QCOMPARE(layerKind(child), int(VqItemLayer::Control));
    QVERIFY(!shown.isEmpty());
    // Only the last signal is looked at, since the state may be announced more than once on the
    // way.
    QCOMPARE(shown.last().first().toBool(), false);
    // The tool bar is a control: it never gets a layer kind.
    QVERIFY(!picture->delegate()->toolBarItem()->data(VqItemDataKey::LayerKind).isValid());

    // Selecting it again keeps it off the display screen, and the menu says so.
    m_board->select({});
    m_board->select({picture});
    QCOMPARE(layerKind(picture), int(VqItemLayer::Control));
    // Starts as the opposite of the expected value, so an action that didn't run can't pass.
    bool checked = true;
    onMenu(picture->delegate(), [&checked](QMenu *menu) { checked = VqTestBoard::menuEntry(menu, visibleText)->isChecked(); });
    QVERIFY(!checked);
}

void tst_VqItemCommands::hideWhenSelected_leavesTheDisplayScreenWhileSelected()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    m_board->select({picture});

    onMenu(picture->delegate(), VqTestBoard::chooseMenuEntry(hideWhenSelectedText));
    // Two things are checked: the lasting setting on the item, and its effect, which comes at once
    // because the picture is selected right now.
    QVERIFY(VqGraphicsItem::isHiddenOnDisplay(picture));
    QCOMPARE(layerKind(picture), int(VqItemLayer::Control));
    bool visibleEnabled = true;
    bool visibleChecked = false;
    onMenu(picture->delegate(), [&](QMenu *menu) {
        visibleEnabled = VqTestBoard::menuEntry(menu, visibleText)->isEnabled();
        visibleChecked = VqTestBoard::menuEntry(menu, visibleText)->isChecked();
    });
    // While this setting is on, the "visible" entry can't be changed but keeps its check mark: the
    // item is still meant for the display screen, just not while selected.
    QVERIFY(!visibleEnabled);
    QVERIFY(visibleChecked);

    // The setting outlives the selection: the layer kind goes to Object on deselecting and back to
    // Control on selecting, with no further command.
    m_board->select({});
    QCOMPARE(layerKind(picture), int(VqItemLayer::Object));
    m_board->select({picture});
    QCOMPARE(layerKind(picture), int(VqItemLayer::Control));
}

void tst_VqItemCommands::setAsBackground_centresAndUndoes()
{
    m_board->page().setNominalSize(QSize(1000, 800));
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(150, 80));
    // The rotation and the off-centre position give the command something to discard and the undo
    // something to restore.
    picture->setTransform(QTransform().rotate(30));
    const QPointF pos = picture->pos();
    const QTransform transform = picture->transform();
    m_board->select({picture});
    const int steps = m_board->undoStack().count();

    onMenu(picture->delegate(), VqTestBoard::chooseMenuEntry(backgroundText));

    QVERIFY(m_board->page().isBackgroundObject(picture));
    QVERIFY(picture->transform().isIdentity());
    // The item has to end up centred on the scene's origin. Up to 1 unit of distance is allowed,
    // so rounding doesn't fail the test.
    QVERIFY(QLineF(picture->sceneBoundingRect().center(), QPointF(0, 0)).length() <= 1);
    // Background state, position and transform change together in one step, so a single undo must
    // bring back all three.
    QCOMPARE(m_board->undoStack().count(), steps + 1);
    QCOMPARE(m_board->lastCommandType(), VqUndoType::Transform);

    m_board->undoStack().undo();
    QVERIFY(!m_board->page().isBackgroundObject(picture));
    QCOMPARE(picture->pos(), pos);
    QCOMPARE(picture->transform(), transform);
}

void tst_VqItemCommands::menu_entriesPerItemKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("entries");
    // The order counts, because the lists are compared as a whole. Entries that depend on the item
    // kind come after these three.
    const QStringList common{lockedText, visibleText, hideWhenSelectedText};
    QTest::newRow("picture") << QStringLiteral("picture") << common + QStringList{backgroundText};
    QTest::newRow("PDF page") << QStringLiteral("PDF page") << common;
    QTest::newRow("with the inspector flag") << QStringLiteral("inspectable")
                                             << common + QStringList{backgroundText, webInspectorText};
}

void tst_VqItemCommands::menu_entriesPerItemKind()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, entries);
    VqGraphicsItemDelegate *delegate = nullptr;
    if (kind == QLatin1String("picture")) {
        VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
        m_board->select({picture});
        delegate = picture->delegate();
    } else if (kind == QLatin1String("PDF page")) {
        auto *pdfPage = new VqGraphicsPDFItem(new VqPdfRendererDouble({QSizeF(200, 100)}), 1);
        // Qt ignores setSelected(true) on an item without this flag, so the selection below would
        // stay empty.
        pdfPage->setFlag(QGraphicsItem::ItemIsSelectable);
        m_board->page().addItem(pdfPage);
        m_board->select({pdfPage});
        // The page gives a PDF page no controls of its own.
        delegate = pdfPage->delegate();
        // onMenu() looks the menu button up in the delegate's list, so the controls must exist
        // before it is called.
        delegate->createControls();
        delegate->updateAntiScale();
    } else {
        delegate = addInspectablePicture()->delegate();
    }

    QStringList shown;
    QList<bool> checkable;
    QList<bool> withIcon;
    // The texts and states are copied out while the menu is open, so the checks below don't depend
    // on its actions living on.
    onMenu(delegate, [&](QMenu *menu) {
        for (const QAction *action : menu->actions()) {
            shown.append(action->text());
            checkable.append(action->isCheckable());
            withIcon.append(!action->icon().isNull());
        }
    });

    // Separators would show up here as empty texts, so this also proves there are none.
    QCOMPARE(shown, entries);
    // The three common entries are switches with a check mark, and the rest are plain commands.
    // For the PDF page nothing is left after the third, so the mid(3) checks pass on an empty
    // list.
    QCOMPARE(checkable.mid(0, 3), (QList<bool>{true, true, true}));
    QVERIFY(!checkable.mid(3).contains(true));
    QCOMPARE(withIcon.mid(0, 3), (QList<bool>{true, true, false}));
    QVERIFY(!withIcon.mid(3).contains(false));
    QCOMPARE(delegate->menu()->parent(), &m_board->view());
}

void tst_VqItemCommands::menu_opensAtTheMenuButtonsCorner()
{
    // QMenu shifts a popup that wouldn't fit on the screen, which would break the exact comparison
    // below. Up and to the left there is more room for it.
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(100, 100), QPointF(-300, -250));
    m_board->select({picture});
    const DelegateButton *menuButton = menuButtonOf(picture->delegate());
    // The button's scene rectangle becomes a polygon in view coordinates, then its bounding QRect,
    // and is mapped to the screen through the viewport. QRect::bottomRight() is the last pixel
    // inside: with left 10 and width 20 it gives x = 29, not 30.
    const QRect onView = m_board->view().mapFromScene(menuButton->sceneBoundingRect()).boundingRect();
    const QPoint corner = m_board->view().viewport()->mapToGlobal(onView.bottomRight());

    QPoint openedAt;
    onMenu(picture->delegate(), [&openedAt](QMenu *menu) { openedAt = menu->pos(); });

    QCOMPARE(openedAt, corner);
}

VQ_TEST_CLASS(tst_VqItemCommands)
#include "tst_VqItemCommands.moc"
