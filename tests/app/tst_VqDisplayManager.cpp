// The display manager on the single offscreen screen: roles, neutral answers, display widget, blackout.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include "board/VqBoardController.h"
#include "gui/VqBlackoutWidget.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using VqTestSettings::store;

namespace {

using Role = VqDisplayManager::ScreenRole;

// Searches the application's top-level widgets. With shownOnly false it also finds widgets that
// are closed but not yet deleted, which tells hiding from destruction.
QList<VqBlackoutWidget *> blackoutWidgets(bool shownOnly = true)
{
    QList<VqBlackoutWidget *> found;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *blackout = qobject_cast<VqBlackoutWidget *>(window);
        if (blackout && (blackout->isVisible() || !shownOnly))
            found << blackout;
    }
    return found;
}

/// Counts the sizes a widget is told about.
class ResizeRecorder final : public QObject
{
public:
    QList<QSize> sizes;
    // Only listens: the base class result lets the event go on to the watched widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent *>(event)->size();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Each test builds its own manager, but the settings in store() and VqApplication::boardController
// are global. A test sets what it needs, mostly before constructing the manager, and cleanup()
// puts it back.
class tst_VqDisplayManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void rolesOnOneScreen_data();
    void rolesOnOneScreen();
    void neutralAnswers_data();
    void neutralAnswers();
    void controlScreenAnswers();
    void newScreenListReassignsAndPositions();
    void rebuildingScreensClearsRoles();

    void hasDisplay_data();
    void hasDisplay();
    void displayWidgetHandOver();
    void isControlWidget_onlyForTheControlRole_data();
    void isControlWidget_onlyForTheControlRole();
    void positionControlWidget_data();
    void positionControlWidget();
    void controlViewNeverSeesTheNullGeometry();
    void widgetsWithoutScreenAreHidden();

    void blackout_data();
    void blackout();
    void secondBlackoutAddsSecondSet();
};

void tst_VqDisplayManager::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqDisplayManager::cleanup()
{
    // Runs after each test function and data row, even a failed one, so no row inherits the
    // settings of the one before.
    for (VqSetting *setting : {store()->appScreenList, store()->appUseMultiscreenMode,
                               store()->appSwapControlAndDisplayScreens, store()->appRunInWindow})
        setting->reset();
    // controlViewNeverSeesTheNullGeometry() points this at a board on its stack, which is gone by
    // now.
    VqApplication::boardController = nullptr;
    // Closed blackout widgets delete themselves on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_VqDisplayManager::rolesOnOneScreen_data()
{
    QTest::addColumn<QVariant>("screenList");
    // Entries, separated by spaces, for which a "skipped" message must appear.
    QTest::addColumn<QString>("skipped");
    // An invalid QVariant stands for no list at all, unlike the empty list two rows below.
    QTest::newRow("default roles") << QVariant() << "";
    QTest::newRow("first screen") << QVariant(QStringList{"1"}) << "";
    QTest::newRow("empty list") << QVariant(QStringList()) << "";
    // Entries count screens from 1. Here the first is left blank, and the row demands no message
    // for the "2" behind it.
    QTest::newRow("first entry empty") << QVariant(QStringList({"", "2"})) << "";
    QTest::newRow("second screen missing") << QVariant(QStringList({"1", "2"})) << "2";
    // "0" lies below the first screen and "x" is no number. With nothing usable left, the roles
    // still come out as in the default row.
    QTest::newRow("no entry usable") << QVariant(QStringList({"0", "x"})) << "0 x";
}

void tst_VqDisplayManager::rolesOnOneScreen()
{
    QFETCH(QVariant, screenList);
    QFETCH(QString, skipped);
    // Set before the manager exists, because a living manager reassigns its roles as soon as the
    // list changes.
    store()->appScreenList->set(screenList);
    // Skipping empty parts turns "" into no entries at all, while "0 x" gives the two entries "0"
    // and "x".
    const QStringList skippedEntries = skipped.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Must be registered before assignRoles(). ignoreMessage() also fails the test if the message
    // does not come, so this checks the skipping as well. The text says "Warning" but the message
    // has debug level.
    for (const QString &entry : skippedEntries)
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Warning: Screen index out of range, skipped: " + entry));
    VqDisplayManager manager;
    QSignalSpy assigned(&manager, &VqDisplayManager::screenRolesAssigned);
    manager.assignRoles();
    QCOMPARE(assigned.count(), 1);
    QScreen *primary = QGuiApplication::primaryScreen();
    // The expected result is the same for all rows: Control and Desktop share the primary screen,
    // and Display gets none.
    QCOMPARE(manager.availableScreens(), QList<QScreen *>{primary});
    QCOMPARE(manager.screen(Role::Control), primary);
    QCOMPARE(manager.screen(Role::Desktop), primary);
    QCOMPARE(manager.screen(Role::Display), nullptr);
    QCOMPARE(manager.numPreviousViews(), 0);
}

void tst_VqDisplayManager::neutralAnswers_data()
{
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<Role>("role");
    // The only row without an assignment: until roles are assigned, even Control has no screen.
    QTest::newRow("control before any assignment") << false << Role::Control;
    QTest::newRow("display") << true << Role::Display;
    QTest::newRow("first previous page") << true << Role::PreviousPage0;
    QTest::newRow("last previous page") << true << Role::PreviousPage4;
    QTest::newRow("no role") << true << Role::None;
}

void tst_VqDisplayManager::neutralAnswers()
{
    QFETCH(bool, assigned);
    QFETCH(Role, role);
    VqDisplayManager manager;
    if (assigned)
        manager.assignDefaultRoles();
    // A role without a screen must be answerable without a check by the caller: null pointers, an
    // invalid size, a null rectangle and picture, and 96 dpi instead of 0, which would break a
    // division.
    QCOMPARE(manager.screen(role), nullptr);
    QCOMPARE(manager.widget(role), nullptr);
    QVERIFY(!manager.screenSize(role).isValid());
    QVERIFY(manager.screenGeometry(role).isNull());
    QCOMPARE(manager.logicalDpi(role), 96.0);
    QVERIFY(manager.grabScreen(role, QRect(0, 0, -1, -1)).isNull());
}

void tst_VqDisplayManager::controlScreenAnswers()
{
    VqDisplayManager manager;
    manager.assignDefaultRoles();
    const QScreen *primary = QGuiApplication::primaryScreen();
    QCOMPARE(manager.numScreens(), 1);
    QCOMPARE(manager.screenSize(Role::Control), primary->size());
    QCOMPARE(manager.screenGeometry(Role::Desktop), primary->geometry());
    QCOMPARE(manager.logicalDpi(Role::Control), primary->logicalDotsPerInch());
    // The platform may have nothing to grab; a picture it gives has the size asked for.
    const QPixmap grabbed = manager.grabScreen(Role::Control, QRect(10, 20, 100, 50));
    if (!grabbed.isNull())
        QCOMPARE(grabbed.deviceIndependentSize().toSize(), QSize(100, 50));
}

void tst_VqDisplayManager::newScreenListReassignsAndPositions()
{
    VqDisplayManager manager;
    QSignalSpy assigned(&manager, &VqDisplayManager::screenRolesAssigned);
    QSignalSpy laidOut(&manager, &VqDisplayManager::screenLayoutChanged);
    // Nothing else is called here: the change of the setting alone has to trigger both the
    // assignment and the positioning, once each.
    store()->appScreenList->set(QStringList{"1"});
    QCOMPARE(assigned.count(), 1);
    QCOMPARE(laidOut.count(), 1);
    QCOMPARE(manager.screen(Role::Control), QGuiApplication::primaryScreen());
}

void tst_VqDisplayManager::rebuildingScreensClearsRoles()
{
    VqDisplayManager manager;
    manager.assignDefaultRoles();
    QSignalSpy countChanged(&manager, &VqDisplayManager::availableScreenCountChanged);
    // Rebuilding the screen list drops the roles, so a caller has to assign them again before
    // asking for a screen. The count signal follows the number of screens, which stays 1 here.
    manager.updateAvailableScreens();
    QCOMPARE(manager.screen(Role::Control), nullptr);
    QCOMPARE(manager.screen(Role::Desktop), nullptr);
    QCOMPARE(countChanged.count(), 0); // the same single screen
    QCOMPARE(manager.numScreens(), 1);
}

void tst_VqDisplayManager::hasDisplay_data()
{
    // A display needs both the multi-screen mode and a display widget. The first row shows that a
    // second physical screen is not a condition.
    QTest::addColumn<bool>("multiScreen");
    QTest::addColumn<bool>("withWidget");
    QTest::addColumn<bool>("hasDisplay");
    QTest::newRow("multi-screen with widget") << true << true << true;
    QTest::newRow("single screen mode") << false << true << false;
    QTest::newRow("no display widget") << true << false << false;
}

void tst_VqDisplayManager::hasDisplay()
{
    QFETCH(bool, multiScreen);
    QFETCH(bool, withWidget);
    QFETCH(bool, hasDisplay);
    store()->appUseMultiscreenMode->set(multiScreen);
    VqDisplayManager manager;
    QCOMPARE(manager.useMultiScreen(), multiScreen);
    QWidget display;
    if (withWidget)
        manager.setDisplayWidget(&display);
    QCOMPARE(manager.hasDisplay(), hasDisplay);
}

void tst_VqDisplayManager::displayWidgetHandOver()
{
    VqDisplayManager manager;
    manager.assignDefaultRoles();
    QWidget former;
    // Flags and geometry unlike the defaults, so that finding them on the next widget proves they
    // were taken over.
    former.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    former.setGeometry(40, 30, 320, 200);
    manager.setDisplayWidget(&former);
    former.show();
    QVERIFY(QTest::qWaitForWindowExposed(&former));
    QWidget next;
    // Replacing the display widget hides the former one and gives its geometry, here 320 x 200 at
    // 40, 30, and its window flags to the new one.
    manager.setDisplayWidget(&next);
    QCOMPARE(manager.widget(Role::Display), &next);
    QVERIFY(!former.isVisible());
    QCOMPARE(next.geometry(), former.geometry());
    QCOMPARE(next.windowFlags(), former.windowFlags());
    QVERIFY(!next.isVisible()); // no display screen to show it on

    // With null in between there is no former widget to take anything from; setting the next one
    // must still work.
    manager.setDisplayWidget(nullptr);
    manager.setDisplayWidget(&next);
    QCOMPARE(manager.widget(Role::Display), &next);
}

void tst_VqDisplayManager::isControlWidget_onlyForTheControlRole_data()
{
    QTest::addColumn<Role>("role"); // Role::None: a widget of no role
    QTest::addColumn<bool>("isControl");
    QTest::newRow("control") << Role::Control << true;
    QTest::newRow("display") << Role::Display << false;
    QTest::newRow("desktop") << Role::Desktop << false;
    QTest::newRow("other widget") << Role::None << false;
}

void tst_VqDisplayManager::isControlWidget_onlyForTheControlRole()
{
    QFETCH(Role, role);
    QFETCH(bool, isControl);
    VqDisplayManager manager;
    QWidget control;
    QWidget display;
    QWidget desktop;
    QWidget other;
    manager.setControlWidget(&control);
    manager.setDisplayWidget(&display);
    manager.setDesktopWidget(&desktop);
    // widget() gives null for Role::None, and the comparison then falls back to the widget the
    // manager was never given.
    QWidget *widget = manager.widget(role);

    QCOMPARE(manager.isControlWidget(widget ? widget : &other), isControl);
    QVERIFY(!manager.isControlWidget(nullptr));
}

void tst_VqDisplayManager::positionControlWidget_data()
{
    QTest::addColumn<bool>("runInWindow");
    QTest::addColumn<QRect>("placedByUser"); // invalid: never placed
    QTest::addColumn<QRect>("expected"); // the frame's corner and the inner size
    QTest::addColumn<bool>("fullScreen");
    // Taken from the real screen, so the rows hold for any screen size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::newRow("full screen") << false << QRect() << screen << true;
    // The first window starts 50 pixels in from the top left and leaves 100 free at the right and
    // bottom: on an 800 x 600 screen at position 0, 0 it is 650 x 450 at 50, 50.
    QTest::newRow("first window") << true << QRect()
                                  << QRect(screen.x() + 50, screen.y() + 50, screen.width() - 150,
                                           screen.height() - 150)
                                  << false;
    QTest::newRow("window moved by the user") << true << QRect(100, 80, 300, 200) << QRect(100, 80, 300, 200)
                                              << false;
    // right() and bottom() are the last pixels inside the screen. On a screen 800 wide starting at
    // 0, right() is 799, the window starts at 700 and 100 columns remain; in the same way 50 rows
    // remain of 200.
    QTest::newRow("window over the edge is clipped")
        << true << QRect(screen.right() - 99, screen.bottom() - 49, 300, 200)
        << QRect(screen.right() - 99, screen.bottom() - 49, 100, 50) << false;
}

void tst_VqDisplayManager::positionControlWidget()
{
    QFETCH(bool, runInWindow);
    QFETCH(QRect, placedByUser);
    QFETCH(QRect, expected);
    QFETCH(bool, fullScreen);
    store()->appRunInWindow->set(runInWindow);
    VqDisplayManager manager;
    manager.assignRoles();
    QWidget control;
    QWidget desktop;
    manager.setControlWidget(&control);
    manager.setDesktopWidget(&desktop);
    // A default QRect is invalid, so the rows without a user placement leave the control widget
    // unshown and unmarked.
    if (placedByUser.isValid()) {
        // This property marks a window that already has its place. With it positionScreens() keeps
        // the present geometry, clipped to the screen; without it the first-window geometry is
        // used.
        control.setProperty("isInitialized", true);
        control.move(placedByUser.topLeft());
        control.resize(placedByUser.size());
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
    }
    // Connected only now, so that just the signal of the explicit positionScreens() call is
    // counted.
    QSignalSpy laidOut(&manager, &VqDisplayManager::screenLayoutChanged);

    manager.positionScreens();
    QCOMPARE(laidOut.count(), 1);
    QVERIFY(control.isVisible());
    QCOMPARE(control.isFullScreen(), fullScreen);
    // The window system may report the geometry late, hence the retries. pos() includes the window
    // frame while size() does not, which is why the two are joined by hand.
    QTRY_COMPARE(QRect(control.pos(), control.size()), expected); // as the window system reports it
    // Full screen mode must leave the mark unset. A property that was never set reads as false.
    QVERIFY(control.property("isInitialized").toBool() == runInWindow);
    // The desktop widget gets the geometry of its screen but is not shown by positioning.
    QVERIFY(!desktop.isVisible());
    QCOMPARE(desktop.geometry(), QGuiApplication::primaryScreen()->geometry());
}

void tst_VqDisplayManager::controlViewNeverSeesTheNullGeometry()
{
    store()->appRunInWindow->set(true);
    VqDisplayManager manager;
    manager.assignRoles();
    QWidget control;
    auto *layout = new QVBoxLayout(&control);
    // Without margins the view is exactly as large as the control widget, so a size passed to the
    // window can be compared directly with one the view receives.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QGraphicsView;
    layout->addWidget(view);
    control.move(100, 80);
    control.resize(300, 200);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // Marks the window as placed, so positionScreens() should end at the geometry it already has.
    // Any other size the view sees on the way is a passing state that must not reach it.
    control.setProperty("isInitialized", true);
    VqBoardController board;
    board.setControlView(view);
    VqApplication::boardController = &board;
    VqPageContext::set(&board);
    manager.setControlWidget(&control);
    ResizeRecorder recorder;
    // Installed after the window is exposed, so the resizes of the first layout are not recorded.
    view->installEventFilter(&recorder);

    manager.positionScreens();
    QCOMPARE(QRect(control.pos(), control.size()), QRect(100, 80, 300, 200));
    // No resize at all is fine too: the list is then empty, and the final size is checked
    // separately below.
    for (const QSize &size : std::as_const(recorder.sizes))
        QCOMPARE(size, QSize(300, 200));
    QCOMPARE(view->size(), QSize(300, 200));
}

void tst_VqDisplayManager::widgetsWithoutScreenAreHidden()
{
    VqDisplayManager manager;
    manager.assignRoles();
    QWidget display;
    QWidget firstPrevious;
    QWidget secondPrevious;
    manager.setDisplayWidget(&display);
    // The position in the list decides the role: the first widget becomes PreviousPage0, the
    // second PreviousPage1.
    manager.setPreviousDisplaysWidgets({&firstPrevious, &secondPrevious});
    QCOMPARE(manager.widget(Role::PreviousPage0), &firstPrevious);
    QCOMPARE(manager.widget(Role::PreviousPage1), &secondPrevious);
    // Shown by hand first, so that their being hidden afterwards can only come from
    // positionScreens().
    for (QWidget *widget : {&display, &firstPrevious, &secondPrevious})
        widget->show();
    manager.positionScreens();
    for (QWidget *widget : {&display, &firstPrevious, &secondPrevious})
        QVERIFY(!widget->isVisible());
}

void tst_VqDisplayManager::blackout_data()
{
    // Either a mouse action, "click" or "button", or the key to press.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("ends");
    QTest::newRow("key B") << "B" << true;
    QTest::newRow("other key") << "A" << false;
    // Written out as a word, since the other keys are sent by their single character.
    QTest::newRow("space") << "Space" << false;
    QTest::newRow("click") << "click" << true;
    QTest::newRow("icon button") << "button" << true;
}

void tst_VqDisplayManager::blackout()
{
    QFETCH(QString, gesture);
    QFETCH(bool, ends);
    VqDisplayManager manager;
    manager.assignDefaultRoles();
    manager.blackout();

    // Control and Desktop share the one screen: two black widgets, both with the way back.
    const QList<VqBlackoutWidget *> shown = blackoutWidgets();
    QCOMPARE(shown.size(), 2);
    for (VqBlackoutWidget *widget : shown) {
        QVERIFY(widget->isFullScreen());
        QCOMPARE(widget->geometry(), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(widget->palette().color(QPalette::Window), QColor(Qt::black));
        auto *button = widget->findChild<QToolButton *>(QStringLiteral("iconButton"));
        auto *label = widget->findChild<QLabel *>(QStringLiteral("labelClickToReturn"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->size(), QSize(512, 512));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Click to Return to Application"));
    }

    // The gesture goes to just one of the two widgets, yet has to close both.
    VqBlackoutWidget *target = shown.last();
    // The click is given a point near the corner because mouseClick() otherwise aims at the
    // centre. "Space" needs its own branch: the last one sends only the first character, which
    // would be an S.
    if (gesture == QLatin1String("click"))
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    else if (gesture == QLatin1String("button"))
        QTest::mouseClick(target->findChild<QToolButton *>(QStringLiteral("iconButton")), Qt::LeftButton);
    else if (gesture == QLatin1String("Space"))
        QTest::keyClick(target, Qt::Key_Space);
    else
        QTest::keyClick(target, gesture.at(0).toLatin1());
    // Counts visible widgets only. Closed ones may still exist until their deferred deletion, but
    // no longer count.
    QCOMPARE(blackoutWidgets().size(), ends ? 0 : 2);
}

// Blackouts add up, with two widgets for each call, but one click ends all of them together.
void tst_VqDisplayManager::secondBlackoutAddsSecondSet()
{
    VqDisplayManager manager;
    manager.assignDefaultRoles();
    manager.blackout();
    manager.blackout();
    QCOMPARE(blackoutWidgets().size(), 4);
    QTest::mouseClick(blackoutWidgets().first(), Qt::LeftButton);
    QVERIFY(blackoutWidgets().isEmpty());
    // Closed, they delete themselves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Includes hidden widgets, so an empty result shows that they were destroyed and not merely
    // closed.
    QVERIFY(blackoutWidgets(false).isEmpty());
}

VQ_TEST_CLASS(tst_VqDisplayManager)
#include "tst_VqDisplayManager.moc"
#include "scene/VqPageContext.h"
