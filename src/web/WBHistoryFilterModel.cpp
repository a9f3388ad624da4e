/*
 * Folds a table of visits into a list that shows each URL text once. One lazy pass over the source
 * fills a row table and a URL hash, which hold the same visits and must change together; row
 * lookups run that pass first. A visit added at the source's top is patched in with row signals,
 * while a source reset or removal throws the index away. Proxy indexes carry the distance from the
 * source's end as internal id, so they still map to the same visit after such an addition.
 */
#include "web/WBHistoryFilterModel.h"

#include "web/WBHistoryModel.h"

WBHistoryFilterModel::WBHistoryFilterModel(QAbstractItemModel *sourceModel, QObject *parent)
    : QAbstractProxyModel(parent)
{
    setSourceModel(sourceModel);
}

void WBHistoryFilterModel::setSourceModel(QAbstractItemModel *newSourceModel)
{
    beginResetModel();
    if (QAbstractItemModel *old = sourceModel()) {
        disconnect(old, &QAbstractItemModel::modelReset, this, &WBHistoryFilterModel::sourceReset);
        disconnect(old, &QAbstractItemModel::dataChanged, this, &WBHistoryFilterModel::sourceDataChanged);
        disconnect(old, &QAbstractItemModel::rowsInserted, this, &WBHistoryFilterModel::sourceRowsInserted);
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &WBHistoryFilterModel::sourceRowsRemoved);
    }
    QAbstractProxyModel::setSourceModel(newSourceModel);
    if (newSourceModel) {
        m_indexBuilt = false;
        connect(newSourceModel, &QAbstractItemModel::modelReset, this, &WBHistoryFilterModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::dataChanged, this, &WBHistoryFilterModel::sourceDataChanged);
        connect(newSourceModel, &QAbstractItemModel::rowsInserted, this, &WBHistoryFilterModel::sourceRowsInserted);
        connect(newSourceModel, &QAbstractItemModel::rowsRemoved, this, &WBHistoryFilterModel::sourceRowsRemoved);
    }
    endResetModel();
}

bool WBHistoryFilterModel::containsUrl(const QString &url)
{
    buildIndexIfNeeded();
    return m_urlIndex.contains(url);
}

// The stored distance is turned back into a row: with 5 source rows, a distance of 2 means row 3.
// Since 0 is also the newest visit's row, a caller that must tell absence asks containsUrl()
// first.
int WBHistoryFilterModel::sourceRowOf(const QString &url)
{
    buildIndexIfNeeded();
    const auto found = m_urlIndex.constFind(url);
    return found == m_urlIndex.constEnd() ? 0 : sourceRows() - *found;
}

QModelIndex WBHistoryFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    buildIndexIfNeeded();
    if (!proxyIndex.isValid() || !sourceModel())
        return QModelIndex();
    return sourceModel()->index(sourceRows() - int(proxyIndex.internalId()), proxyIndex.column());
}

QModelIndex WBHistoryFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    buildIndexIfNeeded();
    if (!sourceIndex.isValid() || !m_urlIndex.contains(urlTextOf(sourceIndex.row())))
        return QModelIndex();
    const int fromEnd = sourceRows() - sourceIndex.row();
    // An older visit has a listed URL but a distance that is not in the table. For source URLs A,
    // B, A the table holds 3 and 2, so source row 2, at distance 1, has no proxy row.
    const int row = int(m_rowTable.indexOf(fromEnd));
    if (row < 0)
        return QModelIndex();
    return createIndex(row, sourceIndex.column(), quintptr(fromEnd));
}

QVariant WBHistoryFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

int WBHistoryFilterModel::rowCount(const QModelIndex &parent) const
{
    buildIndexIfNeeded();
    return parent.isValid() ? 0 : int(m_urlIndex.size());
}

int WBHistoryFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex WBHistoryFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    buildIndexIfNeeded();
    if (row < 0 || row >= rowCount(parent) || column < 0 || column >= columnCount(parent))
        return QModelIndex();
    return createIndex(row, column, quintptr(m_rowTable.at(row)));
}

QModelIndex WBHistoryFilterModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

bool WBHistoryFilterModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (row < 0 || count <= 0 || row + count > rowCount(parent) || parent.isValid())
        return false;
    const int last = row + count - 1;
    // Cut off during the removal, else sourceRowsRemoved() would start a model reset between
    // beginRemoveRows() and endRemoveRows().
    disconnect(sourceModel(), &QAbstractItemModel::rowsRemoved, this, &WBHistoryFilterModel::sourceRowsRemoved);
    beginRemoveRows(parent, row, last);
    const int oldCount = rowCount();
    const int firstSource = sourceRows() - m_rowTable.at(row);
    const int lastSource = sourceRows() - m_rowTable.at(last);
    sourceModel()->removeRows(firstSource, lastSource - firstSource + 1);
    // Dropped before endRemoveRows(), whose listeners may ask for the new row count and must get
    // it from a fresh index. The check below uses that count: with A, B, A, removing row 0 leaves
    // B, A, which is two rows instead of one, hence the reset.
    m_indexBuilt = false;
    endRemoveRows();
    connect(sourceModel(), &QAbstractItemModel::rowsRemoved, this, &WBHistoryFilterModel::sourceRowsRemoved);
    // An older visit of a removed URL outside the range now shows in its place.
    if (rowCount() != oldCount - count) {
        beginResetModel();
        endResetModel();
    }
    return true;
}

void WBHistoryFilterModel::sourceReset()
{
    beginResetModel();
    m_indexBuilt = false;
    endResetModel();
}

void WBHistoryFilterModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const QModelIndex first = mapFromSource(topLeft);
    const QModelIndex last = mapFromSource(bottomRight);
    // An older visit of a listed URL shows nowhere.
    if (first.isValid() && last.isValid())
        emit dataChanged(first, last);
}

void WBHistoryFilterModel::sourceRowsInserted(const QModelIndex &, int start, int)
{
    if (!m_indexBuilt)
        return;
    // The source has to add one visit at a time and at row 0: only start is read, and the hash and
    // the table get the same distance only when start is 0.
    const QString url = urlTextOf(start);
    const auto older = m_urlIndex.constFind(url);
    if (older != m_urlIndex.constEnd()) {
        // The URL's former row goes in a removal of its own before the new one is added at the
        // top, so row count and tables match at each signal.
        const int row = mapFromSource(sourceModel()->index(sourceRows() - *older, 0)).row();
        beginRemoveRows(QModelIndex(), row, row);
        m_rowTable.removeAt(row);
        m_urlIndex.remove(url);
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), 0, 0);
    m_urlIndex.insert(url, sourceRows() - start);
    m_rowTable.prepend(sourceRows());
    endInsertRows();
}

void WBHistoryFilterModel::sourceRowsRemoved(const QModelIndex &, int, int)
{
    sourceReset();
}

void WBHistoryFilterModel::buildIndexIfNeeded() const
{
    if (m_indexBuilt || !sourceModel())
        return;
    m_rowTable.clear();
    m_urlIndex.clear();
    const int rows = sourceRows();
    m_urlIndex.reserve(rows);
    // Runs from the newest visit down, so the first hit of a URL wins and later ones are skipped:
    // A, B, A, C gives the distances 4, 3 and 1.
    for (int i = 0; i < rows; ++i) {
        const QString url = urlTextOf(i);
        if (m_urlIndex.contains(url))
            continue;
        m_rowTable.append(rows - i);
        m_urlIndex.insert(url, rows - i);
    }
    m_indexBuilt = true;
}

int WBHistoryFilterModel::sourceRows() const
{
    return sourceModel() ? sourceModel()->rowCount() : 0;
}

QString WBHistoryFilterModel::urlTextOf(int sourceRow) const
{
    return sourceModel()->index(sourceRow, 0).data(WBHistoryModel::AddressTextRole).toString();
}
