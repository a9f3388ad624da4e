#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QAction;
class QActionGroup;
class QKeyEvent;
class QKeySequence;
class QMouseEvent;
class QTabletEvent;
class QWidget;
class VqActionGroupHistory;
class VqMainWindow;

/// The user's key, mouse-button and tablet-button bindings of the main window's
/// actions, and a table model over them for a shortcut editor: one row per group
/// heading, then one row per action of the group. Every change made through the
/// model is written to the settings at once:
/// Shortcut/<object name> = [key sequence (portable text), mouse button, tablet
/// button] (decimal, "0" for none), removed when the action is back to its
/// default without buttons; Shortcut/IgnoreCtrl (bool).
///
/// The program's one (instance()) has no parent and lives until the process ends. Actions are
/// not owned, except the twelve built-in entries, which are its children.
/// Properties put on registered actions: "defaultShortcut", "description",
/// "mouseButton", "tabletButton", "builtIn".
class VqShortcutManager final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqShortcutManager)
public:
    enum Role {
        EditableRole = Qt::UserRole,  ///< true on action rows that are not built-in
        GroupHeaderRole,              ///< true on heading rows
        PrimarySequenceRole,          ///< column 2 of an action row: the primary shortcut (portable text)
    };
    enum Column { CommandColumn, DescriptionColumn, KeySequenceColumn, MouseButtonColumn, TabletButtonColumn,
                  ColumnCount };

    /// The program's manager, created on the first call without parent.
    static VqShortcutManager *instance();
    /// An empty manager with the empty group "Common" first. The program uses
    /// instance(); tests make their own and hand it to VqMainWindow.
    explicit VqShortcutManager(QObject *parent = nullptr);

    /// Registers the form's actions in their groups and the built-in entries,
    /// then applies Shortcut/IgnoreCtrl.
    void addMainActions(VqMainWindow *mainWindow);
    /// Registers actions (separators skipped) in groupName: adds each to window
    /// (may be null) when it lacks it, records its default shortcut and tool tip,
    /// applies a stored three-entry Shortcut/<object name>, and files it; an
    /// action already in a group moves to the end of "Common". A board action
    /// (outside "Common") on a key without Ctrl, Alt or Meta joins the board
    /// widgets instead of window.
    void addActions(const QString &groupName, const QList<QAction *> &actions, QWidget *window);
    /// A widget that shows exactly while the board does (not owned). The board
    /// actions on keys without Ctrl, Alt or Meta act only while one shows:
    /// elsewhere such a key types into a page or a field.
    void addBoardWidget(QWidget *widget);
    /// Gives group a hold-to-use history (replacing an earlier one of the same group).
    void addActionGroup(QActionGroup *group);
    /// Deletes group's history; nothing when it has none.
    void removeActionGroup(QActionGroup *group);

    /// Offers event to every group history; true as soon as one handled it.
    bool handleKeyReleaseEvent(QKeyEvent *event);
    /// Triggers the action bound to event's button unless it is an already
    /// checked member of an action group; false when the button is unbound.
    bool handleMouseButton(QMouseEvent *event);
    bool handleTabletButton(QTabletEvent *event);

    /// Back to the default shortcut without buttons, saved; false for a row without action.
    bool resetToDefault(const QModelIndex &index);
    /// True for columns 0 and 1; otherwise false when any row's display text in
    /// index's column, split at ", ", has a part equal to value's text.
    bool isUnique(const QModelIndex &index, const QVariant &value) const;
    /// Whether ignoring Ctrl would make two shortcuts collide once sequence is added.
    bool hasCtrlConflicts(const QKeySequence &sequence) const;
    /// "Left", "Right", "Middle", "Back", "Forward", "Task", "Extra4" … "Extra24"; "" otherwise.
    static QString buttonName(int button);
    /// The first button value from 1, 2, 4 … 0x4000000 whose name is name; 0 when none.
    static int buttonIndex(const QString &name);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// Columns 2 (key sequence text, native form), 3 (mouse button), 4 (tablet
    /// button) of an action row: applied, saved, dataChanged, true. Else false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    /// When ignore changes: every grouped, not built-in action whose first
    /// shortcut starts with Ctrl also answers to the key without Ctrl (true), or
    /// keeps its first shortcut only (false); stored; dataChanged for column 2.
    void ignoreCtrl(bool ignore);

private:
    /// The action of row (null for a heading row or a row past the end) and its group's name.
    QAction *actionForRow(int row, QString *groupName = nullptr) const;
    void saveAction(QAction *action);
    /// Binds action to button alone (0 unbinds it) and records button in property.
    void bindButton(QHash<int, QAction *> &bindings, const char *property, QAction *action, int button);
    /// Applies a stored three-entry Shortcut/<object name>; any other value is ignored.
    void applyStoredBindings(QAction *action);
    /// Appends action to groupName (made when new); an action already filed moves to the end of the first group.
    void fileAction(const QString &groupName, QAction *action);
    /// Whether action belongs to the board and answers to a key without Ctrl, Alt or Meta.
    bool isBoardKeyAction(const QAction *action) const;
    /// Joins action to the window or, for a board key action, to the board
    /// widgets only; built-in entries join nothing. Rerun when its shortcuts change.
    void placeAction(QAction *action);
    /// What column shows of an action row and of a heading row (display and tool-tip roles).
    static QVariant actionText(const QAction *action, int column);
    static QVariant headingText(const QString &groupName, int column);

    QList<QPair<QString, QList<QAction *>>> m_groups; // in the order first named
    QHash<int, QAction *> m_mouseBindings;            // Qt::MouseButton value -> action
    QHash<int, QAction *> m_tabletBindings;           // Qt::MouseButton value -> action
    QHash<QActionGroup *, VqActionGroupHistory *> m_histories; // each history is its group's child
    QPointer<QWidget> m_window;                   // the window whose actions answer anywhere in it
    QList<QPointer<QWidget>> m_boardWidgets;      // not owned
    bool m_ignoreCtrl = false;
};
