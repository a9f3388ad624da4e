// The action palette: a button per action, numbered and grouped, closed by its close image, by a click
// with auto close, or left to its owner.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqActionPalette.h"
#include "gui/VqActionPaletteButton.h"

#include <QAction>
#include <QLayout>
#include <QPoint>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

// The board is the parent of the actions and palettes. Palettes made with new are left to it,
// while those on the stack go at the end of their test, before cleanup() deletes the board.
class tst_VqActionPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void groupingNumbersTheGroupedActionsAndLeavesTheUngroupedOut();
    void hidingAnActionHidesItsButtonInPlace();
    void closeImageClick_data();
    void closeImageClick();
    void autoCloseClosesAfterTheActionRan_data();
    void autoCloseClosesAfterTheActionRan();
    void marginsFollowTheCloseButtonAndStyle_data();
    void marginsFollowTheCloseButtonAndStyle();
    void clearLayoutForgetsEveryButton();

private:
    QList<QAction *> makeActions(int count);

    std::unique_ptr<QWidget> m_board;
};

void tst_VqActionPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<QWidget>();
    m_board->resize(800, 600);
    // A child widget counts as visible only while its parents are shown, so without this the
    // isVisible() checks would fail on palettes that are open.
    m_board->show();
}

void tst_VqActionPalette::cleanup()
{
    // Also deletes the actions and any palette still parented to the board, so nothing carries
    // over into the next test.
    m_board.reset();
}

QList<QAction *> tst_VqActionPalette::makeActions(int count)
{
    QList<QAction *> actions;
    for (int i = 0; i < count; ++i) {
        auto *action = new QAction(QStringLiteral("action %1").arg(i), m_board.get());
        // Checkable, so that the grouping test can see which action of the group is currently on.
        action->setCheckable(true);
        actions.append(action);
    }
    return actions;
}

void tst_VqActionPalette::groupingNumbersTheGroupedActionsAndLeavesTheUngroupedOut()
{
    const QList<QAction *> actions = makeActions(10);
    // Set before the palette is built and grouped, because groupActions() has to find the property
    // on the action.
    actions.at(6)->setProperty("ungrouped", true);
    VqActionPalette palette(actions, Qt::Horizontal, m_board.get());
    QSignalSpy groupClicks(&palette, &VqActionPalette::buttonGroupClicked);

    palette.groupActions();

    // The ungrouped action at index 6 gets the current number, 6, without using it up, so the
    // grouped action after it is 6 as well and the last one is 8, not 9.
    const QList<int> ids{0, 1, 2, 3, 4, 5, 6, 6, 7, 8};
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(actions.at(i)->property("id").toInt(), ids.at(i));
    actions.at(2)->trigger();
    actions.at(6)->trigger();
    QVERIFY(actions.at(2)->isChecked());
    QVERIFY(actions.at(6)->isChecked());
    // Within the group only one action stays checked, so this one unchecks action 2, while the
    // ungrouped action 6 keeps its state.
    actions.at(3)->trigger();
    QVERIFY(!actions.at(2)->isChecked());
    QVERIFY(actions.at(6)->isChecked());
    // Counts the triggers of actions 2 and 3; the one of the ungrouped action 6 gives no group
    // signal.
    QCOMPARE(groupClicks.size(), 2);
}

void tst_VqActionPalette::hidingAnActionHidesItsButtonInPlace()
{
    const QList<QAction *> actions = makeActions(3);
    auto *palette = new VqActionPalette(actions, Qt::Horizontal, m_board.get());
    palette->show();
    VqActionPaletteButton *middle = palette->buttonForAction(actions.at(1));
    QVERIFY(middle);

    actions.at(1)->setVisible(false);
    // Asks whether the button would show if the palette did, so the answer depends on the button
    // and not on the palette's own state.
    QVERIFY(!middle->isVisibleTo(palette));
    actions.at(1)->setVisible(true);

    QVERIFY(middle->isVisibleTo(palette));
    // Still second of three: the button was hidden in its place, not taken out and added again at
    // the end.
    QCOMPARE(palette->layout()->indexOf(middle), 1);
}

void tst_VqActionPalette::closeImageClick_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("ownerCloses");
    QTest::addColumn<bool>("closedSignal");
    QTest::addColumn<bool>("visible");

    // The image takes pixels 0 to 41 from the palette's corner, so 41 is the last that closes and
    // 42, in the next row, the first that does not.
    QTest::newRow("last pixel of the image closes") << QPoint(41, 41) << false << true << false;
    QTest::newRow("right of the image stays") << QPoint(42, 10) << false << false << true;
    // With custom close processing a click on the image only sends the signal; hiding the palette
    // is left to whoever receives it.
    QTest::newRow("owner closing: signalled, stays") << QPoint(20, 20) << true << true << true;
}

void tst_VqActionPalette::closeImageClick()
{
    QFETCH(QPoint, point);
    QFETCH(bool, ownerCloses);
    QFETCH(bool, closedSignal);
    QFETCH(bool, visible);
    auto *palette = new VqActionPalette(makeActions(3), Qt::Horizontal, m_board.get());
    palette->setCloseButtonVisible(true);
    palette->setCustomCloseProcessing(ownerCloses);
    palette->show();
    QSignalSpy closes(palette, &VqActionPalette::closed);

    // The point is in the palette's own coordinates, and the click goes to the palette itself, not
    // to one of its buttons.
    QTest::mouseClick(palette, Qt::LeftButton, {}, point);

    QCOMPARE(closes.size(), closedSignal ? 1 : 0);
    QCOMPARE(palette->isVisible(), visible);
}

void tst_VqActionPalette::autoCloseClosesAfterTheActionRan_data()
{
    QTest::addColumn<bool>("autoClose");

    QTest::newRow("auto close") << true;
    QTest::newRow("stays open") << false;
}

void tst_VqActionPalette::autoCloseClosesAfterTheActionRan()
{
    QFETCH(bool, autoClose);
    const QList<QAction *> actions = makeActions(2);
    auto *palette = new VqActionPalette(actions, Qt::Horizontal, m_board.get());
    palette->setAutoClose(autoClose);
    palette->show();
    QSignalSpy triggers(actions.at(1), &QAction::triggered);

    // Clicks the middle of the button, as no point is given.
    QTest::mouseClick(palette->buttonForAction(actions.at(1)), Qt::LeftButton);

    // The action must run exactly once in both rows, so closing the palette neither swallows the
    // click nor repeats it.
    QCOMPARE(triggers.size(), 1);
    QCOMPARE(palette->isVisible(), !autoClose);
}

void tst_VqActionPalette::marginsFollowTheCloseButtonAndStyle_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("snapX");

    // The close button adds 5 to the margin and text under the icons adds 6: 11, 16, 17 and 22.
    // Position and margin together stay the same with or without the close button, 5 + 11 = 0 + 16
    // and 5 + 17 = 0 + 22, so the buttons do not shift on the board.
    QTest::newRow("icons only") << false << int(Qt::ToolButtonIconOnly) << 11 << 5;
    QTest::newRow("icons only, close button") << true << int(Qt::ToolButtonIconOnly) << 16 << 0;
    QTest::newRow("text under icons") << false << int(Qt::ToolButtonTextUnderIcon) << 17 << 5;
    QTest::newRow("text under icons, close button") << true << int(Qt::ToolButtonTextUnderIcon) << 22 << 0;
}

void tst_VqActionPalette::marginsFollowTheCloseButtonAndStyle()
{
    QFETCH(bool, closeButton);
    QFETCH(int, style);
    QFETCH(int, margin);
    QFETCH(int, snapX);
    VqActionPalette palette(makeActions(2), Qt::Vertical, m_board.get());

    palette.setButtonStyle(static_cast<Qt::ToolButtonStyle>(style));
    palette.setCloseButtonVisible(closeButton);
    palette.setUserPositioned(true);
    // The point lies outside the board at the top left, so the palette is pulled back to its
    // smallest allowed position, snapX on both axes.
    palette.clampToParent(QPoint(-100, -100));

    QCOMPARE(palette.layout()->contentsMargins(), QMargins(margin, margin, margin, margin));
    QCOMPARE(palette.pos(), QPoint(snapX, snapX));
}

void tst_VqActionPalette::clearLayoutForgetsEveryButton()
{
    const QList<QAction *> actions = makeActions(3);
    VqActionPalette palette(actions, Qt::Horizontal, m_board.get());
    actions.at(2)->setVisible(false); // a hidden button is cleared too

    palette.clearLayout();

    QCOMPARE(palette.layout()->count(), 0);
    // Looks at the palette's children as well as the layout, because a button taken out of the
    // layout would still be a child until it is deleted or given another parent.
    QVERIFY(palette.findChildren<VqActionPaletteButton *>().isEmpty());
    QVERIFY(palette.actions().isEmpty());
    // The actions outlive the buttons, since the board owns them. Looking them up must give null
    // and not a pointer to a button that is gone.
    for (QAction *action : actions)
        QCOMPARE(palette.buttonForAction(action), nullptr);
}

VQ_TEST_CLASS(tst_VqActionPalette)
#include "tst_VqActionPalette.moc"
