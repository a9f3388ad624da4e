#pragma once
#include <QLocale>
#include <QModelIndex>
#include <QPixmap>
#include <QString>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QVariant>

class QPainter;

/// Draws the path bar: each folder's icon, after an arrow but the first. No text.
class VqFeaturesPathItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesPathItemDelegate)
public:
    explicit VqFeaturesPathItemDelegate(QObject *parent);
    ~VqFeaturesPathItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    QPixmap m_arrow;
};
