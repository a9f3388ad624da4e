#pragma once
#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

/// The ticks and numbers of the axes, in the axes' item coordinates: a tick at
/// every unit along both axes, numbered by unit count (upwards positive on the
/// vertical axis). Where the unit leaves no room for "-00" only ±1 and the
/// multiples of 5 are numbered; a number that would leave the bounds is left
/// out; the origin has none. A unit of 0 or less gives no ticks.
class VqAxesScale final
{
public:
    struct Number
    {
        QString text;
        QRectF rect; ///< where the text is drawn, vertically centred
    };

    /// bounds: the ends of the axes; unit in item units; font: the numbers' font.
    VqAxesScale(const QRectF &bounds, qreal unit, const QFont &font, bool showNumbers);

    const QList<QLineF> &ticks() const { return m_ticks; }
    const QList<Number> &numbers() const { return m_numbers; }

private:
    bool isNumbered(int index) const;
    void addHorizontalScale();
    void addVerticalScale();
    /// The text's advance and tight height in the numbers' font.
    QSizeF textSize(const QString &text) const;

    QRectF m_bounds;
    qreal m_unit;
    QFont m_font;
    bool m_showNumbers;
    bool m_numberEveryTick = false;
    QList<QLineF> m_ticks;
    QList<Number> m_numbers;
};
