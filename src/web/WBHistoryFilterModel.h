#pragma once
#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QString>

/// The history table with one row per URL text: the newest visit of each,
/// newest first. Rows are kept by their distance from the source's end, which
/// a visit added at the source's top leaves unchanged.
class WBHistoryFilterModel final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryFilterModel)
public:
    explicit WBHistoryFilterModel(QAbstractItemModel *sourceModel, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    bool containsUrl(const QString &url);
    /// The source row of the newest visit of url; 0 when it is absent.
    int sourceRowOf(const QString &url);

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    /// Removes from the source every visit from the first row's to the last row's.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private Q_SLOTS:
    void sourceReset();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void sourceRowsInserted(const QModelIndex &parent, int start, int end);
    void sourceRowsRemoved(const QModelIndex &parent, int start, int end);

private:
    void buildIndexIfNeeded() const;
    int sourceRows() const;
    QString urlTextOf(int sourceRow) const;

    // Built on first read after a reset.
    mutable QList<int> m_rowTable;          // per row, its source row as (source rows - source row)
    mutable QHash<QString, int> m_urlIndex; // per URL text, its newest source row, stored alike
    mutable bool m_indexBuilt = false;
};
