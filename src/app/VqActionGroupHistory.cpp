#include "VqActionGroupHistory.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>

VqActionGroupHistory::VqActionGroupHistory(QActionGroup *group)
    : QObject(group)
    , m_group(group)
{
    // to be implemented
}

void VqActionGroupHistory::triggered(QAction *action)
{
    Q_UNUSED(action) // to be implemented
}

bool VqActionGroupHistory::keyReleased(QKeyEvent *event)
{
    Q_UNUSED(event) // to be implemented
    return false;
}
