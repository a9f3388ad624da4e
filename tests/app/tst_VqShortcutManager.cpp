// The shortcut manager's groups, model, stored shortcuts, ignore-Ctrl and hold-to-use.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "app/VqMainWindow.h"
#include "app/VqShortcutManager.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include <memory>

namespace {

// The pen's entry is a list of three strings in the order key sequence, mouse button number,
// tablet button number, for example {"Ctrl+P", "4", "0"}. The part after the slash is the action's
// object name.
const QString kPenKey = QStringLiteral("Shortcut/actionPen");
const QString kIgnoreCtrlKey = QStringLiteral("Shortcut/IgnoreCtrl");

// In the order of the model's headings. groupsAndRows compares the headings with this list and
// gives its expected sizes in the same order, so a new group has to be added in both places.
const QStringList kGroups = {"Common", "Board", "Stylus Palette", "Lines and colours", "Background", "Podcast",
                             "Built-in (not editable)"};

/// Puts value into the user's settings file as if an earlier run had saved it.
void storeInUserFile(const QString &key, const QVariant &value)
{
    // Tests call this before they build the manager and the window, because the stored shortcut
    // has to be in place when the window's actions are registered.
    VqSettings::instance()->removeSetting(key); // drops the cached value too
    VqTestSettings::setUserFileValue(key, value);
}

// Building the window is what fills the manager with the window's actions. The window keeps a
// plain pointer to the manager, so callers declare the manager first and the window, declared
// later, is destroyed before it.
std::unique_ptr<VqMainWindow> makeWindow(VqShortcutManager &manager)
{
    return std::make_unique<VqMainWindow>(nullptr, Qt::WindowFlags(), &manager);
}

/// The row of the group heading; -1 when there is none.
int headingRow(const VqShortcutManager &manager, const QString &group)
{
    // The model is one flat list with headings between the actions, so the text alone doesn't
    // identify a heading: "Board" is also a command in the "Common" group, at row 2, ahead of the
    // real "Board" heading. The role check tells them apart.
    for (int row = 0; row < manager.rowCount(); ++row) {
        const QModelIndex index = manager.index(row, VqShortcutManager::CommandColumn);
        if (index.data(VqShortcutManager::GroupHeaderRole).toBool() && index.data().toString() == group)
            return row;
    }
    return -1;
}

/// The commands of group's rows, in order.
QStringList commandsOf(const VqShortcutManager &manager, const QString &group)
{
    QStringList commands;
    const int heading = headingRow(manager, group);
    // The group ends at the next heading or at the end of the model. With an unknown group,
    // heading is -1 and the loop condition stops at once; without that check the scan would start
    // at row 0 and return another group's commands.
    for (int row = heading + 1; heading >= 0 && row < manager.rowCount(); ++row) {
        const QModelIndex index = manager.index(row, VqShortcutManager::CommandColumn);
        if (index.data(VqShortcutManager::GroupHeaderRole).toBool())
            break;
        commands << index.data().toString();
    }
    return commands;
}

/// The row of command in group; -1 when there is none.
int actionRow(const VqShortcutManager &manager, const QString &group, const QString &command)
{
    // The position counts from the row below the heading, hence the + 1. For "Board" in "Common"
    // the heading is row 0 and the position 1, which gives row 0 + 1 + 1 = 2.
    const int position = int(commandsOf(manager, group).indexOf(command));
    return position < 0 ? -1 : headingRow(manager, group) + 1 + position;
}

/// The key-sequence cell of action's editable row; invalid when it has none.
QModelIndex keySequenceCell(const VqShortcutManager &manager, const QAction *action)
{
    // Searches across the groups by the action's text and takes the first match. The editable
    // check passes over headings and built-in rows, which may show the same text but accept no
    // edit.
    for (int row = 0; row < manager.rowCount(); ++row) {
        const QModelIndex command = manager.index(row, VqShortcutManager::CommandColumn);
        if (command.data(VqShortcutManager::EditableRole).toBool() && command.data().toString() == action->text())
            return manager.index(row, VqShortcutManager::KeySequenceColumn);
    }
    return QModelIndex();
}

// Reads what the cell displays, not the stored number: a right mouse button saved as 2 comes back
// as "Right", and an unbound button as an empty string.
QString shownText(const VqShortcutManager &manager, const QString &group, const QString &command, int column)
{
    return manager.index(actionRow(manager, group, command), column).data().toString();
}

// Built directly in the return statement because Qt 6 doesn't let events be copied publicly; the
// caller's variable is the very object made here. The position is arbitrary, since the tests look
// at the button alone.
QMouseEvent mousePress(Qt::MouseButton button)
{
    return QMouseEvent(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), button, button, Qt::NoModifier);
}

// The primary pointing device stands in for a real tablet, so the test needs no hardware. 0.5 is
// the pressure, and the five zeros are both tilts, the tangential pressure, the rotation and the
// height.
QTabletEvent tabletPress(Qt::MouseButton button)
{
    return QTabletEvent(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), QPointF(10, 10),
                        QPointF(10, 10), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button, button);
}

// Carries the Ctrl modifier because the tools are chosen with keys such as Ctrl+E. While a key is
// held down, auto-repeat sends releases too, and autoRepeat marks those apart from the real one.
QKeyEvent keyRelease(Qt::Key key, bool autoRepeat)
{
    return QKeyEvent(QEvent::KeyRelease, key, Qt::ControlModifier, QString(), autoRepeat);
}

} // namespace

// Each test that needs the window's actions builds a fresh manager, then a window that registers
// with it, and checks the result through the model, the actions or the settings file. What
// survives from one test to the next is process-wide: the VqSettings singleton and the keyboard
// layouts. init and cleanup exist to keep that state from leaking.
class tst_VqShortcutManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row, not once per test function. A slot whose
    // name ends in _data supplies the rows for the slot of the same name without the ending.
    void init();
    void cleanup();

    void groupsAndRows_data();
    void groupsAndRows();
    void groupedActionsAnswerAnywhereInTheWindow();
    void typingKeysOfBoardActionsActOnlyWhileTheBoardShows_data();
    void typingKeysOfBoardActionsActOnlyWhileTheBoardShows();
    void registeringAgainMovesToCommon();
    void modelData_data();
    void modelData();
    void headerTitles();

    void storedShortcut_data();
    void storedShortcut();
    void storedIgnoreCtrl_data();
    void storedIgnoreCtrl();
    void switchingIgnoreCtrlOff();
    void newKeyWhileIgnoringCtrlReplacesBoth();
    void editsReachTheUserFile_data();
    void editsReachTheUserFile();
    void editsSignalTheirCells();

    void isUnique_data();
    void isUnique();
    void hasCtrlConflicts_data();
    void hasCtrlConflicts();
    void buttonName_data();
    void buttonName();
    void buttonIndex_data();
    void buttonIndex();
    void buttonsTriggerTheirAction_data();
    void buttonsTriggerTheirAction();
    void buttonOfCheckedGroupToolTriggersNothing();

    void holdToUse_data();
    void holdToUse();
    void withdrawnGroupHandlesNoKey();

private:
    // Whether keyboard layouts were there before the test. groupsAndRows builds or frees them, and
    // cleanup uses this to put the earlier state back.
    bool m_hadVirtualKeyboard = false;
};

void tst_VqShortcutManager::init()
{
    // A warning that matches the pattern fails the running test. Qt Test forgets such patterns
    // when a test function ends, so the call belongs here and not in a one-time setup.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_hadVirtualKeyboard = VqPlatformUtils::hasVirtualKeyboard();
}

// Qt Test also calls this after a failed check, so a test that stops halfway leaves no shortcut
// behind for the next one. A test that edits another action has to add that action's name to the
// list below.
void tst_VqShortcutManager::cleanup()
{
    // Every key an edit of the tests may have stored.
    for (const char *name : {"actionPen", "actionEraser", "actionMarker", "actionLibrary", "IgnoreCtrl"})
        VqSettings::instance()->removeSetting(QStringLiteral("Shortcut/") + QLatin1String(name));
    // Builds or frees the layouts to match what init found, whichever state the test left behind.
    if (m_hadVirtualKeyboard)
        VqPlatformUtils::buildKeyboardLayouts();
    else
        VqPlatformUtils::freeKeyboardLayouts();
}

void tst_VqShortcutManager::groupsAndRows_data()
{
    QTest::addColumn<bool>("keyboardLayouts");
    QTest::addColumn<QStringList>("common");
    const QStringList common = {"Stylus", "Board", "Web", "Documents", "Show Desktop", "Library", "Open Tutorial",
                                "Hide Veltro", "Cut", "Copy", "Paste", "Quit"};
    // Both lists hold the same 13 commands; the keyboard layouts change just the place of "Virtual
    // Keyboard".
    QStringList seventh = common;
    // Index 6 is the place of "Open Tutorial", which moves back by one, so the keyboard lands
    // right after "Library" as the seventh entry.
    seventh.insert(6, QStringLiteral("Virtual Keyboard"));
    QTest::newRow("with keyboard layouts: keyboard last") << true << common + QStringList{"Virtual Keyboard"};
    QTest::newRow("without: keyboard seventh") << false << seventh;
}

void tst_VqShortcutManager::groupsAndRows()
{
    QFETCH(bool, keyboardLayouts);
    QFETCH(QStringList, common);
    // The layouts must be set before the window is built, because the order in the "Common" group
    // depends on whether they exist when the actions are registered.
    if (keyboardLayouts)
        VqPlatformUtils::buildKeyboardLayouts();
    else
        VqPlatformUtils::freeKeyboardLayouts();
    VqShortcutManager manager;
    const auto window = makeWindow(manager);

    // 71 action rows plus 7 headings. The action rows are the sum of the group sizes checked
    // below: 13 + 12 + 13 + 11 + 9 + 1 + 12 = 71.
    QCOMPARE(manager.rowCount(), 78);
    QCOMPARE(manager.columnCount(), 5);
    QStringList headings;
    for (int row = 0; row < manager.rowCount(); ++row) {
        const QModelIndex index = manager.index(row, VqShortcutManager::CommandColumn);
        if (index.data(VqShortcutManager::GroupHeaderRole).toBool())
            headings << index.data().toString();
    }
    QCOMPARE(headings, kGroups);
    QList<int> sizes;
    for (const QString &group : kGroups)
        sizes << int(commandsOf(manager, group).size());
    // Headings aren't counted, since commandsOf starts below them. The sizes follow the order of
    // kGroups.
    QCOMPARE(sizes, QList<int>({13, 12, 13, 11, 9, 1, 12}));
    QCOMPARE(commandsOf(manager, "Common"), common);
    QCOMPARE(commandsOf(manager, "Stylus Palette").last(), QStringLiteral("Snap to grid"));
}

void tst_VqShortcutManager::groupedActionsAnswerAnywhereInTheWindow()
{
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    // An action added to the window widget itself answers its shortcut wherever the focus is
    // inside that window, so this list shows which shortcuts work in all modes.
    const QList<QAction *> windowActions = window->actions();
    // The 71 action rows less the 12 built-in entries and the 7 board actions
    // on keys that type (the five colours, PgUp and PgDown).
    QCOMPARE(windowActions.size(), 52);
    // Built-in entries describe keys handled elsewhere. Were they added to the window, they would
    // compete for the same keys.
    for (const QAction *action : windowActions)
        QVERIFY2(!action->property("builtIn").toBool(), qPrintable(action->text()));
    QVERIFY(windowActions.contains(window->actionQuit));
    QVERIFY(windowActions.contains(window->actionPen));
    QVERIFY(!windowActions.contains(window->actionColor0));
    QVERIFY(!windowActions.contains(window->actionBack));
    // In no group: answers only where a visible widget shows it.
    QVERIFY(!windowActions.contains(window->actionPreferences));
    QVERIFY(!windowActions.contains(window->actionWebBack));
}

// The rule under test: a board action on a key that types, with no Ctrl in it, must stay silent
// while another mode shows, or typing there would trigger it. Shortcuts with Ctrl and actions of
// the "Common" group are exempt.
void tst_VqShortcutManager::typingKeysOfBoardActionsActOnlyWhileTheBoardShows_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("reboundTo"); // empty: the form's shortcut
    QTest::addColumn<QKeySequence>("pressed");
    QTest::addColumn<bool>("boardShows");
    QTest::addColumn<bool>("triggered");

    QTest::newRow("colour key on the board") << "actionColor1" << "" << QKeySequence("2") << true << true;
    QTest::newRow("colour key in another mode") << "actionColor1" << "" << QKeySequence("2") << false << false;
    QTest::newRow("next page key in another mode") << "actionForward" << "" << QKeySequence("PgDown") << false
                                                   << false;
    // Ctrl+P types nothing, so the pen keeps answering in the other mode, unlike the colour key
    // above.
    QTest::newRow("Ctrl key of a board action in another mode")
        << "actionPen" << "" << QKeySequence("Ctrl+P") << false << true;
    // The rule follows the current shortcut and not the form's: the pen has to change sides once
    // it is rebound from Ctrl+P to P.
    QTest::newRow("board action rebound to a typing key, on the board")
        << "actionPen" << "P" << QKeySequence("P") << true << true;
    // Shift+P still types a letter, so Shift doesn't exempt a shortcut the way Ctrl does.
    QTest::newRow("board action rebound to a typing key, in another mode")
        << "actionPen" << "Shift+P" << QKeySequence("Shift+P") << false << false;
    // F2 has no Ctrl either, but "Library" belongs to "Common", and the restriction is for board
    // actions.
    QTest::newRow("common action on a typing key in another mode")
        << "actionLibrary" << "F2" << QKeySequence("F2") << false << true;
}

void tst_VqShortcutManager::typingKeysOfBoardActionsActOnlyWhileTheBoardShows()
{
    QFETCH(QString, action);
    QFETCH(QString, reboundTo);
    QFETCH(QKeySequence, pressed);
    QFETCH(bool, boardShows);
    QFETCH(bool, triggered);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    // Both widgets are declared after the window and so destroyed before it. A stack widget that
    // was still a child of the window when the window is destroyed would be deleted twice.
    QWidget board;
    QWidget otherMode;
    window->addBoardWidget(&board);
    window->addWebWidget(&otherMode);
    // As the modes do: the board's tool bar shows with the board only.
    if (boardShows)
        window->switchToBoardWidget();
    else
        window->switchToWebWidget();
    window->boardToolBar->setVisible(boardShows);
    // Looks the action up by object name, so the names in the data rows must match those the
    // window's form gives.
    auto *target = window->findChild<QAction *>(action);
    QVERIFY(target);
    // A disabled action ignores its shortcut. Enabling it leaves the mode and the shortcut as the
    // things that decide the outcome.
    target->setEnabled(true);
    // Rebinds through the model, as an edit in the shortcut table would, so the manager gets to
    // reconsider where the action answers.
    if (!reboundTo.isEmpty())
        QVERIFY(manager.setData(keySequenceCell(manager, target), reboundTo));
    window->show();
    // Qt matches shortcuts against the active window. Without this and the wait below, the key
    // press could arrive too early and the rows that expect no trigger would pass for the wrong
    // reason.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy triggers(target, &QAction::triggered);

    QTest::keySequence(window.get(), pressed);

    // Comparing with exactly 1 also catches an action that one key press triggers twice.
    QCOMPARE(triggers.size(), triggered ? 1 : 0);
}

void tst_VqShortcutManager::registeringAgainMovesToCommon()
{
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    // Undo already sits in "Board". Naming a group for a known action doesn't keep it there: it
    // moves to the end of "Common", even though the name given is "Board" again.
    manager.addActions(QStringLiteral("Board"), {window->actionUndo}, window.get());
    QCOMPARE(commandsOf(manager, "Common").last(), QStringLiteral("Undo"));
    QVERIFY(!commandsOf(manager, "Board").contains(QStringLiteral("Undo")));
    // The row moved and wasn't duplicated, so the total is the same as right after the window is
    // built. The next check says the same of the window's own action list.
    QCOMPARE(manager.rowCount(), 78);
    QCOMPARE(window->actions().count(window->actionUndo), 1);

    QAction separator;
    separator.setSeparator(true);
    QAction fresh(QStringLiteral("Fresh"));
    // A new group name creates a heading, separators get no row, and the widget may be null when
    // the actions should not be added to one.
    manager.addActions(QStringLiteral("Extra"), {&separator, &fresh}, nullptr);
    QCOMPARE(commandsOf(manager, "Extra"), QStringList{"Fresh"});
}

// Columns are given as numbers: 0 command, 1 description, 2 key sequence, 3 mouse button, 4 tablet
// button. The rows cover the three kinds of row, which are heading, editable action and built-in
// entry, and then a row outside the model.
void tst_VqShortcutManager::modelData_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("command"); // empty: the heading row
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    const int display = Qt::DisplayRole;
    const int editable = VqShortcutManager::EditableRole;
    const int heading = VqShortcutManager::GroupHeaderRole;
    const int primary = VqShortcutManager::PrimarySequenceRole;
    QTest::newRow("heading: group name") << "Board" << "" << 0 << display << QVariant("Board");
    QTest::newRow("heading: tool tip") << "Board" << "" << 0 << int(Qt::ToolTipRole) << QVariant("Board");
    QTest::newRow("heading: no description") << "Board" << "" << 1 << display << QVariant("");
    QTest::newRow("heading: no keys") << "Board" << "" << 2 << display << QVariant("");
    // An invalid QVariant, unlike the pen's empty string further down: a heading has no button at
    // all, while the pen has one that isn't set. The comparison tells the two apart.
    QTest::newRow("heading: no mouse button") << "Board" << "" << 3 << display << QVariant();
    QTest::newRow("heading: is one") << "Board" << "" << 0 << heading << QVariant(true);
    QTest::newRow("heading: not editable") << "Board" << "" << 0 << editable << QVariant(false);
    QTest::newRow("heading: no primary") << "Board" << "" << 2 << primary << QVariant();
    QTest::newRow("pen: text") << "Stylus Palette" << "Pen" << 0 << display << QVariant("Pen");
    QTest::newRow("pen: description") << "Stylus Palette" << "Pen" << 1 << display << QVariant("Annotate Document");
    QTest::newRow("pen: keys") << "Stylus Palette" << "Pen" << 2 << display << QVariant("Ctrl+P");
    QTest::newRow("pen: no mouse button") << "Stylus Palette" << "Pen" << 3 << display << QVariant("");
    QTest::newRow("pen: no tablet button") << "Stylus Palette" << "Pen" << 4 << display << QVariant("");
    QTest::newRow("pen: editable") << "Stylus Palette" << "Pen" << 0 << editable << QVariant(true);
    QTest::newRow("pen: not a heading") << "Stylus Palette" << "Pen" << 0 << heading << QVariant(false);
    QTest::newRow("pen: primary") << "Stylus Palette" << "Pen" << 2 << primary << QVariant("Ctrl+P");
    // The role belongs to the key-sequence column; asked of the description column it gives no
    // value.
    QTest::newRow("pen: primary only in column 2") << "Stylus Palette" << "Pen" << 1 << primary << QVariant();
    QTest::newRow("pen: plain font") << "Stylus Palette" << "Pen" << 0 << int(Qt::FontRole) << QVariant();
    QTest::newRow("quit: window's own key") << "Common" << "Quit" << 2 << display << QVariant("Alt+F4");
    const QString builtIn = QStringLiteral("Built-in (not editable)");
    // The display text joins all the keys with a comma and a space, while the primary role in the
    // next row gives just the first of them, "Up".
    QTest::newRow("built-in: all keys") << builtIn << "Previous" << 2 << display << QVariant("Up, PgUp, Left");
    QTest::newRow("built-in: primary") << builtIn << "Previous" << 2 << primary << QVariant("Up");
    QTest::newRow("built-in: description") << builtIn << "Previous" << 1 << display << QVariant("Previous Page");
    QTest::newRow("built-in: not editable") << builtIn << "Previous" << 0 << editable << QVariant(false);
    QTest::newRow("built-in: plus key") << builtIn << "Zoom In" << 2 << display << QVariant("Ctrl++");
    QTest::newRow("built-in: own text") << builtIn << "Scroll down" << 1 << display << QVariant("Scroll page down");
    QTest::newRow("past the end") << "" << "" << 0 << display << QVariant();
}

void tst_VqShortcutManager::modelData()
{
    QFETCH(QString, group);
    QFETCH(QString, command);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    // The row with an empty group keeps this value, one past the last row, and so asks for data
    // outside the model.
    int row = manager.rowCount();
    if (!group.isEmpty())
        row = command.isEmpty() ? headingRow(manager, group) : actionRow(manager, group, command);
    // Catches a misspelt group or command. A row of -1 would otherwise read as an invalid value
    // and could match the data rows that expect exactly that.
    QVERIFY(row >= 0);
    QCOMPARE(manager.data(manager.index(row, column), role), expected);
}

void tst_VqShortcutManager::headerTitles()
{
    // The titles don't depend on any actions, so they are checked before a window exists.
    VqShortcutManager manager;
    QStringList titles;
    for (int section = 0; section < manager.columnCount(); ++section)
        titles << manager.headerData(section, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Command", "Description", "Key Sequence", "Mouse Button", "Tablet Button"}));
    QCOMPARE(manager.headerData(0, Qt::Vertical), QVariant());
    QCOMPARE(manager.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    // Sections run from 0 to 4, so 5 is the first one past the end.
    QCOMPARE(manager.headerData(5, Qt::Horizontal), QVariant());

    // Bold italic headings, italic built-in rows.
    const auto window = makeWindow(manager);
    // Row 0 is the "Common" heading, as the first group starts the model.
    const QFont headingFont = manager.index(0, 0).data(Qt::FontRole).value<QFont>();
    QVERIFY(headingFont.bold() && headingFont.italic());
    const int builtInRow = actionRow(manager, "Built-in (not editable)", "Zoom reset");
    const QFont builtInFont = manager.index(builtInRow, 0).data(Qt::FontRole).value<QFont>();
    QVERIFY(!builtInFont.bold() && builtInFont.italic());
}

// A stored list counts only with exactly three entries. An empty first entry leaves the form's
// Ctrl+P in force, and the buttons are Qt's numbers as text: 2 is right, 4 is middle.
void tst_VqShortcutManager::storedShortcut_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("mouseButton");
    QTest::addColumn<QString>("tabletButton");
    QTest::newRow("other key") << QStringList({"Ctrl+Shift+P", "0", "0"}) << "Ctrl+Shift+P" << "" << "";
    QTest::newRow("right mouse button") << QStringList({"", "2", "0"}) << "Ctrl+P" << "Right" << "";
    QTest::newRow("middle tablet button") << QStringList({"", "0", "4"}) << "Ctrl+P" << "" << "Middle";
    // Text that isn't a number reads as 0, which means no button. The rest of the entry is still
    // used.
    QTest::newRow("not a number: no button") << QStringList({"", "right", "x"}) << "Ctrl+P" << "" << "";
    // A list of the wrong length is dropped as a whole: not even its valid Ctrl+Shift+P is taken
    // over.
    QTest::newRow("two entries ignored") << QStringList({"Ctrl+Shift+P", "2"}) << "Ctrl+P" << "" << "";
    QTest::newRow("four entries ignored") << QStringList({"Ctrl+Shift+P", "2", "0", "0"}) << "Ctrl+P" << "" << "";
}

void tst_VqShortcutManager::storedShortcut()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, keys);
    QFETCH(QString, mouseButton);
    QFETCH(QString, tabletButton);
    storeInUserFile(kPenKey, stored);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    // The portable form is the same on all platforms and in all languages, so it can be compared
    // with fixed text.
    QCOMPARE(window->actionPen->shortcut().toString(QKeySequence::PortableText), keys);
    QCOMPARE(shownText(manager, "Stylus Palette", "Pen", VqShortcutManager::MouseButtonColumn), mouseButton);
    QCOMPARE(shownText(manager, "Stylus Palette", "Pen", VqShortcutManager::TabletButtonColumn), tabletButton);
    // The form's key stays the one a reset returns to.
    QCOMPARE(window->actionPen->property("defaultShortcut").toString(), QStringLiteral("Ctrl+P"));
}

void tst_VqShortcutManager::storedIgnoreCtrl_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("penKeys");
    QTest::addColumn<QString>("desktopKeys");
    // Ignoring Ctrl adds a second shortcut with Ctrl taken out and other modifiers kept:
    // Ctrl+Shift+H gains Shift+H, not H.
    QTest::newRow("true: key without Ctrl too") << QVariant(true) << "Ctrl+P, P" << "Ctrl+Shift+H, Shift+H";
    QTest::newRow("false") << QVariant(false) << "Ctrl+P" << "Ctrl+Shift+H";
    QTest::newRow("absent") << QVariant() << "Ctrl+P" << "Ctrl+Shift+H";
}

void tst_VqShortcutManager::storedIgnoreCtrl()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, penKeys);
    QFETCH(QString, desktopKeys);
    // The "absent" row writes nothing and so tests the default, which is not to ignore Ctrl.
    if (stored.isValid())
        storeInUserFile(kIgnoreCtrlKey, stored);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    QCOMPARE(shownText(manager, "Stylus Palette", "Pen", VqShortcutManager::KeySequenceColumn), penKeys);
    QCOMPARE(shownText(manager, "Common", "Show Desktop", VqShortcutManager::KeySequenceColumn), desktopKeys);
    // This action's key has no Ctrl in it, so there is no second form to add. The built-in entry
    // checked next does have Ctrl, but its keys stay as they are.
    QCOMPARE(window->actionBack->shortcuts().size(), 1);
    QCOMPARE(shownText(manager, "Built-in (not editable)", "Scroll up", VqShortcutManager::KeySequenceColumn),
             QStringLiteral("Ctrl+Up"));
}

void tst_VqShortcutManager::switchingIgnoreCtrlOff()
{
    storeInUserFile(kIgnoreCtrlKey, true);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    QSignalSpy changed(&manager, &QAbstractItemModel::dataChanged);
    // The stored value already turned this on, so setting it again changes nothing and must not
    // make views repaint.
    manager.ignoreCtrl(true);
    QCOMPARE(changed.count(), 0);

    manager.ignoreCtrl(false);
    // One signal spans the key-sequence column from the first row to the last, headings included,
    // instead of one signal for each action.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), manager.index(0, VqShortcutManager::KeySequenceColumn));
    QCOMPARE(changed.first().at(1).toModelIndex(),
             manager.index(manager.rowCount() - 1, VqShortcutManager::KeySequenceColumn));
    const QList<QAction *> actions = window->actions();
    // At most one and not exactly one, since an action may have no shortcut at all.
    for (const QAction *action : actions)
        QVERIFY2(action->shortcuts().size() <= 1, qPrintable(action->objectName()));
    QCOMPARE(window->actionPen->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // The settings hold changes in memory until they are saved, so the file can be checked only
    // after this call.
    VqSettings::instance()->save();
    QCOMPARE(VqTestSettings::userFileValue(kIgnoreCtrlKey).toBool(), false);
}

void tst_VqShortcutManager::newKeyWhileIgnoringCtrlReplacesBoth()
{
    storeInUserFile(kIgnoreCtrlKey, true);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    const int row = actionRow(manager, "Stylus Palette", "Pen");
    // Before the edit the pen answers to Ctrl+P and P. The new key replaces the whole list, so the
    // old P must not linger, and the edit itself adds no Shift+P beside the new key.
    QVERIFY(manager.setData(manager.index(row, VqShortcutManager::KeySequenceColumn), "Ctrl+Shift+P"));
    QCOMPARE(window->actionPen->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+P"))});
}

void tst_VqShortcutManager::editsReachTheUserFile_data()
{
    // An empty list means that nothing was stored before. An invalid saved value means that the
    // key must be gone from the file.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("column"); // -1: reset to the default
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("saved");
    const QStringList otherKey = {"Ctrl+Shift+P", "0", "0"};
    QTest::newRow("reset removes the key") << otherKey << -1 << QVariant() << QVariant();
    // Typing the default by hand counts as a reset: with no button set either, nothing differs
    // from the form, so the entry is removed and not written as {"Ctrl+P", "0", "0"}.
    QTest::newRow("default key again removes it") << otherKey << 2 << QVariant("Ctrl+P") << QVariant();
    QTest::newRow("reset drops the buttons") << QStringList({"", "2", "4"}) << -1 << QVariant() << QVariant();
    QTest::newRow("new key") << QStringList() << 2 << QVariant("Ctrl+Shift+P") << QVariant(otherKey);
    // Clearing the key differs from the default Ctrl+P, so it is saved as an entry with an empty
    // sequence and not removed.
    QTest::newRow("no key") << QStringList() << 2 << QVariant("") << QVariant(QStringList({"", "0", "0"}));
    // The entry is saved as a whole, so setting a button also writes the current key beside it.
    // The middle button is 4.
    QTest::newRow("mouse button") << QStringList() << 3 << QVariant(int(Qt::MiddleButton))
                                  << QVariant(QStringList({"Ctrl+P", "4", "0"}));
    QTest::newRow("tablet button") << QStringList() << 4 << QVariant(int(Qt::RightButton))
                                   << QVariant(QStringList({"Ctrl+P", "0", "2"}));
}

void tst_VqShortcutManager::editsReachTheUserFile()
{
    QFETCH(QStringList, stored);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, saved);
    if (!stored.isEmpty())
        storeInUserFile(kPenKey, stored);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    const int row = actionRow(manager, "Stylus Palette", "Pen");
    // Column 0 serves for the reset because resetToDefault works on the whole row: key, mouse
    // button and tablet button.
    if (column < 0)
        QVERIFY(manager.resetToDefault(manager.index(row, 0)));
    else
        QVERIFY(manager.setData(manager.index(row, column), value));
    // Writes the pending change out, as the next line reads the file and not the cached settings.
    VqSettings::instance()->save();
    QCOMPARE(VqTestSettings::userFileValue(kPenKey), saved);
}

void tst_VqShortcutManager::editsSignalTheirCells()
{
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    const int row = actionRow(manager, "Stylus Palette", "Eraser");
    QSignalSpy changed(&manager, &QAbstractItemModel::dataChanged);

    const QModelIndex mouseCell = manager.index(row, VqShortcutManager::MouseButtonColumn);
    QVERIFY(manager.setData(mouseCell, int(Qt::RightButton)));
    QCOMPARE(changed.count(), 1);
    // A single edit reports just its own cell. takeFirst also empties the spy, so the count after
    // the reset starts from zero again.
    QCOMPARE(changed.takeFirst().at(0).toModelIndex(), mouseCell);

    QVERIFY(manager.resetToDefault(mouseCell));
    QCOMPARE(changed.count(), 1);
    // A reset may change three cells, so its one signal runs from the key-sequence column to the
    // tablet button column, whichever column the index passed in had.
    QCOMPARE(changed.first().at(0).toModelIndex(), manager.index(row, VqShortcutManager::KeySequenceColumn));
    QCOMPARE(changed.first().at(1).toModelIndex(), manager.index(row, VqShortcutManager::TabletButtonColumn));
    changed.clear();

    // Headings, past-the-end rows and the text columns take no edit.
    const int heading = headingRow(manager, "Board");
    // Of these five refused calls, each must return false and, as the count below shows, signal
    // nothing.
    QVERIFY(!manager.setData(manager.index(heading, VqShortcutManager::KeySequenceColumn), "Ctrl+Q"));
    QVERIFY(!manager.resetToDefault(manager.index(heading, 0)));
    QVERIFY(!manager.setData(manager.index(manager.rowCount(), 2), "Ctrl+Q"));
    QVERIFY(!manager.setData(manager.index(row, VqShortcutManager::CommandColumn), "Rubber"));
    QVERIFY(!manager.setData(manager.index(row, VqShortcutManager::DescriptionColumn), "Rubs"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(window->actionEraser->text(), QStringLiteral("Eraser"));
}

// The value is the text a cell would show. The question is put for the pen's row, after the test
// has bound the marker to the middle button.
void tst_VqShortcutManager::isUnique_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("unique");
    // PgUp is the second of the built-in entry's keys "Up, PgUp, Left", so the search has to look
    // beyond the primary key.
    QTest::newRow("built-in and previous page share PgUp") << 2 << "PgUp" << false;
    QTest::newRow("only a built-in") << 2 << "Up" << false;
    // The row asked about isn't left out: the pen's own Ctrl+P makes the answer false for the pen
    // too.
    QTest::newRow("pen's key") << 2 << "Ctrl+P" << false;
    QTest::newRow("free key") << 2 << "Ctrl+Shift+Q" << true;
    QTest::newRow("case counts") << 2 << "ctrl+p" << true;
    // Commands and descriptions may repeat freely, so these columns answer true even for a text
    // already in the table.
    QTest::newRow("command column always") << 0 << "Pen" << true;
    QTest::newRow("description column always") << 1 << "Annotate Document" << true;
    QTest::newRow("unbound mouse button") << 3 << "Right" << true;
    QTest::newRow("bound mouse button") << 3 << "Middle" << false;
}

void tst_VqShortcutManager::isUnique()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(bool, unique);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    const int markerRow = actionRow(manager, "Stylus Palette", "Marker");
    // Puts "Middle" in a row other than the pen's; without it no mouse button would be bound and
    // the last data row would fail.
    QVERIFY(manager.setData(manager.index(markerRow, VqShortcutManager::MouseButtonColumn), int(Qt::MiddleButton)));
    const int penRow = actionRow(manager, "Stylus Palette", "Pen");
    QCOMPARE(manager.isUnique(manager.index(penRow, column), value), unique);
}

// Two sequences conflict when they differ by Ctrl alone, since ignoring Ctrl would make them the
// same key. The empty sequence asks about the present shortcuts with nothing added.
void tst_VqShortcutManager::hasCtrlConflicts_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("conflicts");
    QTest::newRow("none added: the form has none") << "" << false;
    QTest::newRow("T beside Ctrl+T") << "T" << true;
    QTest::newRow("P beside Ctrl+P") << "P" << true;
    QTest::newRow("Q: no Ctrl+Q") << "Q" << false;
    QTest::newRow("Ctrl+Q: no Q") << "Ctrl+Q" << false;
    // The check works in both directions: here the new sequence has the Ctrl and the existing one
    // lacks it. Keys of built-in entries count as well.
    QTest::newRow("Ctrl+Home beside built-in Home") << "Ctrl+Home" << true;
}

void tst_VqShortcutManager::hasCtrlConflicts()
{
    QFETCH(QString, sequence);
    QFETCH(bool, conflicts);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    QCOMPARE(manager.hasCtrlConflicts(QKeySequence(sequence)), conflicts);
}

// Buttons are single bits. The extra buttons are numbered so that bit n is Extra(n - 2): 64 is bit
// 6 and gives Extra4, and 0x4000000 is bit 26 and gives Extra24.
void tst_VqShortcutManager::buttonName_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("left") << 1 << "Left";
    QTest::newRow("right") << 2 << "Right";
    // 3 is left and right together (1 + 2), so no single name fits and the result is empty.
    QTest::newRow("two buttons at once") << 3 << "";
    QTest::newRow("middle") << 4 << "Middle";
    QTest::newRow("back") << 8 << "Back";
    QTest::newRow("forward") << 16 << "Forward";
    QTest::newRow("task") << 32 << "Task";
    QTest::newRow("first extra") << 64 << "Extra4";
    QTest::newRow("second extra") << 128 << "Extra5";
    QTest::newRow("last extra") << 0x4000000 << "Extra24";
    QTest::newRow("beyond the last") << 0x8000000 << "";
}

void tst_VqShortcutManager::buttonName()
{
    QFETCH(int, button);
    QFETCH(QString, name);
    QCOMPARE(VqShortcutManager::buttonName(button), name);
}

void tst_VqShortcutManager::buttonIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::newRow("left") << "Left" << 1;
    QTest::newRow("task") << "Task" << 32;
    QTest::newRow("last extra") << "Extra24" << 0x4000000;
    // Extra24 is the last name there is, so Extra25 gives 0, the same number as no button.
    QTest::newRow("unknown") << "Extra25" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_VqShortcutManager::buttonIndex()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    QCOMPARE(VqShortcutManager::buttonIndex(name), button);
}

void tst_VqShortcutManager::buttonsTriggerTheirAction_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("mouse") << false;
    QTest::newRow("tablet pen") << true;
}

void tst_VqShortcutManager::buttonsTriggerTheirAction()
{
    QFETCH(bool, tablet);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    const int column = tablet ? VqShortcutManager::TabletButtonColumn : VqShortcutManager::MouseButtonColumn;
    // Lets the same steps run for mouse and tablet. The handler's return value tells whether the
    // button was bound to an action, so that an unbound press can go on to whatever lies under the
    // pointer.
    const auto press = [&manager, tablet](Qt::MouseButton button) {
        if (tablet) {
            QTabletEvent event = tabletPress(button);
            return manager.handleTabletButton(&event);
        }
        QMouseEvent event = mousePress(button);
        return manager.handleMouseButton(&event);
    };
    QSignalSpy pen(window->actionPen, &QAction::triggered);
    QSignalSpy eraser(window->actionEraser, &QAction::triggered);

    // With nothing bound yet, the press must be left alone. The same press is handled after the
    // binding below.
    QVERIFY(!press(Qt::RightButton));
    QVERIFY(manager.setData(manager.index(actionRow(manager, "Stylus Palette", "Pen"), column),
                            int(Qt::RightButton)));
    QVERIFY(press(Qt::RightButton));
    QVERIFY(!press(Qt::MiddleButton));
    QCOMPARE(pen.count(), 1);

    // A button drives one action: binding it to the eraser takes it from the pen.
    QVERIFY(manager.setData(manager.index(actionRow(manager, "Stylus Palette", "Eraser"), column),
                            int(Qt::RightButton)));
    QVERIFY(press(Qt::RightButton));
    // Still 1 from the first press: the second one went to the eraser alone.
    QCOMPARE(pen.count(), 1);
    QCOMPARE(eraser.count(), 1);
    QCOMPARE(shownText(manager, "Stylus Palette", "Eraser", column), QStringLiteral("Right"));
}

void tst_VqShortcutManager::buttonOfCheckedGroupToolTriggersNothing()
{
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    // Action groups are exclusive by default, so just one of the two tools can be checked. The
    // test needs the pen to be that one, which it checks before pressing.
    QActionGroup tools(window.get());
    tools.addAction(window->actionPen);
    tools.addAction(window->actionEraser);
    QVERIFY(window->actionPen->isChecked());
    QVERIFY(manager.setData(manager.index(actionRow(manager, "Stylus Palette", "Pen"), 3), int(Qt::RightButton)));
    QSignalSpy pen(window->actionPen, &QAction::triggered);
    QMouseEvent event = mousePress(Qt::RightButton);
    // The press still counts as handled although nothing happens, because the button is bound to
    // the pen.
    QVERIFY(manager.handleMouseButton(&event));
    // Triggering the checked action of an exclusive group would still emit triggered, so a count
    // of 0 shows that the manager leaves the action alone.
    QCOMPARE(pen.count(), 0);
    QVERIFY(window->actionPen->isChecked());
}

// An auto-repeated release is what tells a hold from a tap. After a hold, the tool chosen by the
// key gives way to the one used before it; after a tap, it stays.
void tst_VqShortcutManager::holdToUse_data()
{
    QTest::addColumn<QList<bool>>("releases"); // auto-repeated or not, in order
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("checked");
    QTest::newRow("tap keeps the new tool") << QList<bool>{false} << Qt::Key_E << true << "actionEraser";
    QTest::newRow("hold returns to the previous tool")
        << QList<bool>{true, true, false} << Qt::Key_E << true << "actionPen";
    // The return happens once. The further release is still reported as handled, since E is a
    // tool's key, but it must not switch back to the eraser.
    QTest::newRow("extra release after a hold changes nothing")
        << QList<bool>{true, false, false} << Qt::Key_E << true << "actionPen";
    // Q belongs to no tool in the group, so its releases go unhandled and the eraser stays, even
    // though one of them was auto-repeated.
    QTest::newRow("key of no tool") << QList<bool>{true, false} << Qt::Key_Q << false << "actionEraser";
}

void tst_VqShortcutManager::holdToUse()
{
    QFETCH(QList<bool>, releases);
    QFETCH(Qt::Key, key);
    QFETCH(bool, handled);
    QFETCH(QString, checked);
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    QActionGroup tools(window.get());
    for (QAction *tool : {window->actionPen, window->actionEraser, window->actionMarker})
        tools.addAction(tool);
    // Must come before the trigger below: the manager has to follow the change from pen to eraser
    // to know which tool to return to.
    manager.addActionGroup(&tools);

    window->actionEraser->trigger(); // the press of Ctrl+E
    for (bool autoRepeat : releases) {
        QKeyEvent release = keyRelease(key, autoRepeat);
        // The same answer is expected for each release in the list, auto-repeated ones included.
        QCOMPARE(manager.handleKeyReleaseEvent(&release), handled);
    }
    QCOMPARE(tools.checkedAction()->objectName(), checked);
}

void tst_VqShortcutManager::withdrawnGroupHandlesNoKey()
{
    VqShortcutManager manager;
    const auto window = makeWindow(manager);
    QKeyEvent release = keyRelease(Qt::Key_E, false);
    // Has no parent, so the test decides when the group is deleted while the manager and the
    // window live on.
    auto tools = std::make_unique<QActionGroup>(nullptr);
    tools->addAction(window->actionPen);
    tools->addAction(window->actionEraser);
    manager.addActionGroup(tools.get());
    manager.addActionGroup(tools.get()); // replaces the first history
    QVERIFY(manager.handleKeyReleaseEvent(&release));
    manager.removeActionGroup(tools.get());
    // One removal is enough although the group was added twice, which shows that the second call
    // left no extra history behind.
    QVERIFY(!manager.handleKeyReleaseEvent(&release));
    manager.removeActionGroup(tools.get()); // nothing left to remove

    // A group that goes away takes its history along.
    manager.addActionGroup(tools.get());
    // The manager doesn't own the group and here isn't told to remove it. The release that follows
    // must find no history, or the manager would reach into a deleted group.
    tools.reset();
    QVERIFY(!manager.handleKeyReleaseEvent(&release));
}

// The .moc file included below is needed because the class with Q_OBJECT is defined in a source
// file and not in a header.
VQ_TEST_CLASS(tst_VqShortcutManager)
#include "tst_VqShortcutManager.moc"
