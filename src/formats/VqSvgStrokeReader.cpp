/*
 * Builds polygon items from stroke elements: a "line" or "polygon" gives one item, a "polyline"
 * one per segment. Colours take the same path in all three: readPaint() settles the brush colour
 * and its opacity, then pageColor() gives the two page colours that same opacity. Lines and
 * polygons get the common attributes before their colours, while polylines ask m_itemReader only
 * for a z value. Nothing is remembered between calls, so what the enclosing group supplies must
 * come in with each Defaults.
 */
#include "formats/VqSvgStrokeReader.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgItemReader.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPolygonItem.h"

#include "foundation/VqLog.h"

#include <QLineF>
#include <QStringTokenizer>
#include <QVarLengthArray>

namespace {
using Space = VqSvgAttributeSource::Space;

// A piece of a points text has two parts, or four when written with decimal commas.
constexpr int maxPointParts = 4;

// "12" and "5" of a pair written with decimal commas give 12.5.
QString decimalOf(QStringView whole, QStringView fraction)
{
    QString number = whole.toString();
    number += QLatin1Char('.');
    number += fraction;
    return number;
}

void warnBadPoints(QStringView value)
{
    qCWarning(lcFormats).noquote() << QStringLiteral("cannot make sense of 'points' value ") + value.toString();
}
} // namespace

VqSvgStrokeReader::VqSvgStrokeReader(const VqSvgAttributeSource &attributes, const VqSvgItemReader &itemReader)
    : m_attributes(attributes)
    , m_itemReader(itemReader)
{
}

std::unique_ptr<VqGraphicsPolygonItem> VqSvgStrokeReader::readLineElement(const Defaults &defaults) const
{
    const QStringView x1 = m_attributes.value(Space::None, QLatin1String("x1"));
    const QStringView y1 = m_attributes.value(Space::None, QLatin1String("y1"));
    const QStringView x2 = m_attributes.value(Space::None, QLatin1String("x2"));
    const QStringView y2 = m_attributes.value(Space::None, QLatin1String("y2"));
    // An attribute that is present but empty counts as missing too; text that is no number passes
    // this check and reads 0.
    if (x1.isEmpty() || y1.isEmpty() || x2.isEmpty() || y2.isEmpty()) {
        qCWarning(lcFormats).noquote() << QStringLiteral("cannot make sense of 'line' value");
        return nullptr;
    }
    const QLineF line(real(x1), real(y1), real(x2), real(y2));
    auto item = std::make_unique<VqGraphicsPolygonItem>(line, strokeWidth());
    m_itemReader.applyItemAttributes(item.get());
    // A line is drawn by its stroke, so its colour comes from the stroke attributes, where a
    // polygon uses its fill.
    applyColors(item.get(), QLatin1String("stroke"), QLatin1String("stroke-opacity"), defaults);
    return item;
}

std::unique_ptr<VqGraphicsPolygonItem> VqSvgStrokeReader::readPolygonElement(const Defaults &defaults) const
{
    auto item = std::make_unique<VqGraphicsPolygonItem>();
    m_itemReader.applyItemAttributes(item.get());

    const QStringView points = m_attributes.value(Space::None, QLatin1String("points"));
    // The item is still returned, without points but with its attributes and colours;
    // readLineElement() returns null in the like case.
    if (points.isEmpty())
        warnBadPoints(points);
    else
        item->setPolygon(QPolygonF(pointsFromText(points)));

    applyColors(item.get(), QLatin1String("fill"), QLatin1String("fill-opacity"), defaults);
    const bool oddEven = m_attributes.value(Space::None, QLatin1String("fill-rule")) == QLatin1String("evenodd");
    // Any value but "evenodd" means winding, including a missing attribute and the "winding" that
    // VqSvgStrokeWriter writes.
    item->setFillRule(oddEven ? Qt::OddEvenFill : Qt::WindingFill);
    return item;
}

std::vector<std::unique_ptr<VqGraphicsPolygonItem>> VqSvgStrokeReader::readPolylineElement(const Defaults &defaults) const
{
    const qreal width = strokeWidth();
    const Paint paint = readPaint(QLatin1String("stroke"), QLatin1String("stroke-opacity"), defaults.color);
    // The element's own z value wins; otherwise the pieces share the group's, so that they stay on
    // one level.
    const qreal z = m_itemReader.readItemZValue().value_or(defaults.groupZValue);
    // The final true replaces an invalid group colour, as found outside a "g", by white here and
    // by black below. applyColors() passes false, so lines and polygons hand an invalid default
    // on.
    const QColor onDark =
        pageColor(QLatin1String("fill-on-dark-background"), defaults.fillOnDark, Qt::white, paint.opacity, true);
    const QColor onLight =
        pageColor(QLatin1String("fill-on-light-background"), defaults.fillOnLight, Qt::black, paint.opacity, true);

    const QStringView pointsText = m_attributes.value(Space::None, QLatin1String("points"));
    if (pointsText.isEmpty()) {
        warnBadPoints(pointsText);
        return {};
    }
    const QList<QPointF> points = pointsFromText(pointsText);
    std::vector<std::unique_ptr<VqGraphicsPolygonItem>> pieces;
    // When every piece of the text was skipped there are no points; without the lower bound, -1
    // would turn into a huge unsigned size and reserve() would throw.
    pieces.reserve(qMax<qsizetype>(points.size() - 1, 0));
    // Starts at 1 because each piece joins a point to the one before it: three points give two
    // pieces, a single point gives none.
    for (qsizetype i = 1; i < points.size(); ++i) {
        auto piece = std::make_unique<VqGraphicsPolygonItem>(QLineF(points.at(i - 1), points.at(i)), width);
        piece->setColor(paint.color);
        VqGraphicsItem::assignZValue(piece.get(), z);
        piece->setColorOnDarkBackground(onDark);
        piece->setColorOnLightBackground(onLight);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

QList<QPointF> VqSvgStrokeReader::pointsFromText(QStringView text)
{
    QList<QPointF> points;
    for (const QStringView piece : qTokenize(text, u' ', Qt::SkipEmptyParts)) {
        // One slot more than the longest valid form: a fifth part is stored only to show that the
        // piece has too many, and the array never has to leave its inline storage.
        QVarLengthArray<QStringView, maxPointParts + 1> parts;
        for (const QStringView part : qTokenize(piece, u',', Qt::SkipEmptyParts)) {
            parts.append(part);
            if (parts.size() > maxPointParts)
                break;
        }
        if (parts.size() == 2) {
            points.append(QPointF(real(parts[0]), real(parts[1])));
        } else if (parts.size() == maxPointParts) {
            // Decimal commas split each number in two: "12,5,7,25" gives the parts 12, 5, 7 and 25
            // and so the point (12.5, 7.25).
            points.append(QPointF(real(decimalOf(parts[0], parts[1])), real(decimalOf(parts[2], parts[3]))));
        } else {
            // Reached with one, three or more than four parts. "1,2,3" is skipped because it does
            // not show which number the extra part belongs to; the points around it are then
            // joined directly.
            qCWarning(lcFormats).noquote() << QStringLiteral("cannot make sense of a 'point' value ")
                                                  + piece.toString();
        }
    }
    return points;
}

qreal VqSvgStrokeReader::real(QStringView text)
{
    return VqPageFileNumbers::toReal(text);
}

qreal VqSvgStrokeReader::strokeWidth() const
{
    const std::optional<QStringView> width = m_attributes.find(Space::None, QLatin1String("stroke-width"));
    return width ? real(*width) : 1;
}

VqSvgStrokeReader::Paint VqSvgStrokeReader::readPaint(QLatin1String colorName, QLatin1String opacityName,
                                                      const QColor &defaultColor) const
{
    // Without an opacity attribute, opacity stays 1 for the page colours while the brush colour
    // keeps whatever alpha its text or the default had.
    Paint paint{defaultColor, 1};
    if (const std::optional<QStringView> color = m_attributes.find(Space::None, colorName))
        paint.color = QColor::fromString(*color);
    if (const std::optional<QStringView> opacity = m_attributes.find(Space::None, opacityName)) {
        // QColor warns about an alpha outside 0 to 1; a file may hold anything.
        paint.opacity = qBound<qreal>(0, real(*opacity), 1);
        // Overrides an alpha contained in the colour text, so the opacity attribute has the last
        // word.
        paint.color.setAlphaF(paint.opacity);
    }
    return paint;
}

void VqSvgStrokeReader::applyColors(VqGraphicsPolygonItem *item, QLatin1String colorName,
                                    QLatin1String opacityName, const Defaults &defaults) const
{
    const Paint paint = readPaint(colorName, opacityName, defaults.color);
    item->setColor(paint.color);
    item->setColorOnDarkBackground(
        pageColor(QLatin1String("fill-on-dark-background"), defaults.fillOnDark, Qt::white, paint.opacity, false));
    item->setColorOnLightBackground(
        pageColor(QLatin1String("fill-on-light-background"), defaults.fillOnLight, Qt::black, paint.opacity, false));
}

QColor VqSvgStrokeReader::pageColor(QLatin1String name, const QColor &defaultColor, const QColor &unparsable,
                                    qreal opacity, bool replaceInvalidDefault) const
{
    QColor color = defaultColor;
    // Looked up in the program's own attribute space, unlike the stroke and fill attributes, which
    // have no namespace.
    if (const std::optional<QStringView> text = m_attributes.find(Space::Own, name)) {
        color = QColor::fromString(*text);
        if (!color.isValid())
            color = unparsable;
    } else if (replaceInvalidDefault && !color.isValid()) {
        color = unparsable;
    }
    // Replaces any alpha the text or default had: with opacity 0.4 both page colours get alpha
    // 0.4, whatever the file says in the colour itself.
    color.setAlphaF(opacity);
    return color;
}
