/*
 * Turns the two byte counts of a progress row into a style option and lets the application's style
 * draw it, so the bar needs no widget of its own.
 */
#include "gui/VqDownloadProgressDelegate.h"

#include <QApplication>
#include <QModelIndex>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <limits>

VqDownloadProgressDelegate::VqDownloadProgressDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

VqDownloadProgressDelegate::~VqDownloadProgressDelegate() = default;

void VqDownloadProgressDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (index.column() != 0)
        return;
    const QStyleOptionProgressBar bar = progressBarOption(option, index);
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
}

QStyleOptionProgressBar VqDownloadProgressDelegate::progressBarOption(const QStyleOptionViewItem &option,
                                                                      const QModelIndex &index)
{
    qint64 received = index.data(Qt::UserRole).toLongLong();
    qint64 total = index.data(Qt::UserRole + 1).toLongLong();
    // Both values have to fit into an int. 3 GiB of 6 GiB is halved twice, to 768 MiB of 1.5 GiB,
    // and the bar stays at one half.
    while (std::max(received, total) > std::numeric_limits<int>::max()) {
        received /= 2;
        total /= 2;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect;
    bar.minimum = 0;
    bar.maximum = int(total);
    bar.progress = int(received);
    return bar;
}
