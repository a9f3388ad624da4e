/*
 * Presents the manager's list of visits as a flat table without keeping a copy: the row count and
 * the cells are read from the manager at the time of the call. The manager's signals are turned
 * into model signals, so that views and proxies hear of changes. Removal runs the other way:
 * removeRows() edits a copy of the list and hands it back to the manager.
 */
#include "web/WBHistoryModel.h"

#include "web/WBHistoryManager.h"

#include <QFileInfo>
#include <QList>
#include <QUrl>

WBHistoryModel::WBHistoryModel(WBHistoryManager *history, QObject *parent)
    : QAbstractTableModel(parent)
    , m_history(history)
{
    connect(m_history, &WBHistoryManager::historyReset, this, &WBHistoryModel::historyReset);
    // A removal reported by the manager becomes a full reset, not a removal of rows.
    connect(m_history, &WBHistoryManager::entryRemoved, this, &WBHistoryModel::historyReset);
    connect(m_history, &WBHistoryManager::entryAdded, this, &WBHistoryModel::entryAdded);
    connect(m_history, &WBHistoryManager::entryUpdated, this, &WBHistoryModel::entryUpdated);
}

void WBHistoryModel::historyReset()
{
    beginResetModel();
    endResetModel();
}

void WBHistoryModel::entryAdded()
{
    beginInsertRows(QModelIndex(), 0, 0);
    endInsertRows();
}

void WBHistoryModel::entryUpdated(int offset)
{
    const QModelIndex changed = index(offset, 0);
    emit dataChanged(changed, changed);
}

QVariant WBHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return tr("Title");
        case 1:
            return tr("Address");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant WBHistoryModel::data(const QModelIndex &index, int role) const
{
    const QList<WBHistoryItem> entries = m_history->entries();
    // An invalid index has row -1 and so ends here too.
    if (index.row() < 0 || index.row() >= entries.size())
        return QVariant();
    const WBHistoryItem &item = entries.at(index.row());
    switch (role) {
    case VisitDateRole:
        return item.visitedAt.date();
    case VisitDateTimeRole:
        return item.visitedAt;
    case AddressRole:
        return QUrl(item.url, QUrl::TolerantMode);
    case AddressTextRole:
        return item.url;
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 1)
            return item.url;
        if (index.column() == 0) {
            if (!item.title.isEmpty())
                return item.title;
            // A path /docs/guide.html gives guide.html; a path ending in a slash has no file name,
            // so the whole address stands in.
            const QString page = QFileInfo(QUrl(item.url, QUrl::TolerantMode).path(QUrl::FullyDecoded)).fileName();
            return page.isEmpty() ? item.url : page;
        }
        break;
    }
    return QVariant();
}

int WBHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

int WBHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_history->entries().size());
}

bool WBHistoryModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    const int last = row + count - 1;
    // Views must hear of the removal while the old rows can still be read, so this comes before
    // replaceEntries().
    beginRemoveRows(parent, row, last);
    QList<WBHistoryItem> entries = m_history->entries();
    // The end of erase() is exclusive: row 2 and count 3 give last 4, and entries 2 to 4 go.
    entries.erase(entries.begin() + row, entries.begin() + last + 1);
    // The rows are announced here; the history's reset would announce them again.
    disconnect(m_history, &WBHistoryManager::historyReset, this, &WBHistoryModel::historyReset);
    m_history->replaceEntries(entries, false);
    connect(m_history, &WBHistoryManager::historyReset, this, &WBHistoryModel::historyReset);
    endRemoveRows();
    return true;
}
