/*
 * Turns an element's name into the label the list paints; the package extensions go first, so that
 * eliding measures what is really shown.
 */
#include "library/VqFeaturesItemDelegate.h"

#include <QFontMetrics>
#include <QListView>
#include <QSize>

VqFeaturesItemDelegate::VqFeaturesItemDelegate(QObject *parent, QListView *view)
    : QStyledItemDelegate(parent)
    , m_view(view)
{
}

VqFeaturesItemDelegate::~VqFeaturesItemDelegate() = default;

QString VqFeaturesItemDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    QString text = value.toString();
    text.remove(QStringLiteral(".wgt"));
    text.remove(QStringLiteral(".wgs"));
    text.remove(QStringLiteral(".swf"));
    // Without a view there is no width to elide to.
    if (!m_view)
        return text;
    return m_view->fontMetrics().elidedText(text, Qt::ElideRight, m_view->gridSize().width());
}
