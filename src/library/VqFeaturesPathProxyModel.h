#pragma once
#include <QModelIndex>
#include <QSortFilterProxyModel>
#include <QString>

/// The path bar: the folders from the root down to the current folder.
class VqFeaturesPathProxyModel final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesPathProxyModel)
public:
    explicit VqFeaturesPathProxyModel(QObject *parent);
    ~VqFeaturesPathProxyModel() override;

    /// The full virtual path of the current folder.
    void setPath(const QString &path) { m_path = path; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_path;
};
