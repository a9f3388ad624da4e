#include "library/VqFeaturesPathItemDelegate.h"

#include <QPainter>

VqFeaturesPathItemDelegate::VqFeaturesPathItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_arrow(QStringLiteral(":images/navig_arrow.png"))
{
}

VqFeaturesPathItemDelegate::~VqFeaturesPathItemDelegate() = default;

void VqFeaturesPathItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    Q_UNUSED(painter) Q_UNUSED(option) Q_UNUSED(index)
}

QString VqFeaturesPathItemDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(value) Q_UNUSED(locale)
    return QString();
}
