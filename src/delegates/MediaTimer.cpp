/*
 * Draws a short text as white seven-segment digits inside the item's rectangle. The text arrives
 * through display(), which fits it to the number of positions, and the rectangle through
 * setRect(). setRect() and setNumDigits() both end in updateGeometry(), which derives the digit
 * size, spacing and offsets. paint() then only reads the stored string and geometry, looking up
 * the segments of each character and the polygon of each segment.
 */
#include "delegates/MediaTimer.h"

#include "foundation/VqLog.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <vector>

namespace {
constexpr int maxDigits = 99;

// The segments each character lights.
std::vector<int> segmentsOf(QChar character)
{
    // A character outside this table lights nothing but still takes up its position, which is how
    // the padding blanks work.
    switch (character.unicode()) {
    case '0': return {0, 1, 2, 4, 5, 6};
    case '1': return {2, 5};
    case '2': return {0, 2, 3, 4, 6};
    case '3': return {0, 2, 3, 5, 6};
    case '4': return {1, 2, 3, 5};
    case '5': return {0, 1, 3, 5, 6};
    case '6': return {0, 1, 3, 4, 5, 6};
    case '7': return {0, 2, 5};
    case '8': return {0, 1, 2, 3, 4, 5, 6};
    case '9': return {0, 1, 2, 3, 5, 6};
    case ':': return {8, 9};
    default: return {};
    }
}

// Segment number's polygon for segment length L, relative to the digit's origin.
QPolygon segmentPolygon(int segment, int L)
{
    // The stroke thickness, in whole units: L = 10 gives 2. Below L = 5 it is 0, and the segments
    // collapse to lines that only the white pen makes visible.
    const int t = L / 5;
    const auto dot = [t](int x, int y) { return QPolygon({{x + t, y}, {x + t, y - t}, {x, y - t}, {x, y}}); };
    switch (segment) {
    case 0:
        return QPolygon({{L - 1, 0}, {L - t - 1, t}, {t, t}, {0, 0}});
    case 1:
        return QPolygon({{t, 1 + t}, {t, 1 + L - t / 2 - 2}, {0, 1 + L - 2}, {0, 1}});
    case 2:
        return QPolygon({{L - 1, 1 + L - 2}, {L - 1 - t, 1 + L - t / 2 - 2}, {L - 1 - t, 1 + t}, {L - 1, 1}});
    case 3: {
        QPolygon middle({{t, L - t / 2}, {L - t - 1, L - t / 2}, {L - 1, L}});
        // t / 2 rounds down, so an odd thickness needs one unit more below the centre line. With t
        // = 3 the bar runs from L - 1 to L + 2, again 3 high.
        if (t % 2 == 1)
            middle << QPoint(L - t - 3, L + t / 2 + 1) << QPoint(t + 2, L + t / 2 + 1);
        else
            middle << QPoint(L - t - 1, L + t / 2) << QPoint(t, L + t / 2);
        return middle << QPoint(0, L);
    }
    case 4:
        return QPolygon({{t, L + 1 + t / 2}, {t, L + 1 + L - t - 2}, {0, L + 1 + L - 2}, {0, L + 1}});
    case 5:
        return QPolygon({{L - 1, L + 1 + L - 2}, {L - 1 - t, L + 1 + L - t - 2}, {L - 1 - t, L + 1 + t / 2},
                         {L - 1, L + 1}});
    case 6:
        return QPolygon({{t, 2 * L - t}, {L - t - 1, 2 * L - t}, {L - 1, 2 * L}, {0, 2 * L}});
    case 7:
        return dot(L / 2, 2 * L);
    case 8:
        // The two dots of the colon, squares of side t whose top edges lie at L / 2 and 3 * L / 2,
        // the middles of the upper and lower half of a digit.
        return dot(L / 2 - t / 2 + 1, L / 2 + t);
    case 9:
        return dot(L / 2 - t / 2 + 1, 3 * L / 2 + t);
    default:
        return {};
    }
}
} // namespace

MediaTimer::MediaTimer(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setNumDigits(6);
}

MediaTimer::~MediaTimer() = default;

void MediaTimer::setNumDigits(int n)
{
    if (n > maxDigits) {
        qCWarning(lcDelegates, "QLCDNumber::setNumDigits: Max 99 digits allowed");
        n = maxDigits;
    }
    if (n < 0) {
        qCWarning(lcDelegates, "QLCDNumber::setNumDigits: Min 0 digits allowed");
        n = 0;
    }
    if (m_digitString.isNull()) {
        // The first call, made by the constructor, adds room for separators: 6 digits give 6 + 3 -
        // 1 = 8 positions, the length of hh:mm:ss. Later calls take n as the number of positions
        // itself.
        m_digitCount = n + n / 2 - 1;
        m_digitString = QString(m_digitCount, QLatin1Char(' '));
        if (m_digitCount > 0)
            m_digitString[m_digitCount - 1] = QLatin1Char('0');
    } else if (n != m_digitCount) {
        m_digitString = n > m_digitCount ? m_digitString.rightJustified(n, QLatin1Char(' '))
                                         : m_digitString.right(n);
        m_digitCount = n;
        update();
    }
    updateGeometry();
}

void MediaTimer::display(const QString &text)
{
    const QString shown = text.size() == m_digitCount ? text
                                                      : text.right(m_digitCount).rightJustified(m_digitCount);
    // Showing the same text again costs no repaint.
    if (shown == m_digitString)
        return;
    m_digitString = shown;
    update();
}

void MediaTimer::setRect(const QRectF &rect)
{
    // The base class's setRect() is not virtual, so a call through a QGraphicsRectItem pointer
    // would leave the digit geometry as it was.
    QGraphicsRectItem::setRect(rect);
    updateGeometry();
}

int MediaTimer::digitCount() const
{
    return m_digitCount;
}

QString MediaTimer::digitString() const
{
    return m_digitString;
}

int MediaTimer::segmentLength() const
{
    return m_segmentLength;
}

int MediaTimer::digitSpace() const
{
    return m_digitSpace;
}

int MediaTimer::xOffset() const
{
    return m_xOffset;
}

int MediaTimer::yOffset() const
{
    return m_yOffset;
}

void MediaTimer::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->setPen(QPen(Qt::white));
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    // Relies on m_digitString having one character for each position, which setNumDigits() and
    // display() maintain.
    for (int i = 0; i < m_digitCount; ++i)
        drawCharacter(painter, QPoint(m_digitSpace * i + m_xOffset, m_yOffset), m_digitString.at(i));
    painter->setBrush(Qt::NoBrush);
}

void MediaTimer::updateGeometry()
{
    const qreal w = rect().width();
    const qreal h = rect().height();
    // Only the height sets the digit size; the width merely centres the row. For a 80 x 24
    // rectangle and 8 positions, unit is 10, the segment length 6, the spacing 7, the x offset
    // int((80 - 56 + 1) / 2) = 12 and the y offset 4.
    const int unit = int(h * 5 / 12);
    m_segmentLength = 2 * unit / 3;
    m_digitSpace = 6 * m_segmentLength / 5;
    // The last digit has no gap after it, so one gap of a fifth of a segment is added back before
    // centring.
    m_xOffset = int((w - m_digitCount * m_digitSpace + m_segmentLength / 5) / 2);
    m_yOffset = int(h - 2 * unit);
}

void MediaTimer::drawCharacter(QPainter *painter, const QPoint &origin, QChar character) const
{
    for (int segment : segmentsOf(character))
        painter->drawPolygon(segmentPolygon(segment, m_segmentLength).translated(origin), Qt::OddEvenFill);
}
