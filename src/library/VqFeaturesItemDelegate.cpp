#include "library/VqFeaturesItemDelegate.h"

#include <QListView>

VqFeaturesItemDelegate::VqFeaturesItemDelegate(QObject *parent, QListView *view)
    : QStyledItemDelegate(parent)
    , m_view(view)
{
}

VqFeaturesItemDelegate::~VqFeaturesItemDelegate() = default;

QString VqFeaturesItemDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    return QStyledItemDelegate::displayText(value, locale);
}
