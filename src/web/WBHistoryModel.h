#pragma once
#include <QAbstractTableModel>

class WBHistoryManager;

/// The history as a table: one row per visit, newest first; column 0 the
/// title (the URL's file name while it has none), column 1 the address.
class WBHistoryModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryModel)
public:
    /// The roles every history model gives; they ignore the column.
    enum Roles {
        VisitDateRole = Qt::UserRole + 1, ///< QDate
        VisitDateTimeRole,                ///< QDateTime
        AddressRole,                      ///< QUrl
        AddressTextRole                   ///< QString
    };

    /// history is not owned.
    explicit WBHistoryModel(WBHistoryManager *history, QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// Takes the rows out of the history, which is then written anew.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

public Q_SLOTS:
    void historyReset();
    /// The history has put one entry at row 0.
    void entryAdded();
    void entryUpdated(int offset);

private:
    WBHistoryManager *m_history; // not owned
};
