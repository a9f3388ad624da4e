/*
 * Works out where the ticks and numbers of a pair of axes go, once, in the constructor; the
 * painting code then only reads the two finished lists. Both directions run the same loop over
 * whole unit counts, from the negative end through the origin to the positive end, and share the
 * rule for which counts get a number.
 */
#include "tools/VqAxesScale.h"

#include <QFontMetricsF>
#include <QSizeF>

#include <cstdlib>

namespace {

constexpr qreal tickHalfLength = 5;
constexpr qreal endMargin = 5;       // the ends of an axis carry no tick
constexpr qreal numberGap = 10;      // between the vertical axis and its numbers

} // namespace

VqAxesScale::VqAxesScale(const QRectF &bounds, qreal unit, const QFont &font, bool showNumbers)
    : m_bounds(bounds)
    , m_unit(unit)
    , m_font(font)
    , m_showNumbers(showNumbers)
{
    // Written as a negation so that NaN is refused too; the loops below divide by the unit.
    if (!(m_unit > 0))
        return;
    // With a unit of 40, every tick is numbered if "-00" is at most 35 wide.
    m_numberEveryTick = m_unit - endMargin >= QFontMetricsF(m_font).boundingRect(QStringLiteral("-00")).width();
    addHorizontalScale();
    addVerticalScale();
}

bool VqAxesScale::isNumbered(int index) const
{
    if (!m_showNumbers || index == 0)
        return false;
    return m_numberEveryTick || std::abs(index) == 1 || index % 5 == 0;
}

QSizeF VqAxesScale::textSize(const QString &text) const
{
    const QFontMetricsF metrics(m_font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).height());
}

void VqAxesScale::addHorizontalScale()
{
    // The cast cuts towards zero, so both ends round inwards: bounds of -200 to 200 with a unit of
    // 30 give -195 / 30 = -6.5, hence -6, up to 6.
    const int first = int((m_bounds.left() + endMargin) / m_unit);
    const int last = int((m_bounds.right() - endMargin) / m_unit);
    for (int i = first; i <= last; ++i) {
        const qreal x = i * m_unit;
        m_ticks.append(QLineF(x, tickHalfLength, x, -tickHalfLength));
        if (!isNumbered(i))
            continue;
        const QString text = QString::number(i);
        const QSizeF size = textSize(text);
        if (m_bounds.right() <= x + size.width() / 2)
            continue;
        // Just below the axis.
        const QRectF rect(x - size.width() / 2, size.height() - endMargin, size.width(), size.height());
        if (m_bounds.contains(rect))
            m_numbers.append({text, rect});
    }
}

void VqAxesScale::addVerticalScale()
{
    // Counts grow upwards while y grows downwards, so the bottom end gives the first, negative
    // count: a bottom of 200 and a unit of 30 start at -6, drawn at y = 180.
    const int first = int((endMargin - m_bounds.bottom()) / m_unit);
    const int last = int((-m_bounds.top() - endMargin) / m_unit);
    for (int j = first; j <= last; ++j) {
        const qreal y = -j * m_unit;
        m_ticks.append(QLineF(tickHalfLength, y, -tickHalfLength, y));
        if (!isNumbered(j))
            continue;
        const QString text = QString::number(j);
        const QSizeF size = textSize(text);
        // Left of the axis, centred on the tick.
        const QRectF rect(-size.width() - numberGap, y - size.height() / 2, size.width(), size.height());
        if (m_bounds.contains(rect))
            m_numbers.append({text, rect});
    }
}
