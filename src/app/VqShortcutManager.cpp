/*
 * Keeps the application's actions in named groups, shows them as a table with one heading row per
 * group, and binds keys, mouse buttons and tablet buttons to them. Registration runs through
 * addActions(), which remembers the default shortcut, applies the stored bindings, files the
 * action under a group and puts it on the widget where its keys should work. Edits arrive through
 * setData() or resetToDefault(), which update the action, place it again and save it. Keys fire
 * through Qt's own shortcut handling, while button events are looked up in two hashes from button
 * to action. The per-action state lives in dynamic properties of the QAction, and the hashes have
 * to agree with it.
 */
#include "app/VqShortcutManager.h"

#include "app/VqActionGroupHistory.h"
#include "app/VqMainWindow.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSet>
#include <QTabletEvent>

#include <algorithm>
#include <iterator>

namespace {

// The prefix is followed by the action's object name to form its settings key. The Ctrl option
// below shares the prefix, so no action may be named "IgnoreCtrl".
const QString kSettingsGroup = QStringLiteral("Shortcut/");
const QString kIgnoreCtrlKey = QStringLiteral("Shortcut/IgnoreCtrl");
// Names of the dynamic properties set on each registered action. A property that was never set
// reads as an empty text, 0 or false, and the code relies on that for actions without a default
// shortcut or a bound button.
const char *const kDefaultShortcut = "defaultShortcut";
const char *const kDescription = "description";
const char *const kMouseButton = "mouseButton";
const char *const kTabletButton = "tabletButton";
const char *const kBuiltIn = "builtIn";
// The upper end of the loops over button bits. One more shift gives 0x8000000, which still fits an
// int, so the loops end without overflow.
const int kLastButton = 0x4000000; // Qt::ExtraButton24

QString portableText(const QKeySequence &sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

QKeySequence fromNativeText(const QString &text)
{
    return QKeySequence(text, QKeySequence::NativeText);
}

bool isBuiltIn(const QAction *action)
{
    return action->property(kBuiltIn).toBool();
}

/// The first key of sequence with Ctrl added or taken away; empty for an empty sequence.
QKeySequence withCtrlFlipped(const QKeySequence &sequence)
{
    // sequence[0] below needs at least one key.
    if (sequence.isEmpty())
        return QKeySequence();
    const QKeyCombination first = sequence[0];
    // The exclusive or works both ways: Ctrl+B becomes B, and B becomes Ctrl+B. Other modifiers
    // stay, so Ctrl+Shift+B becomes Shift+B. Further keys of a multi-key sequence are dropped.
    return QKeySequence(QKeyCombination(first.keyboardModifiers() ^ Qt::ControlModifier, first.key()));
}

bool startsWithCtrl(const QKeySequence &sequence)
{
    return !sequence.isEmpty() && sequence[0].keyboardModifiers().testFlag(Qt::ControlModifier);
}

/// Whether sequence starts with a key that types or moves in a page or a field:
/// one without Ctrl, Alt or Meta (Shift still types).
bool startsWithTypingKey(const QKeySequence &sequence)
{
    // Only the modifiers are looked at, not the key itself, so a plain F5 counts as a typing key
    // just like a letter.
    constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !sequence.isEmpty() && !(sequence[0].keyboardModifiers() & commandModifiers);
}

// Makes widget carry action or not, whatever the state before. The check for an existing entry
// keeps the action's position in the widget's list, since adding it again would move it to the
// end.
void setJoined(QWidget *widget, QAction *action, bool joined)
{
    if (!joined)
        widget->removeAction(action);
    else if (!widget->actions().contains(action))
        widget->addAction(action);
}

// Searches by value because the hash is keyed by button: every button that leads to action is
// released, and the action itself may be unbound already.
void unbind(QHash<int, QAction *> &bindings, const QAction *action)
{
    bindings.removeIf([action](const QHash<int, QAction *>::iterator entry) { return entry.value() == action; });
}

// Triggers the action bound to button and tells whether there was one. The result is also true
// when the trigger is skipped for an already selected tool, so the caller still sees the button as
// taken.
bool triggerBound(const QHash<int, QAction *> &bindings, int button)
{
    QAction *action = bindings.value(button);
    if (!action)
        return false;
    // Triggering a checked member of an exclusive group would uncheck nothing
    // but still report a tool change to every listener.
    const bool alreadySelected = action->isCheckable() && action->actionGroup() && action->isChecked();
    if (!alreadySelected)
        action->trigger();
    return true;
}

} // namespace

VqShortcutManager *VqShortcutManager::instance()
{
    static VqShortcutManager *manager = new VqShortcutManager; // lives until the process ends
    return manager;
}

VqShortcutManager::VqShortcutManager(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The first group exists from the start, and other methods rely on it: fileAction() collects
    // repeated actions there, isBoardKeyAction() exempts its members, and the table has at least
    // one row.
    m_groups.append({tr("Common"), {}});
}

// Registers the window's actions group by group; the order of the calls is the order of the
// headings. Meant to run once: a second run would find the window's actions filed already and move
// them all to "Common", and would create the built-in entries again.
void VqShortcutManager::addMainActions(VqMainWindow *mainWindow)
{
    VqMainWindow *w = mainWindow;
    addActions(tr("Common"),
               {w->actionStylus, w->actionBoard, w->actionWeb, w->actionDocument, w->actionDesktop, w->actionLibrary,
                w->actionVirtualKeyboard, w->actionOpenTutorial, w->actionHideApplication, w->actionCut,
                w->actionCopy, w->actionPaste, w->actionQuit},
               w);
    addActions(tr("Board"),
               {w->actionUndo, w->actionRedo, w->actionNewPage, w->actionDuplicatePage, w->actionImportPage,
                w->actionBack, w->actionForward, w->actionAdd, w->actionClearPage, w->actionEraseItems,
                w->actionEraseAnnotations, w->actionEraseBackground},
               w);
    addActions(tr("Stylus Palette"),
               {w->actionPen, w->actionEraser, w->actionMarker, w->actionSelector, w->actionPlay, w->actionHand,
                w->actionZoomIn, w->actionZoomOut, w->actionPointer, w->actionLine, w->actionText, w->actionCapture},
               w);
    // A second registration moves the keyboard to the end of "Common".
    if (VqPlatformUtils::hasVirtualKeyboard())
        addActions(tr("Stylus Palette"), {w->actionVirtualKeyboard}, w);
    addActions(tr("Stylus Palette"), {w->actionSnap}, w);
    addActions(tr("Lines and colours"),
               {w->actionLineSmall, w->actionLineMedium, w->actionLineLarge, w->actionEraserSmall,
                w->actionEraserMedium, w->actionEraserLarge, w->actionColor0, w->actionColor1, w->actionColor2,
                w->actionColor3, w->actionColor4},
               w);
    addActions(tr("Background"),
               {w->actionBackgrounds, w->actionPlainLightBackground, w->actionCrossedLightBackground,
                w->actionRuledLightBackground, w->actionPlainDarkBackground, w->actionCrossedDarkBackground,
                w->actionRuledDarkBackground, w->actionDefaultGridSize, w->actionDrawIntermediateGridLines},
               w);
    addActions(tr("Podcast"), {w->actionPodcastRecord}, w);

    // The keys the board view handles itself; listed so that the table shows
    // them. They join no widget, so their shortcuts trigger nothing.
    const auto builtIn = [this](const QString &text, const QString &toolTip, const QList<QKeySequence> &keys) {
        auto *action = new QAction(text, this);
        action->setToolTip(toolTip);
        action->setShortcuts(keys);
        action->setProperty(kBuiltIn, true);
        return action;
    };
    // The null window makes addActions() skip placeAction() and keep the window remembered from
    // the calls above.
    addActions(tr("Built-in (not editable)"),
               {builtIn(w->actionBack->text(), w->actionBack->toolTip(), {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Left}),
                builtIn(w->actionForward->text(), w->actionForward->toolTip(),
                        {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Space}),
                builtIn(tr("First scene"), tr("Show first scene"), {Qt::Key_Home}),
                builtIn(tr("Last scene"), tr("Show last scene"), {Qt::Key_End}),
                builtIn(w->actionNewPage->text(), w->actionNewPage->toolTip(), {Qt::Key_Insert}),
                builtIn(w->actionZoomIn->text(), w->actionZoomIn->toolTip(), {Qt::CTRL | Qt::Key_Plus}),
                builtIn(w->actionZoomOut->text(), w->actionZoomOut->toolTip(), {Qt::CTRL | Qt::Key_Minus}),
                builtIn(tr("Zoom reset"), tr("Reset zoom factor"), {Qt::CTRL | Qt::Key_0}),
                builtIn(tr("Scroll left"), tr("Scroll page left"), {Qt::CTRL | Qt::Key_Left}),
                builtIn(tr("Scroll right"), tr("Scroll page right"), {Qt::CTRL | Qt::Key_Right}),
                builtIn(tr("Scroll up"), tr("Scroll page up"), {Qt::CTRL | Qt::Key_Up}),
                builtIn(tr("Scroll down"), tr("Scroll page down"), {Qt::CTRL | Qt::Key_Down})},
               nullptr);

    // Comes last because ignoreCtrl() changes only actions that are already filed.
    ignoreCtrl(VqSettings::instance()->value(kIgnoreCtrlKey, false).toBool());
}

// Registers actions under groupName, which is created when new. The list must hold no null
// pointer. A null window means the actions are listed but put on no widget.
void VqShortcutManager::addActions(const QString &groupName, const QList<QAction *> &actions, QWidget *window)
{
    // Filing can add a heading, append rows or move an action between groups, so the views are
    // told to reload the table instead of getting single row changes.
    beginResetModel();
    if (window)
        m_window = window;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        // Has to be read before applyStoredBindings() puts the user's shortcut in its place.
        // saveAction() compares with this text, and resetToDefault() goes back to it.
        if (!action->shortcut().isEmpty())
            action->setProperty(kDefaultShortcut, portableText(action->shortcut()));
        action->setProperty(kDescription, action->toolTip());
        // These three steps depend on their order: placeAction() decides by the final shortcuts
        // and by the group, so the stored bindings and the filing must come first.
        applyStoredBindings(action);
        fileAction(groupName, action);
        if (window)
            placeAction(action);
    }
    endResetModel();
}

// Gives widget the board keys of the actions registered so far and remembers it, so that
// placeAction() serves it for later registrations and edits. The widget may therefore be added
// before or after the actions.
void VqShortcutManager::addBoardWidget(QWidget *widget)
{
    m_boardWidgets.append(widget);
    for (const auto &group : std::as_const(m_groups)) {
        for (QAction *action : group.second) {
            if (isBoardKeyAction(action))
                widget->addAction(action);
        }
    }
}

void VqShortcutManager::addActionGroup(QActionGroup *group)
{
    // Drops an earlier history of the same group first. Deleting it fires the destroyed() handler
    // below, which removes the entry by group; after the insert that would take out the new
    // history instead.
    removeActionGroup(group);
    auto *history = new VqActionGroupHistory(group);
    // The history goes with its group; forget it then, so no key reaches it.
    connect(history, &QObject::destroyed, this, [this, group] { m_histories.remove(group); });
    m_histories.insert(group, history);
}

void VqShortcutManager::removeActionGroup(QActionGroup *group)
{
    // take() empties the entry before the delete, so the destroyed() handler finds nothing left to
    // remove. For an unknown group it gives null, and deleting null does nothing.
    delete m_histories.take(group);
}

bool VqShortcutManager::handleKeyReleaseEvent(QKeyEvent *event)
{
    // The loop runs over a copy of the values, so it stays valid if a history is added or removed
    // while a key is handled. The first history that accepts the event ends the search; a hash
    // gives them in no fixed order.
    const QList<VqActionGroupHistory *> histories = m_histories.values();
    for (VqActionGroupHistory *history : histories) {
        if (history->keyReleased(event))
            return true;
    }
    return false;
}

bool VqShortcutManager::handleMouseButton(QMouseEvent *event)
{
    return triggerBound(m_mouseBindings, event->button());
}

bool VqShortcutManager::handleTabletButton(QTabletEvent *event)
{
    return triggerBound(m_tabletBindings, event->button());
}

// Restores the default shortcut and takes away both buttons. Returns false for a heading or an
// invalid index, whose row -1 lies in no group.
bool VqShortcutManager::resetToDefault(const QModelIndex &index)
{
    QAction *action = actionForRow(index.row());
    if (!action)
        return false;
    action->setShortcut(fromNativeText(action->property(kDefaultShortcut).toString()));
    // The hashes and the properties are cleared together: the hashes decide what a button
    // triggers, the properties what the table shows and what is saved.
    unbind(m_mouseBindings, action);
    unbind(m_tabletBindings, action);
    action->setProperty(kMouseButton, QVariant());
    action->setProperty(kTabletButton, QVariant());
    // The default may be a board key where the replaced shortcut was not, or the reverse, so the
    // action may have to change widgets.
    placeAction(action);
    saveAction(action);
    emit dataChanged(this->index(index.row(), KeySequenceColumn), this->index(index.row(), TabletButtonColumn));
    return true;
}

// Compares value, as text, with what the column shows in every row. For the button columns it must
// therefore be a name as given by buttonName(), not the number that setData() takes. Commands and
// descriptions may repeat.
bool VqShortcutManager::isUnique(const QModelIndex &index, const QVariant &value) const
{
    if (index.column() == CommandColumn || index.column() == DescriptionColumn)
        return true;
    const QString text = value.toString();
    for (int row = 0; row < rowCount(); ++row) {
        const QString shown = data(this->index(row, index.column())).toString();
        // A cell can list several keys, such as "Up, PgUp, Left"; splitting it lets each one match
        // by itself.
        if (shown.split(QStringLiteral(", "), Qt::KeepEmptyParts).contains(text))
            return false;
    }
    return true;
}

// Tells whether ignoring Ctrl would make two shortcuts the same, with sequence counted as one more
// shortcut. One set holds the shortcuts as they are, the other holds them with Ctrl flipped, and a
// common member is a conflict. With Ctrl+B in use and B as sequence, B is in both sets.
bool VqShortcutManager::hasCtrlConflicts(const QKeySequence &sequence) const
{
    QSet<QKeySequence> shortcuts;
    QSet<QKeySequence> withoutOrWithCtrl;
    for (int row = 0; row < rowCount(); ++row) {
        const QAction *action = actionForRow(row);
        if (!action)
            continue;
        // Built-in keys go into the first set only. They contain pairs such as Up and Ctrl+Up,
        // which would conflict with each other if they were flipped too; an editable shortcut is
        // still checked against them.
        if (isBuiltIn(action)) {
            const QList<QKeySequence> keys = action->shortcuts();
            shortcuts.unite(QSet<QKeySequence>(keys.cbegin(), keys.cend()));
        } else if (!action->shortcut().isEmpty()) {
            shortcuts.insert(action->shortcut());
            withoutOrWithCtrl.insert(withCtrlFlipped(action->shortcut()));
        }
    }
    if (!sequence.isEmpty()) {
        shortcuts.insert(sequence);
        withoutOrWithCtrl.insert(withCtrlFlipped(sequence));
    }
    return shortcuts.intersects(withoutOrWithCtrl);
}

QString VqShortcutManager::buttonName(int button)
{
    switch (button) {
    case Qt::LeftButton:
        return tr("Left", "MouseButton");
    case Qt::RightButton:
        return tr("Right", "MouseButton");
    case Qt::MiddleButton:
        return tr("Middle", "MouseButton");
    case Qt::BackButton:
        return tr("Back", "MouseButton");
    case Qt::ForwardButton:
        return tr("Forward", "MouseButton");
    case Qt::TaskButton:
        return tr("Task", "MouseButton");
    default:
        break;
    }
    // Qt::ExtraButton4 (64) to Qt::ExtraButton24: one bit each, numbered from 4.
    int number = 4;
    // The bit and the number advance together: 64 gives 4, 128 gives 5, 256 gives 6, and so on to
    // the last button with 24.
    for (int extra = Qt::ExtraButton4; extra <= kLastButton; extra <<= 1, ++number) {
        if (button == extra)
            return tr("Extra", "MouseButton") + QString::number(number);
    }
    // Reached for 0, which means no button, and for a value with several bits set.
    return QString();
}

// The reverse of buttonName(), found by trying each button bit in turn. The names are translated,
// so name must be in the current language. An empty or unknown name gives 0, the value for no
// button.
int VqShortcutManager::buttonIndex(const QString &name)
{
    for (int button = 1; button <= kLastButton; button <<= 1) {
        if (buttonName(button) == name)
            return button;
    }
    return 0;
}

int VqShortcutManager::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    int rows = 0;
    // The extra row is the group's heading, so a group with 13 actions takes 14 rows.
    for (const auto &group : m_groups)
        rows += int(group.second.size()) + 1;
    return rows;
}

int VqShortcutManager::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return ColumnCount;
}

// Serves all rows from actionForRow(): a null action means a heading row, whose text comes from
// the group name. The row check in front matters because a row past the end would give a null
// action as well and pass for a heading.
QVariant VqShortcutManager::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    QString groupName;
    const QAction *action = actionForRow(index.row(), &groupName);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return action ? actionText(action, index.column()) : headingText(groupName, index.column());
    case Qt::FontRole:
        if (!action || isBuiltIn(action)) {
            QFont font;
            font.setItalic(true);
            // Headings are bold and italic, built-in actions only italic.
            font.setBold(!action);
            return font;
        }
        return QVariant();
    case EditableRole:
        return action && !isBuiltIn(action);
    case GroupHeaderRole:
        return !action;
    // Gives the first shortcut alone, while the display text lists all of them, including the one
    // added by ignoreCtrl().
    case PrimarySequenceRole:
        if (action && index.column() == KeySequenceColumn)
            return portableText(action->shortcut());
        return QVariant();
    default:
        return QVariant();
    }
}

// Changes one binding, saves the action and reports the cell. The key column takes the sequence as
// text, the button columns the button's number, where 0 removes the binding. Headings and the two
// text columns are refused with false, and nothing is saved for them.
bool VqShortcutManager::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_UNUSED(role)
    QAction *action = index.isValid() ? actionForRow(index.row()) : nullptr;
    if (!action)
        return false;
    switch (index.column()) {
    case KeySequenceColumn:
        action->setShortcut(fromNativeText(value.toString()));
        // The new shortcut can turn a window action into a board action or back.
        placeAction(action);
        break;
    case MouseButtonColumn:
        bindButton(m_mouseBindings, kMouseButton, action, value.toInt());
        break;
    case TabletButtonColumn:
        bindButton(m_tabletBindings, kTabletButton, action, value.toInt());
        break;
    default:
        return false;
    }
    saveAction(action);
    emit dataChanged(index, index);
    return true;
}

QVariant VqShortcutManager::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case CommandColumn:
        return tr("Command");
    case DescriptionColumn:
        return tr("Description");
    case KeySequenceColumn:
        return tr("Key Sequence");
    case MouseButtonColumn:
        return tr("Mouse Button");
    case TabletButtonColumn:
        return tr("Tablet Button");
    default:
        return QVariant();
    }
}

// Lets shortcuts with Ctrl also work without it, or ends that, and stores the choice. The key with
// Ctrl stays first in the list, and as saveAction() stores only the first shortcut, the added one
// never reaches the settings.
void VqShortcutManager::ignoreCtrl(bool ignore)
{
    // Besides saving work, this keeps a repeated call from appending the key without Ctrl a second
    // time.
    if (ignore == m_ignoreCtrl)
        return;
    m_ignoreCtrl = ignore;
    for (const auto &group : std::as_const(m_groups)) {
        for (QAction *action : group.second) {
            if (isBuiltIn(action))
                continue;
            QList<QKeySequence> shortcuts = action->shortcuts();
            if (ignore && startsWithCtrl(shortcuts.value(0))) {
                // With Ctrl+B the list becomes Ctrl+B, B.
                shortcuts.append(withCtrlFlipped(shortcuts.first()));
                action->setShortcuts(shortcuts);
            } else if (!ignore && shortcuts.size() > 1) {
                // Keeps the first shortcut and drops all alternatives.
                action->setShortcuts({shortcuts.first()});
            }
            // An added B is a typing key, so outside "Common" the action moves from the window to
            // the board widgets, and moves back once the alternative is gone.
            placeAction(action);
        }
    }
    VqSettings::instance()->setValue(kIgnoreCtrlKey, ignore);
    emit dataChanged(index(0, KeySequenceColumn), index(rowCount() - 1, KeySequenceColumn));
}

// Walks the groups, each taking its heading row plus one row per action. If the first group has 13
// actions, it covers rows 0 to 13; row 14 is the next heading, and row 15 gives index 15 - 14 - 1
// = 0, that group's first action. Null means a heading or a row outside the table; groupName is
// set only in the first case.
QAction *VqShortcutManager::actionForRow(int row, QString *groupName) const
{
    int first = 0; // the heading row of the group
    for (const auto &group : m_groups) {
        const int next = first + int(group.second.size()) + 1;
        if (row >= first && row < next) {
            if (groupName)
                *groupName = group.first;
            return row == first ? nullptr : group.second.at(row - first - 1);
        }
        first = next;
    }
    return nullptr;
}

// Stores the shortcut and both buttons as a list of three texts under the action's object name, so
// the names must differ between actions. Ctrl+B with the right mouse button, for example, becomes
// "Ctrl+B", "2", "0". An action with its default shortcut and no buttons needs no entry.
void VqShortcutManager::saveAction(QAction *action)
{
    const QString key = kSettingsGroup + action->objectName();
    const QString current = portableText(action->shortcut());
    const int mouseButton = action->property(kMouseButton).toInt();
    const int tabletButton = action->property(kTabletButton).toInt();
    const bool isDefault
        = current == action->property(kDefaultShortcut).toString() && mouseButton == 0 && tabletButton == 0;
    // An invalid value makes the store drop the key when it saves.
    VqSettings::instance()->setValue(
        key, isDefault ? QVariant()
                       : QVariant(QStringList{current, QString::number(mouseButton), QString::number(tabletButton)}));
}

void VqShortcutManager::bindButton(QHash<int, QAction *> &bindings, const char *property, QAction *action,
                                   int button)
{
    action->setProperty(property, button);
    // Releasing the old button first leaves the action with at most one button in this hash. A
    // button that belonged to another action now triggers this one. 0 is never entered as a key.
    unbind(bindings, action);
    if (button != 0)
        bindings.insert(button, action);
}

void VqShortcutManager::applyStoredBindings(QAction *action)
{
    const QStringList stored = VqSettings::instance()->value(kSettingsGroup + action->objectName()).toStringList();
    // Matches the three texts written by saveAction(). A missing entry reads as an empty list and
    // leaves the action as it is.
    if (stored.size() != 3)
        return;
    if (!stored.at(0).isEmpty())
        action->setShortcut(fromNativeText(stored.at(0)));
    if (const int mouseButton = stored.at(1).toInt())
        bindButton(m_mouseBindings, kMouseButton, action, mouseButton);
    if (const int tabletButton = stored.at(2).toInt())
        bindButton(m_tabletBindings, kTabletButton, action, tabletButton);
}

// Files action so that it appears in one group only. A new action goes to the end of the named
// group; one that is filed already goes to the end of the first group, whatever groupName says.
void VqShortcutManager::fileAction(const QString &groupName, QAction *action)
{
    for (auto &group : m_groups) {
        if (group.second.removeOne(action)) {
            m_groups.first().second.append(action);
            return;
        }
    }
    auto named = std::find_if(m_groups.begin(), m_groups.end(),
                              [&groupName](const auto &group) { return group.first == groupName; });
    if (named == m_groups.end()) {
        m_groups.append({groupName, {}});
        // Looked up again because the append may have moved the list's storage and made the old
        // iterator invalid.
        named = std::prev(m_groups.end());
    }
    named->second.append(action);
}

// Tells whether action belongs on the board widgets instead of the window. One typing key among
// its shortcuts is enough, and the action then moves with all its shortcuts. Actions in the first
// group are exempt, so they stay available in every mode.
bool VqShortcutManager::isBoardKeyAction(const QAction *action) const
{
    if (isBuiltIn(action) || m_groups.first().second.contains(action))
        return false;
    const QList<QKeySequence> shortcuts = action->shortcuts();
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(), startsWithTypingKey);
}

// Puts action either on the window or on the board widgets and takes it off the other side. It can
// be called at any time and has to be called after each change of shortcuts or group.
void VqShortcutManager::placeAction(QAction *action)
{
    if (isBuiltIn(action))
        return;
    // Shortcuts of the window's own actions work wherever the focus is in it;
    // a board key typed into a page or a field of another mode must reach it.
    const bool boardKey = isBoardKeyAction(action);
    if (m_window)
        setJoined(m_window, action, !boardKey);
    for (const QPointer<QWidget> &widget : std::as_const(m_boardWidgets)) {
        // The list holds guarded pointers, so a widget deleted in the meantime reads as null and
        // is passed over.
        if (widget)
            setJoined(widget, action, boardKey);
    }
}

QVariant VqShortcutManager::actionText(const QAction *action, int column)
{
    switch (column) {
    case CommandColumn:
        return action->text();
    case DescriptionColumn:
        return action->property(kDescription).toString();
    case KeySequenceColumn: {
        QStringList texts;
        const QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QKeySequence &shortcut : shortcuts)
            texts << portableText(shortcut);
        // isUnique() splits the cell at this same separator, so both have to change together.
        return texts.join(QStringLiteral(", "));
    }
    case MouseButtonColumn:
        return buttonName(action->property(kMouseButton).toInt());
    case TabletButtonColumn:
        return buttonName(action->property(kTabletButton).toInt());
    default:
        return QVariant();
    }
}

QVariant VqShortcutManager::headingText(const QString &groupName, int column)
{
    switch (column) {
    case CommandColumn:
        return groupName;
    case DescriptionColumn:
    case KeySequenceColumn:
        return QString();
    default:
        return QVariant();
    }
}
