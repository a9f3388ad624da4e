// Screen roles on several offscreen screens; each function runs in its own process with its screen file.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "app/VqDisplayManager.h"

#include "gui/VqBlackoutWidget.h"

#include "formats/VqPageFileSettings.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

// The offscreen platform lists the screens of its file by name: "first",
// "fourth", "second", "third"; "clone" before "first". Screen numbers in
// App/ScreenList count in that order, after the primary screen (the first).

using VqTestSettings::store;

namespace {

using Role = VqDisplayManager::ScreenRole;

// Listed in role order because checkBlackout() uses the index: entry i of a row's "previous"
// column belongs to kPreviousRoles[i].
const Role kPreviousRoles[] = {Role::PreviousPage0, Role::PreviousPage1, Role::PreviousPage2,
                               Role::PreviousPage3, Role::PreviousPage4};

// A role without a screen gives an empty name, which is how the "display" column writes "none", so
// rows can compare names without a null check.
QString nameOf(const QScreen *screen)
{
    return screen ? screen->name() : QString();
}

QStringList namesOf(const QList<QScreen *> &screens)
{
    QStringList names;
    for (const QScreen *screen : screens)
        names << nameOf(screen);
    return names;
}

// Searches the application's top-level windows instead of asking the manager. Hidden widgets are
// left out, so an empty result means nothing is blacked out, whether the widgets were deleted or
// just hidden.
QList<VqBlackoutWidget *> shownBlackoutWidgets()
{
    QList<VqBlackoutWidget *> shown;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *blackout = qobject_cast<VqBlackoutWidget *>(window);
        if (blackout && blackout->isVisible())
            shown << blackout;
    }
    return shown;
}

/// The table columns every scenario shares: settings in, roles out (screen names).
void addRoleColumns()
{
    // A QVariant rather than a string list, so that a row can tell "no list set" (an invalid
    // QVariant, the default roles) from a list with entries.
    QTest::addColumn<QVariant>("screenList");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("multiScreen");
    QTest::addColumn<QStringList>("skipped"); // entries reported out of range
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("display");     // "" for none
    QTest::addColumn<QStringList>("previous"); // roles 4, 5, …
}

// Qt Test checks that the streamed type is the column's type. A bare QStringList would not match
// the QVariant column, so it is wrapped here.
QVariant list(const QStringList &entries)
{
    return QVariant(entries);
}

} // namespace

// Each test function has a _data function for its rows, first checks that it runs with the right
// number of screens and then leaves the work to checkRow(). That helper goes from settings to
// roles, from roles to window places and from there to the blackout, and stops at the first stage
// that fails, since the later stages build on the earlier ones.
class tst_VqDisplayManagerScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void twoScreens_data();
    void twoScreens();
    void fourScreens_data();
    void fourScreens();
    void clonedScreens_data();
    void clonedScreens();

private:
    /// Applies the row's settings, assigns the roles and checks them, the
    /// widgets' places and a blackout.
    void checkRow(const QStringList &availableNames);
    void checkRoles(const VqDisplayManager &manager);
    void checkPositions(VqDisplayManager &manager);
    void checkBlackout(VqDisplayManager &manager);
};

void tst_VqDisplayManagerScreens::init()
{
    // Set in init(), which runs before every row, so the rule is in force again for each of them.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

// Runs after each row, also a failed one. The settings are shared by the whole process, so a list
// or swap left behind would change the roles of the next row.
void tst_VqDisplayManagerScreens::cleanup()
{
    for (VqSetting *setting : {store()->appScreenList, store()->appUseMultiscreenMode,
                               store()->appSwapControlAndDisplayScreens})
        setting->reset();
    // Objects handed to deleteLater() in the row are destroyed now. Otherwise they could live into
    // the next row, where shownBlackoutWidgets() looks through all top-level windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With two screens, number 1 is "first" and number 2 is "second". A list names the screens for
// Control, then Display, so 2, 1 puts Control on "second" and Display on "first".
void tst_VqDisplayManagerScreens::twoScreens_data()
{
    addRoleColumns();
    const QStringList none;
    QTest::newRow("default roles") << QVariant() << false << true << none << "first" << "second" << none;
    QTest::newRow("default roles swapped") << QVariant() << true << true << none << "second" << "first" << none;
    // Without a list, Display keeps its screen though multi-screen mode is off. With a list, as in
    // "list 2, 1, multi-screen off", the same setting leaves Display without one.
    QTest::newRow("default roles ignore multi-screen off")
        << QVariant() << false << false << none << "first" << "second" << none;
    QTest::newRow("list 2, 1") << list({"2", "1"}) << false << true << none << "second" << "first" << none;
    QTest::newRow("list ignores swap") << list({"2", "1"}) << true << true << none << "second" << "first" << none;
    QTest::newRow("list 2, 1, multi-screen off") << list({"2", "1"}) << false << false << none << "second" << ""
                                                 << none;
    // Number 3 is out of range with two screens. Display is left without a screen; "second" does
    // not step in, although it is free.
    QTest::newRow("list 1, 3: 3 skipped") << list({"1", "3"}) << false << true << QStringList{"3"} << "first"
                                          << "" << none;
    // An empty first entry is not reported as skipped, and the roles are the same as without a
    // list: Display gets "second", not the screen that entry 1 names.
    QTest::newRow("empty first entry: 1, 2") << list({"", "1"}) << false << true << none << "first" << "second"
                                             << none;
    // Numbers count from 1, so "0" is out of range just as "x" is no number. Control still gets
    // the primary screen, because the presenter must have one.
    QTest::newRow("no entry usable") << list({"0", "x"}) << false << true << QStringList({"0", "x"}) << "first"
                                     << "" << none;
    // Entries need not differ. Control, Desktop and Display all land on "second" here, so
    // checkBlackout() expects three widgets with the same area.
    QTest::newRow("same screen twice") << list({"2", "2"}) << false << true << none << "second" << "second" << none;
}

void tst_VqDisplayManagerScreens::twoScreens()
{
    // Guards against a run with another screen file, in which every row would fail for a
    // misleading reason.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    checkRow({"first", "second"});
    // The manager is gone: the page files fall back to the neutral DPI.
    QCOMPARE(VqPageFileSettings::controlScreenDpi(), 96.0);
}

// The available order is first, fourth, second, third, so these are numbers 1 to 4. List 4, 3
// therefore means Control on "third" and Display on "second".
void tst_VqDisplayManagerScreens::fourScreens_data()
{
    addRoleColumns();
    const QStringList none;
    const QStringList lastTwo = {"second", "third"};
    QTest::newRow("list 1, 2, 3, 4") << list({"1", "2", "3", "4"}) << false << true << none << "first" << "fourth"
                                     << lastTwo;
    // Switching multi-screen mode off takes away the Display role only. The previous pages keep
    // their screens, but checkPositions() expects their widgets to stay hidden.
    QTest::newRow("list 1, 2, 3, 4, multi-screen off")
        << list({"1", "2", "3", "4"}) << false << false << none << "first" << "" << lastTwo;
    QTest::newRow("default roles") << QVariant() << false << true << none << "first" << "fourth" << lastTwo;
    QTest::newRow("default roles swapped") << QVariant() << true << true << none << "fourth" << "first" << lastTwo;
    // Screens the list does not name stay unused: "first" and "fourth" do not become previous
    // pages.
    QTest::newRow("list 4, 3") << list({"4", "3"}) << false << true << none << "third" << "second" << none;
    // The entry after a skipped one moves up. Once 5 is dropped, entry 4 ("third") becomes the
    // first previous page and leaves no gap in the roles.
    QTest::newRow("list 1, 2, 5, 4: 5 skipped") << list({"1", "2", "5", "4"}) << false << true << QStringList{"5"}
                                                << "first" << "fourth" << QStringList{"third"};
}

void tst_VqDisplayManagerScreens::fourScreens()
{
    QCOMPARE(QGuiApplication::screens().size(), 4);
    checkRow({"first", "fourth", "second", "third"});
}

// Qt reports three screens, but the two that cover the same area count once. "clone" comes first
// in the order and stays, "first" is dropped, and "second" becomes number 2.
void tst_VqDisplayManagerScreens::clonedScreens_data()
{
    addRoleColumns();
    const QStringList none;
    QTest::newRow("default roles") << QVariant() << false << true << none << "clone" << "second" << none;
    // List numbers count the available screens, not Qt's. With two left, 3 is out of range and is
    // reported as skipped.
    QTest::newRow("list 1, 2, 3: the clone's number is gone")
        << list({"1", "2", "3"}) << false << true << QStringList{"3"} << "clone" << "second" << none;
}

void tst_VqDisplayManagerScreens::clonedScreens()
{
    // "clone" and "first" cover the same area: one screen of the presenter's.
    QCOMPARE(QGuiApplication::screens().size(), 3);
    checkRow({"clone", "second"});
}

void tst_VqDisplayManagerScreens::checkRow(const QStringList &availableNames)
{
    QFETCH(QVariant, screenList);
    QFETCH(bool, swap);
    QFETCH(bool, multiScreen);
    QFETCH(QStringList, skipped);
    store()->appScreenList->set(screenList);
    store()->appSwapControlAndDisplayScreens->set(swap);
    store()->appUseMultiscreenMode->set(multiScreen);
    // Local to this helper, so the manager is destroyed on return. twoScreens() relies on that
    // when it checks the DPI afterwards.
    VqDisplayManager manager;
    QCOMPARE(namesOf(manager.availableScreens()), availableNames);

    // Must come before assignRoles(), which writes these messages. Qt Test also fails the row when
    // an announced message does not arrive, so this checks that every skipped entry is reported.
    for (const QString &entry : std::as_const(skipped))
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Warning: Screen index out of range, skipped: " + entry));
    manager.assignRoles();
    checkRoles(manager);
    // A failed QCOMPARE in a helper returns from that helper only. Without this check the row
    // would go on with roles already known to be wrong.
    if (QTest::currentTestFailed())
        return;
    checkPositions(manager);
    if (QTest::currentTestFailed())
        return;
    checkBlackout(manager);
}

// QFETCH reads from the current row, so the helper can fetch the columns it needs without having
// them passed in.
void tst_VqDisplayManagerScreens::checkRoles(const VqDisplayManager &manager)
{
    QFETCH(QString, control);
    QFETCH(QString, display);
    QFETCH(QStringList, previous);
    QCOMPARE(nameOf(manager.screen(Role::Control)), control);
    // Desktop has no column of its own, since it shares the presenter's screen in every row.
    QCOMPARE(nameOf(manager.screen(Role::Desktop)), control);
    QCOMPARE(nameOf(manager.screen(Role::Display)), display);
    QStringList previousNames;
    // Roles without a screen are passed over, so the names line up with the row's list, and
    // numPreviousViews() must agree with its length.
    for (Role role : kPreviousRoles) {
        if (manager.screen(role))
            previousNames << nameOf(manager.screen(role));
    }
    QCOMPARE(previousNames, previous);
    QCOMPARE(manager.numPreviousViews(), previous.size());
    // Control's screen is used here without a null check. Every row names one, so the first
    // comparison has already returned if it is missing.
    QCOMPARE(manager.screenGeometry(Role::Control), manager.screen(Role::Control)->geometry());
    // "second" of two screens has 120 DPI, every other screen 96.
    QCOMPARE(VqPageFileSettings::controlScreenDpi(), manager.logicalDpi(Role::Control));
}

// Places one widget for each kind of role and compares the windows with the screens that
// checkRoles() has just confirmed.
void tst_VqDisplayManagerScreens::checkPositions(VqDisplayManager &manager)
{
    QFETCH(bool, multiScreen);
    QWidget control;
    QWidget display;
    QWidget firstPrevious;
    QWidget secondPrevious;
    manager.setControlWidget(&control);
    manager.setDisplayWidget(&display);
    // Two widgets are enough, because no row gives more than two previous pages a screen.
    manager.setPreviousDisplaysWidgets({&firstPrevious, &secondPrevious});
    manager.positionScreens();

    // The window system reports the new places on its own time.
    QVERIFY(control.isFullScreen());
    // Polls until the geometry matches or the time runs out; a plain QCOMPARE could see the place
    // from before the move.
    QTRY_COMPARE(control.geometry(), manager.screenGeometry(Role::Control));
    QTRY_COMPARE(nameOf(control.screen()), nameOf(manager.screen(Role::Control)));
    const QList<QPair<QWidget *, Role>> shownOnTheirScreen
        = {{&display, Role::Display}, {&firstPrevious, Role::PreviousPage0}, {&secondPrevious, Role::PreviousPage1}};
    for (const auto &[widget, role] : shownOnTheirScreen) {
        const QScreen *screen = manager.screen(role);
        // Having a screen is not enough. In "default roles ignore multi-screen off" Display has
        // "second", yet its widget must stay hidden.
        const bool shown = screen && multiScreen;
        QCOMPARE(widget->isVisible(), shown);
        if (!shown)
            continue;
        QVERIFY(widget->isFullScreen());
        QTRY_COMPARE(widget->geometry(), screen->geometry());
        QTRY_COMPARE(nameOf(widget->screen()), nameOf(screen));
    }
}

void tst_VqDisplayManagerScreens::checkBlackout(VqDisplayManager &manager)
{
    QFETCH(QString, display);
    QFETCH(QStringList, previous);
    manager.blackout();

    // One black widget per role with a screen: Control and Desktop, Display, the previous pages.
    QList<QRect> expectedAreas = {manager.screenGeometry(Role::Control), manager.screenGeometry(Role::Desktop)};
    if (!display.isEmpty())
        expectedAreas << manager.screenGeometry(Role::Display);
    // Relies on the previous roles being filled from page 0 without gaps. For "list 1, 2, 3, 4"
    // this makes five areas: Control, Desktop, Display and two previous pages.
    for (int i = 0; i < previous.size(); ++i)
        expectedAreas << manager.screenGeometry(kPreviousRoles[i]);
    // QRect has no order of its own and the top-level windows come in no promised order, so both
    // lists are sorted by their top left corner. Roles that share a screen have equal areas, so
    // their order among themselves does not matter.
    const auto byPosition = [](const QRect &a, const QRect &b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    };
    std::sort(expectedAreas.begin(), expectedAreas.end(), byPosition);
    const QList<VqBlackoutWidget *> shown = shownBlackoutWidgets();
    // A lambda, because QTRY_COMPARE evaluates it again on each try and so reads fresh geometries
    // from the same widgets.
    const auto shownAreas = [&shown, &byPosition] {
        QList<QRect> areas;
        for (const VqBlackoutWidget *widget : shown)
            areas << widget->geometry();
        std::sort(areas.begin(), areas.end(), byPosition);
        return areas;
    };
    // Full screen each stays on the screen it was put on.
    QTRY_COMPARE(shownAreas(), expectedAreas);
    for (VqBlackoutWidget *widget : shown) {
        // Only the presenter's screen offers the way back.
        const bool onControlScreen = widget->geometry() == manager.screenGeometry(Role::Control);
        QCOMPARE(widget->findChild<QToolButton *>(QStringLiteral("iconButton"))->isVisible(), onControlScreen);
        QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("labelClickToReturn"))->isVisible(), onControlScreen);
    }

    // A click on any one of them, here the last, ends the blackout everywhere.
    QTest::mouseClick(shown.last(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Checked without waiting, so the click must hide all the widgets before it returns.
    QVERIFY(shownBlackoutWidgets().isEmpty());
}

VQ_TEST_SCENARIO(tst_VqDisplayManagerScreens)
#include "tst_VqDisplayManagerScreens.moc"
