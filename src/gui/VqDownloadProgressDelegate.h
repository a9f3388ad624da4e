#pragma once
#include <QItemDelegate>
#include <QStyleOptionProgressBar>

class QModelIndex;
class QObject;
class QPainter;
class QStyleOptionViewItem;

/// Paints a download's progress row: a progress bar in column 0 from the
/// received size (Qt::UserRole) and the total size (Qt::UserRole + 1), both
/// in bytes; nothing in other columns.
class VqDownloadProgressDelegate final : public QItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadProgressDelegate)
public:
    explicit VqDownloadProgressDelegate(QObject *parent = nullptr);
    ~VqDownloadProgressDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// The bar of index in option's rectangle. The bar counts in int, so sizes
    /// of 2 GiB and more are scaled down together, keeping their fraction.
    static QStyleOptionProgressBar progressBarOption(const QStyleOptionViewItem &option, const QModelIndex &index);
};
