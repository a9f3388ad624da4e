#pragma once
#include <QAbstractProxyModel>
#include <QDate>
#include <QList>

/// The history grouped by day: a top level of days, newest first, each with
/// the source's rows of that day as children. A day row's internal id is 0, a
/// child's is its day's row + 1.
class WBHistoryTreeModel final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryTreeModel)
public:
    explicit WBHistoryTreeModel(QAbstractItemModel *sourceModel, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    int columnCount(const QModelIndex &parent) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// Under a day, removes those visits; at the top, removes whole days.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private Q_SLOTS:
    void sourceReset();
    void sourceRowsInserted(const QModelIndex &parent, int start, int end);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    void sourceRowsRemoved(const QModelIndex &parent, int start, int end);

private:
    /// The first source row of day; the source's row count past the last day.
    int dayStartRow(int day) const;
    /// The day holding sourceRow.
    int dayOf(int sourceRow) const;
    QDate dateOf(int sourceRow) const;

    enum class PendingRemoval { None, Rows, Days, Reset };

    mutable QList<int> m_dayStarts; // first source row of each day, ascending; empty: not built
    PendingRemoval m_pendingRemoval = PendingRemoval::None;
    int m_pendingDay = 0;           // the first day the pending removal touches
    int m_pendingDayCount = 0;      // the whole days it takes
};
