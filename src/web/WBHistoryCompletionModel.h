/*
 * Declares a flat, single-column proxy whose row numbers equal the source's, so an index needs no
 * lookup table or internal pointer.
 */
#pragma once
#include <QAbstractProxyModel>

/// One column of URL texts, one per source row, for completing addresses.
class WBHistoryCompletionModel final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryCompletionModel)
public:
    explicit WBHistoryCompletionModel(QObject *parent = nullptr);

    // A null source is accepted and empties the model.
    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index = QModelIndex()) const override;

private Q_SLOTS:
    // Runs after the source's rows have changed; the reset invalidates persistent indexes, so
    // callers must not keep any across it.
    void sourceReset();
};
