/*
 * Follows which action of a group is in use and brings the former one back after a held key. A
 * trigger shifts m_current into m_previous, an auto-repeated release copies m_previous into
 * m_actionToRestore, and the real release triggers that action.
 */
#include "app/VqActionGroupHistory.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>

VqActionGroupHistory::VqActionGroupHistory(QActionGroup *group)
    : QObject(group)
    , m_group(group)
    , m_current(group->checkedAction())
{
    connect(group, &QActionGroup::triggered, this, &VqActionGroupHistory::triggered);
}

void VqActionGroupHistory::triggered(QAction *action)
{
    // A held key can trigger the current action repeatedly; without this test m_previous would
    // become that same action.
    if (action == m_current)
        return;
    m_previous = m_current;
    m_current = action;
}

bool VqActionGroupHistory::keyReleased(QKeyEvent *event)
{
    const int key = event->key() & ~int(Qt::KeyboardModifierMask);
    const QList<QAction *> actions = m_group->actions();
    for (QAction *action : actions) {
        const QKeySequence shortcut = action->shortcut();
        if (shortcut.isEmpty() || shortcut[0].key() != key)
            continue;
        // While a key is held, the system repeats press and release pairs
        // marked as auto-repeated; only the last release is real.
        if (event->isAutoRepeat()) {
            if (!m_actionToRestore)
                m_actionToRestore = m_previous;
        } else if (m_actionToRestore) {
            QAction *toRestore = m_actionToRestore;
            // Cleared first, because trigger() re-enters triggered() through the group's signal.
            m_actionToRestore = nullptr;
            toRestore->trigger();
        }
        return true;
    }
    return false;
}
