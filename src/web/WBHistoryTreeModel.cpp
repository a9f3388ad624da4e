/*
 * Groups a flat source model into days by remembering only the source row at which each day
 * starts. That list is built on demand by rowCount() and read through dayStartRow() and dayOf(),
 * on which the mapping in both directions rests. A change in the source either clears the list, so
 * that the next question rebuilds it, or shifts the starts in place. A removal takes two steps:
 * the slot that runs before it decides how to announce it and opens the announcement, and the slot
 * that runs after it corrects the list and closes it.
 */
#include "web/WBHistoryTreeModel.h"

#include "web/WBHistoryModel.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <utility>

WBHistoryTreeModel::WBHistoryTreeModel(QAbstractItemModel *sourceModel, QObject *parent)
    : QAbstractProxyModel(parent)
{
    setSourceModel(sourceModel);
}

void WBHistoryTreeModel::setSourceModel(QAbstractItemModel *newSourceModel)
{
    beginResetModel();
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(newSourceModel);
    if (newSourceModel) {
        connect(newSourceModel, &QAbstractItemModel::modelReset, this, &WBHistoryTreeModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::layoutChanged, this, &WBHistoryTreeModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::rowsInserted, this, &WBHistoryTreeModel::sourceRowsInserted);
        connect(newSourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &WBHistoryTreeModel::sourceRowsAboutToBeRemoved);
        connect(newSourceModel, &QAbstractItemModel::rowsRemoved, this, &WBHistoryTreeModel::sourceRowsRemoved);
    }
    // An empty list means not built, so the new source is not read until someone asks for rows.
    m_dayStarts.clear();
    endResetModel();
}

QVariant WBHistoryTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

QVariant WBHistoryTreeModel::data(const QModelIndex &index, int role) const
{
    // Visits are answered by the source through mapToSource(); only day rows, which have no source
    // row, are answered below.
    if (!index.isValid() || index.internalId() != 0)
        return QAbstractProxyModel::data(index, role);
    const QDate date = dateOf(dayStartRow(index.row()));
    if (role == WBHistoryModel::VisitDateRole && index.column() == 0)
        return date;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        if (date == QDate::currentDate())
            return tr("Earlier Today");
        // Day and month names in English, whatever the locale.
        return QLocale::c().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
    case 1:
        return tr("%1 items").arg(rowCount(index.sibling(index.row(), 0)));
    }
    return QVariant();
}

int WBHistoryTreeModel::columnCount(const QModelIndex &parent) const
{
    // A day maps to an invalid source index and so gets the source's top-level column count; a
    // visit maps to a valid one, for which a table source gives 0.
    return sourceModel() ? sourceModel()->columnCount(mapToSource(parent)) : 0;
}

int WBHistoryTreeModel::rowCount(const QModelIndex &parent) const
{
    // The invalid root index also has internal id 0 and passes; visits have a higher id and no
    // children.
    if (parent.internalId() != 0 || parent.column() > 0 || !sourceModel())
        return 0;
    if (!parent.isValid()) {
        // A day starts wherever the date differs from the row before: dates 5, 5, 4, 4, 4 give
        // starts 0 and 2. Rows of one date must therefore be adjacent in the source, or the date
        // would appear as two days.
        if (m_dayStarts.isEmpty()) {
            const int rows = sourceModel()->rowCount();
            QDate previous;
            for (int row = 0; row < rows; ++row) {
                const QDate date = dateOf(row);
                if (row == 0 || date != previous)
                    m_dayStarts.append(row);
                previous = date;
            }
        }
        return int(m_dayStarts.size());
    }
    // With starts 0 and 2 and five source rows, day 0 has 2 - 0 = 2 visits and the last day 5 - 2
    // = 3.
    return dayStartRow(parent.row() + 1) - dayStartRow(parent.row());
}

int WBHistoryTreeModel::dayStartRow(int day) const
{
    if (day <= 0)
        return 0;
    if (m_dayStarts.isEmpty())
        rowCount();
    if (day < m_dayStarts.size())
        return m_dayStarts.at(day);
    return sourceModel() ? sourceModel()->rowCount() : 0;
}

int WBHistoryTreeModel::dayOf(int sourceRow) const
{
    if (m_dayStarts.isEmpty())
        rowCount();
    // The day is the last one starting at or before the row: with starts 0, 3, 7, row 5 finds the
    // 7 at position 2, and 2 - 1 gives day 1. The max keeps an empty list at day 0.
    const auto after = std::upper_bound(m_dayStarts.cbegin(), m_dayStarts.cend(), sourceRow);
    return std::max(0, int(after - m_dayStarts.cbegin()) - 1);
}

QDate WBHistoryTreeModel::dateOf(int sourceRow) const
{
    return sourceModel()->index(sourceRow, 0).data(WBHistoryModel::VisitDateRole).toDate();
}

QModelIndex WBHistoryTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent) || parent.column() > 0
        || row >= rowCount(parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex WBHistoryTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return QModelIndex();
    return createIndex(int(index.internalId()) - 1, 0, quintptr(0));
}

bool WBHistoryTreeModel::hasChildren(const QModelIndex &parent) const
{
    // Only a visit has a valid parent, so the root and the days answer yes without counting rows.
    return !this->parent(parent).isValid();
}

Qt::ItemFlags WBHistoryTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QModelIndex WBHistoryTreeModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.internalId() == 0 || !sourceModel())
        return QModelIndex();
    const int day = int(proxyIndex.internalId()) - 1;
    return sourceModel()->index(dayStartRow(day) + proxyIndex.row(), proxyIndex.column());
}

QModelIndex WBHistoryTreeModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int day = dayOf(sourceIndex.row());
    return createIndex(sourceIndex.row() - dayStartRow(day), sourceIndex.column(), quintptr(day + 1));
}

bool WBHistoryTreeModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (row < 0 || count <= 0 || row + count > rowCount(parent))
        return false;
    if (parent.isValid())
        return sourceModel()->removeRows(dayStartRow(parent.row()) + row, count);
    // From the last day up, because each removal shifts the rows below it. The source's signals
    // update m_dayStarts during each call, so the starts of the days still to go stay right. If
    // the source refuses one, the days already removed stay removed.
    for (int day = row + count - 1; day >= row; --day) {
        if (!sourceModel()->removeRows(dayStartRow(day), rowCount(index(day, 0))))
            return false;
    }
    return true;
}

void WBHistoryTreeModel::sourceReset()
{
    beginResetModel();
    m_dayStarts.clear();
    endResetModel();
}

void WBHistoryTreeModel::sourceRowsInserted(const QModelIndex &, int start, int end)
{
    // Only a single row put at the very top is announced as an insertion; other insertions reset
    // the model.
    if (start != 0 || end != 0) {
        sourceReset();
        return;
    }
    // The source has the new row already: the day starts are worked out anew with it.
    m_dayStarts.clear();
    const QModelIndex added = mapFromSource(sourceModel()->index(0, 0));
    const QModelIndex day = added.parent();
    // A day holding only the new row did not exist before, so the day itself is what was inserted.
    if (rowCount(day) == 1) {
        beginInsertRows(QModelIndex(), 0, 0);
        endInsertRows();
    } else {
        beginInsertRows(day, added.row(), added.row());
        endInsertRows();
    }
}

void WBHistoryTreeModel::sourceRowsAboutToBeRemoved(const QModelIndex &, int start, int end)
{
    m_pendingRemoval = PendingRemoval::None;
    // With no list built there are no day rows to announce; the pending state stays None.
    if (m_dayStarts.isEmpty())
        return;
    const int firstDay = dayOf(start);
    const int lastDay = dayOf(end);
    const int firstDayStart = dayStartRow(firstDay);
    m_pendingDay = firstDay;
    // The range covers whole days when it begins at a day's start and ends just before another's:
    // with starts 0, 3, 7, rows 3 to 6 are exactly day 1.
    if (start == firstDayStart && end == dayStartRow(lastDay + 1) - 1) {
        m_pendingRemoval = PendingRemoval::Days;
        m_pendingDayCount = lastDay - firstDay + 1;
        beginRemoveRows(QModelIndex(), firstDay, lastDay);
    } else if (firstDay == lastDay) {
        m_pendingRemoval = PendingRemoval::Rows;
        beginRemoveRows(index(firstDay, 0), start - firstDayStart, end - firstDayStart);
    } else {
        // Parts of several days: no one removal says it.
        m_pendingRemoval = PendingRemoval::Reset;
        // Closed by endResetModel() in sourceRowsRemoved().
        beginResetModel();
    }
}

void WBHistoryTreeModel::sourceRowsRemoved(const QModelIndex &, int start, int end)
{
    const PendingRemoval pending = std::exchange(m_pendingRemoval, PendingRemoval::None);
    const int removed = end - start + 1;
    switch (pending) {
    case PendingRemoval::None:
        // Built while the source was part-way through the removal.
        if (!m_dayStarts.isEmpty())
            sourceReset();
        return;
    case PendingRemoval::Reset:
        m_dayStarts.clear();
        endResetModel();
        return;
    case PendingRemoval::Days:
        // Removing rows 3 to 6 from starts 0, 3, 7 drops the 3, and the 7 becomes 7 - 4 = 3.
        m_dayStarts.remove(m_pendingDay, m_pendingDayCount);
        for (int day = m_pendingDay; day < m_dayStarts.size(); ++day)
            m_dayStarts[day] -= removed;
        endRemoveRows();
        return;
    case PendingRemoval::Rows:
        // The day's own start stays even when its first visits go, since its remaining ones move
        // up into their place.
        for (int day = m_pendingDay + 1; day < m_dayStarts.size(); ++day)
            m_dayStarts[day] -= removed;
        endRemoveRows();
        return;
    }
}
