/*
 * Paints one folder of the path bar from the element under role 257. paint() does not call the
 * base class, so what appears in a cell is the arrow and the thumbnail drawn here.
 */
#include "library/VqFeaturesPathItemDelegate.h"

#include "library/VqFeature.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

VqFeaturesPathItemDelegate::VqFeaturesPathItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_arrow(QStringLiteral(":images/navig_arrow.png"))
{
}

VqFeaturesPathItemDelegate::~VqFeaturesPathItemDelegate() = default;

void VqFeaturesPathItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const VqFeature element = index.data(Qt::UserRole + 1).value<VqFeature>();
    const QRect r = option.rect;
    // The root is the first of the path and has no arrow before it.
    if (!element.fullPath().isEmpty())
        painter->drawPixmap(r.left() - 10, r.center().y() - 5, m_arrow);
    // The arrow lies in the gap before the cell and the icon inside it: for a cell starting at x
    // 50, they start at 40 and 55.
    painter->drawImage(QPoint(r.left() + 5, r.center().y() - 5),
                       element.thumbnail().scaledToHeight(30, Qt::SmoothTransformation));
}

QString VqFeaturesPathItemDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(value) Q_UNUSED(locale)
    return QString();
}
