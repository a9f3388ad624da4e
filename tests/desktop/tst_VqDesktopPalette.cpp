// The desktop palette on a plain parent: its buttons and their order, the
// shrinking to the stylus tab at the right edge, its place on show, the arrow
// icons it lends the board's tools and its leaving the screen for a capture.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "desktop/VqDesktopPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"
#include "gui/VqActionPaletteButton.h"
#include "gui/VqRightPalette.h"

#include <QAction>
#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

// One main window serves all the tests, while each test gets a fresh parent widget of 1200x900.
// The palettes are locals of the test functions, so they are gone before cleanup() deletes the
// parent they stand on. Icon changes a palette makes to the window's actions outlast a test unless
// the palette takes them back.
class tst_VqDesktopPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void buttonsInOrder_data();
    void buttonsInOrder();
    void rightEdgeShrinksToTheStylusTab();
    void showKeepsClearOfTheTop_data();
    void showKeepsClearOfTheTop();
    void boardToolsCarryArrowIconsWhileShown_data();
    void boardToolsCarryArrowIconsWhileShown();
    void eyeButtonNamesWhatAClickShows_data();
    void eyeButtonNamesWhatAClickShows();
    void captureTakesThePaletteOffTheScreen();

private:
    VqMainWindow *window() { return m_window->window(); }
    /// The names of the palette's buttons, top to bottom: the board's actions by
    /// object name, the palette's own by text ("eye" for the show/hide switch).
    QStringList buttonNames(VqDesktopPalette &palette);

    std::unique_ptr<VqTestMainWindow> m_window;
    std::unique_ptr<QWidget> m_parent;
};

namespace tst_VqDesktopPaletteHelpers {
const QStringList maximizedWithoutKeyboard{
    QStringLiteral("Show Veltro"),       QStringLiteral("actionPen"),
    QStringLiteral("actionEraser"),      QStringLiteral("actionMarker"),
    QStringLiteral("actionSelector"),    QStringLiteral("actionPointer"),
    QStringLiteral("Capture Part of the Screen"), QStringLiteral("Capture the Screen"), QStringLiteral("eye")};

QStringList maximized(bool keyboard)
{
    QStringList names = maximizedWithoutKeyboard;
    // Index 6 lies just after "actionPointer" (index 5) and before the two capture buttons, so the
    // nine names become ten.
    if (keyboard)
        names.insert(6, QStringLiteral("actionVirtualKeyboard"));
    return names;
}

// QIcon has no comparison of its own, so both sides are rendered at one fixed size and compared
// pixel by pixel.
QImage iconImage(const QIcon &icon, QIcon::State state)
{
    return icon.pixmap(QSize(42, 42), QIcon::Normal, state).toImage();
}
} // namespace tst_VqDesktopPaletteHelpers

using namespace tst_VqDesktopPaletteHelpers;

void tst_VqDesktopPalette::initTestCase()
{
    m_window = std::make_unique<VqTestMainWindow>();
    VqApplication::mainWindow = m_window->window();
}

void tst_VqDesktopPalette::cleanupTestCase()
{
    // The global pointer is cleared before the window is destroyed, so it never points at a
    // deleted window.
    VqApplication::mainWindow = nullptr;
    m_window.reset();
}

void tst_VqDesktopPalette::init()
{
    // Qt drops the pattern at the end of each test function, so it has to be set again here for
    // every test and data row.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // Without layouts a palette has nine buttons; a test that wants the tenth builds the layouts
    // itself.
    VqPlatformUtils::freeKeyboardLayouts();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(1200, 900);
    m_parent->show();
    // Showing a window is asynchronous. The mouse events and the screen grabs of the tests need it
    // on the screen, and a failure here skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
}

void tst_VqDesktopPalette::cleanup()
{
    // Deletes whatever a test left as a child of the parent, such as the dock of the right edge
    // test.
    m_parent.reset();
    VqPlatformUtils::freeKeyboardLayouts();
}

// Turns the palette into a list that a single QCOMPARE can check. A misplaced or surplus button
// changes the list, so the failure message itself tells what is wrong.
QStringList tst_VqDesktopPalette::buttonNames(VqDesktopPalette &palette)
{
    QStringList names;
    const QList<QAction *> actions = palette.actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QAction *action = actions.at(i);
        // The buttons stand in the layout in the order of the actions.
        if (palette.layout()->itemAt(i)->widget() != palette.buttonForAction(actions.at(i)))
            return {QStringLiteral("button %1 out of place").arg(i)};
        // The switch is known by being checkable without a text. Of the rest, an action without an
        // object name is listed by its text, so the expected lists mix names such as "actionPen"
        // with labels such as "Capture the Screen".
        names.append(action->isCheckable() && action->text().isEmpty() ? QStringLiteral("eye")
                     : action->objectName().isEmpty()                  ? action->text()
                                                                       : action->objectName());
    }
    // A layout with more items than there are actions would pass the loop unnoticed. With 9
    // actions and 10 items, "10 buttons" is added and the comparison fails.
    if (palette.layout()->count() != actions.size())
        names.append(QStringLiteral("%1 buttons").arg(palette.layout()->count()));
    return names;
}

void tst_VqDesktopPalette::buttonsInOrder_data()
{
    QTest::addColumn<bool>("keyboard");

    QTest::newRow("without the on-screen keyboard: 9") << false;
    QTest::newRow("with the on-screen keyboard: 10") << true;
}

void tst_VqDesktopPalette::buttonsInOrder()
{
    QFETCH(bool, keyboard);
    // The layouts must exist before the palette is constructed, because the buttons are compared
    // straight after construction.
    if (keyboard)
        VqPlatformUtils::buildKeyboardLayouts();

    VqDesktopPalette palette(m_parent.get(), nullptr);

    QCOMPARE(buttonNames(palette), maximized(keyboard));
    QCOMPARE(palette.layout()->count(), keyboard ? 10 : 9);
    QCOMPARE(palette.buttonIconSize(), QSize(42, 42));
}

void tst_VqDesktopPalette::rightEdgeShrinksToTheStylusTab()
{
    // The parent owns the dock and deletes it in cleanup(), after the palette that was given a
    // pointer to it has gone.
    auto *dock = new VqRightPalette(m_parent.get(), "VqRightPalette");
    dock->show();
    dock->resize(200, m_parent->height());
    VqDesktopPalette palette(m_parent.get(), dock);
    palette.move(400, 200);
    palette.show();
    // Inside this function the spy hides the helper function of the same name. It is set up after
    // show(), so it counts only what the drag and the click cause.
    QSignalSpy maximized(&palette, &VqDesktopPalette::maximized);
    const int margin = VqSettings::boardMargin - 5; // less the action palette's border

    QTest::mousePress(&palette, Qt::LeftButton, {}, QPoint(2, 2)); // on the border, beside the buttons
    // The drag goes in two steps, the second far beyond the right edge: x 2000 within the palette
    // lies outside a parent 1200 wide for any palette position from 0 up.
    QTest::mouseMove(&palette, QPoint(300, 2));
    QTest::mouseMove(&palette, QPoint(2000, 2));
    QTest::mouseRelease(&palette, Qt::LeftButton, {}, QPoint(2000, 2));

    QCOMPARE(buttonNames(palette), QStringList{QStringLiteral("Show the stylus palette")});
    QCOMPARE(palette.minimizedLocation(), eMinimizedLocation_Right);
    // The tab stops a margin short of the dock: with a dock 200 wide, its right side plus the
    // margin comes to 1200 - 200 = 1000.
    QCOMPARE(palette.x() + palette.width() + margin, m_parent->width() - 200);

    // No call is made on the palette here; it has to follow the dock's resize by itself, from 1000
    // to 900.
    dock->resize(300, m_parent->height());
    QCOMPARE(palette.x() + palette.width() + margin, m_parent->width() - 300);

    QTest::mouseClick(palette.buttonForAction(palette.actions().constFirst()), Qt::LeftButton);
    // The retrying compare keeps the event loop running, so the full set of buttons may come back
    // after the click has returned.
    QTRY_COMPARE(buttonNames(palette), maximizedWithoutKeyboard);
    QCOMPARE(maximized.count(), 1);
    // right() is the last pixel column inside the palette, so with the limit at 900 it may be 899
    // at most.
    QVERIFY(palette.geometry().right() < m_parent->width() - 300);
}

void tst_VqDesktopPalette::showKeepsClearOfTheTop_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("shownAt");

    QTest::newRow("at 10: moved to 30") << 10 << 30;
    QTest::newRow("at 30: stays") << 30 << 30;
    QTest::newRow("at 200: stays") << 200 << 200;
}

void tst_VqDesktopPalette::showKeepsClearOfTheTop()
{
    QFETCH(int, y);
    QFETCH(int, shownAt);
    VqDesktopPalette palette(m_parent.get(), nullptr);
    // The palette is placed before it is shown, as the correction of a y below 30 is expected from
    // show(). The x from construction is kept.
    palette.move(palette.x(), y);

    palette.show();

    QCOMPARE(palette.y(), shownAt);
}

void tst_VqDesktopPalette::boardToolsCarryArrowIconsWhileShown_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("icon");

    QTest::newRow("pen") << QStringLiteral("actionPen") << QStringLiteral("pen");
    QTest::newRow("marker") << QStringLiteral("actionMarker") << QStringLiteral("marker");
    QTest::newRow("eraser") << QStringLiteral("actionEraser") << QStringLiteral("eraser");
}

void tst_VqDesktopPalette::boardToolsCarryArrowIconsWhileShown()
{
    QFETCH(QString, action);
    QFETCH(QString, icon);
    const QAction *tool = window()->findChild<QAction *>(action);
    QVERIFY(tool);
    const QString base = QStringLiteral(":/images/stylusPalette/") + icon;
    // The picture for the On state is a file of its own, so the expected one is loaded as a
    // separate icon and rendered in its Off state.
    auto shows = [tool](const QString &off, const QString &on) {
        return iconImage(tool->icon(), QIcon::Off) == iconImage(QIcon(off), QIcon::Off)
               && iconImage(tool->icon(), QIcon::On) == iconImage(QIcon(on), QIcon::Off);
    };
    VqDesktopPalette palette(m_parent.get(), nullptr);
    // Construction alone must leave the tool's icon as it was. The window is shared, so this also
    // relies on palettes shown by earlier tests having given the icons back.
    QVERIFY(!shows(base + QStringLiteral("Arrow.svg"), base + QStringLiteral("OnArrow.svg")));

    palette.show();
    QVERIFY(shows(base + QStringLiteral("Arrow.svg"), base + QStringLiteral("OnArrow.svg")));

    palette.hide();
    QVERIFY(shows(base + QStringLiteral(".svg"), base + QStringLiteral("On.svg")));
}

void tst_VqDesktopPalette::eyeButtonNamesWhatAClickShows_data()
{
    QTest::addColumn<bool>("mirroring");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("desktop mirrored") << true << QStringLiteral("Show Board on Secondary Screen");
    QTest::newRow("board on the display") << false << QStringLiteral("Show Desktop on Secondary Screen");
}

void tst_VqDesktopPalette::eyeButtonNamesWhatAClickShows()
{
    QFETCH(bool, mirroring);
    QFETCH(QString, toolTip);
    VqDesktopPalette palette(m_parent.get(), nullptr);
    QAction *eye = palette.actions().constLast();

    // True means the desktop is mirrored: the switch is checked and its tip offers the opposite,
    // the board.
    palette.updateShowHideState(mirroring);
    palette.setDisplaySelectButtonVisible(false);

    QCOMPARE(eye->isChecked(), mirroring);
    QCOMPARE(eye->toolTip(), toolTip);
    QStringList hidden;
    for (QAction *action : palette.actions())
        if (palette.buttonForAction(action)->isHidden())
            hidden.append(action->text());
    QCOMPARE(hidden, QStringList{QStringLiteral("Capture the Screen")});
}

void tst_VqDesktopPalette::captureTakesThePaletteOffTheScreen()
{
    VqDesktopPalette palette(m_parent.get(), nullptr);
    palette.show();
    QTRY_VERIFY(palette.isVisible());
    const QPoint place = palette.pos();
    // A point of the palette's frame ring, beside its buttons, and one of the parent beside the palette.
    const QPoint ring = m_parent->mapToGlobal(place + QPoint(1, palette.height() / 2));
    // 20 pixels right of the palette at half its height, where only the plain parent shows.
    const QPoint beside = m_parent->mapToGlobal(place + QPoint(palette.width() + 20, palette.height() / 2));
    // Global coordinates index the grabbed image directly, which fits a primary screen that starts
    // at the origin and has a device pixel ratio of 1.
    auto screenColor = [](const QPoint &point) {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(point);
    };
    const QColor parentColor = screenColor(beside);
    // Waits until the frame is painted and differs from the parent; otherwise the comparison after
    // the capture would hold even if the palette never left the screen.
    QTRY_VERIFY(screenColor(ring) != parentColor);

    palette.makeTransparent();
    // Grabbed with no event processing in between, so the palette must be off the screen by the
    // time makeTransparent() returns.
    const QColor duringCapture = screenColor(ring);
    palette.makeOpaque();

    QCOMPARE(duringCapture, parentColor);
    QVERIFY(palette.isVisible());
    QCOMPARE(palette.pos(), place);
    // Leaving for a capture is not a hide(): the pen must still carry the arrow icon, which a
    // hide() would have exchanged for the plain one.
    QVERIFY(iconImage(window()->actionPen->icon(), QIcon::Off)
            == iconImage(QIcon(QStringLiteral(":/images/stylusPalette/penArrow.svg")), QIcon::Off));
}

VQ_TEST_CLASS(tst_VqDesktopPalette)
#include "tst_VqDesktopPalette.moc"
