#include "VqShortcutManager.h"

#include "VqActionGroupHistory.h"
#include "VqMainWindow.h"

#include "VqPlatformUtils.h"
#include "VqSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTabletEvent>

VqShortcutManager *VqShortcutManager::instance()
{
    static VqShortcutManager *manager = new VqShortcutManager; // lives until the process ends
    return manager;
}

VqShortcutManager::VqShortcutManager(QObject *parent)
    : QAbstractTableModel(parent)
{
    // to be implemented
}

void VqShortcutManager::addMainActions(VqMainWindow *mainWindow)
{
    Q_UNUSED(mainWindow) // to be implemented
}

void VqShortcutManager::addActions(const QString &groupName, const QList<QAction *> &actions, QWidget *window)
{
    Q_UNUSED(groupName) Q_UNUSED(actions) Q_UNUSED(window) // to be implemented
}

void VqShortcutManager::addActionGroup(QActionGroup *group)
{
    Q_UNUSED(group) // to be implemented
}

void VqShortcutManager::removeActionGroup(QActionGroup *group)
{
    Q_UNUSED(group) // to be implemented
}

bool VqShortcutManager::handleKeyReleaseEvent(QKeyEvent *event)
{
    Q_UNUSED(event) // to be implemented
    return false;
}

bool VqShortcutManager::handleMouseButton(QMouseEvent *event)
{
    Q_UNUSED(event) // to be implemented
    return false;
}

bool VqShortcutManager::handleTabletButton(QTabletEvent *event)
{
    Q_UNUSED(event) // to be implemented
    return false;
}

bool VqShortcutManager::resetToDefault(const QModelIndex &index)
{
    Q_UNUSED(index) // to be implemented
    return false;
}

bool VqShortcutManager::isUnique(const QModelIndex &index, const QVariant &value) const
{
    Q_UNUSED(index) Q_UNUSED(value) // to be implemented
    return true;
}

bool VqShortcutManager::hasCtrlConflicts(const QKeySequence &sequence) const
{
    Q_UNUSED(sequence) // to be implemented
    return false;
}

QString VqShortcutManager::buttonName(int button)
{
    Q_UNUSED(button) // to be implemented
    return QString();
}

int VqShortcutManager::buttonIndex(const QString &name)
{
    Q_UNUSED(name) // to be implemented
    return 0;
}

int VqShortcutManager::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent) // to be implemented
    return 0;
}

int VqShortcutManager::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return ColumnCount;
}

QVariant VqShortcutManager::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index) Q_UNUSED(role) // to be implemented
    return QVariant();
}

bool VqShortcutManager::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_UNUSED(index) Q_UNUSED(value) Q_UNUSED(role) // to be implemented
    return false;
}

QVariant VqShortcutManager::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section) Q_UNUSED(orientation) Q_UNUSED(role) // to be implemented
    return QVariant();
}

void VqShortcutManager::ignoreCtrl(bool ignore)
{
    Q_UNUSED(ignore) // to be implemented
}

QAction *VqShortcutManager::actionForRow(int row, QString *groupName) const
{
    Q_UNUSED(row) Q_UNUSED(groupName) // to be implemented
    return nullptr;
}

void VqShortcutManager::saveAction(QAction *action)
{
    Q_UNUSED(action) // to be implemented
}

void VqShortcutManager::bindButton(QHash<int, QAction *> &bindings, const char *property, QAction *action,
                                   int button)
{
    Q_UNUSED(bindings) Q_UNUSED(property) Q_UNUSED(action) Q_UNUSED(button) // to be implemented
}
