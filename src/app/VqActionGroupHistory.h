#pragma once
#include <QObject>

class QAction;
class QActionGroup;
class QKeyEvent;

/// Hold-to-use for an exclusive action group (the stylus tools): tapping a
/// tool's shortcut selects the tool; holding the key selects it while held and
/// the final release triggers the previous tool again. A child of the group.
class VqActionGroupHistory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqActionGroupHistory)
public:
    /// Takes the group's checked action as current and follows its triggered().
    explicit VqActionGroupHistory(QActionGroup *group);

public Q_SLOTS:
    /// A different action becomes current; the former one becomes previous.
    void triggered(QAction *action);
    /// True when event's key (modifiers masked off with 0x1FFFFFF) is the first
    /// key of a group action's primary shortcut: an auto-repeated release marks
    /// the previous action for return (once), a real release triggers the
    /// marked action and clears the mark. False otherwise.
    bool keyReleased(QKeyEvent *event);

private:
    QActionGroup *m_group;              // the parent
    QAction *m_current = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_actionToRestore = nullptr;
};
