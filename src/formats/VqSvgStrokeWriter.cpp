/*
 * Writes strokes as "polygon", "line" or "polyline" elements in the form VqSvgStrokeReader reads
 * back. Colours go out by name, without alpha, and the alpha follows in an opacity attribute that
 * the reader applies to the brush and both page colours. When groupHoldsAttributes is true, the z
 * value and page colours are left out, so the enclosing group must carry them. Each method writes
 * a complete element, with its attributes between start and end, or nothing at all.
 */
#include "formats/VqSvgStrokeWriter.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgItemWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QXmlStreamWriter>

#include <charconv>

namespace {
// Added to the x of a zero-length line's end, so that other viewers draw its round caps.
constexpr qreal zeroLengthOffset = 0.01;
} // namespace

VqSvgStrokeWriter::VqSvgStrokeWriter(QXmlStreamWriter &xml)
    : m_xml(xml)
{
}

void VqSvgStrokeWriter::writePolygonElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes)
{
    writePolygonElement(polygon, polygon->polygon(), groupHoldsAttributes);
}

// Takes the points from outline, but colour, transform, fill rule, uuid and parent from polygon,
// so a caller can store another shape under the item's identity.
void VqSvgStrokeWriter::writePolygonElement(const VqGraphicsPolygonItem *polygon, const QPolygonF &outline,
                                            bool groupHoldsAttributes)
{
    if (outline.isEmpty())
        return;
    const QColor color = polygon->color();
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("polygon"));
    m_xml.writeAttribute(QStringLiteral("points"), pointListText(outline));
    m_xml.writeAttribute(QStringLiteral("transform"), VqSvgSubsetAdaptor::transformToMatrixText(polygon->transform()));
    m_xml.writeAttribute(QStringLiteral("fill"), color.name());
    m_xml.writeAttribute(QStringLiteral("fill-opacity"), VqPageFileNumbers::twoDecimals(color.alphaF()));
    // Only a translucent polygon gets an outline, in its own colour but mostly fainter
    // (outlineOpacity()). readPolygonElement() takes the colour from the fill attributes, not from
    // these.
    if (color.alphaF() < 1) {
        m_xml.writeAttribute(QStringLiteral("stroke"), color.name());
        m_xml.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("1"));
        m_xml.writeAttribute(QStringLiteral("stroke-opacity"),
                             VqPageFileNumbers::twoDecimals(outlineOpacity(color.alphaF())));
    }
    const bool oddEven = polygon->fillRule() == Qt::OddEvenFill;
    m_xml.writeAttribute(QStringLiteral("fill-rule"), oddEven ? QStringLiteral("evenodd") : QStringLiteral("winding"));
    if (!groupHoldsAttributes)
        writeGroupAttributes(polygon);
    writeUuidAndParent(polygon, polygon->strokesGroup());
    m_xml.writeEndElement();
}

void VqSvgStrokeWriter::writeLineElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes)
{
    const QLineF line = polygon->originalLine();
    const QColor color = polygon->color();
    // Qt compares points approximately, so nearly equal ends count as zero length too. A dot at
    // (3, 4) is written as a line to (3.01, 4).
    const qreal endX = line.p2() == line.p1() ? line.p2().x() + zeroLengthOffset : line.p2().x();
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("line"));
    m_xml.writeAttribute(QStringLiteral("x1"), VqPageFileNumbers::twoDecimals(line.p1().x()));
    m_xml.writeAttribute(QStringLiteral("y1"), VqPageFileNumbers::twoDecimals(line.p1().y()));
    m_xml.writeAttribute(QStringLiteral("x2"), VqPageFileNumbers::twoDecimals(endX));
    m_xml.writeAttribute(QStringLiteral("y2"), VqPageFileNumbers::twoDecimals(line.p2().y()));
    m_xml.writeAttribute(QStringLiteral("stroke-width"), VqPageFileNumbers::sixDecimals(polygon->originalWidth()));
    m_xml.writeAttribute(QStringLiteral("stroke"), color.name());
    // May be left out for an opaque line because readPaint() assumes opacity 1 when the attribute
    // is missing.
    if (color.alphaF() < 1)
        m_xml.writeAttribute(QStringLiteral("stroke-opacity"), VqPageFileNumbers::twoDecimals(color.alphaF()));
    m_xml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
    if (!groupHoldsAttributes)
        writeGroupAttributes(polygon);
    m_xml.writeEndElement();
}

void VqSvgStrokeWriter::writePolylineElement(const VqGraphicsStroke *stroke, bool groupHoldsAttributes)
{
    const QList<VqGraphicsPolygonItem *> polygons = stroke->polygons();
    if (polygons.isEmpty())
        return;
    // Width, colours, z value, uuid and parent are all taken from the first polygon, so a stroke
    // whose polygons differ in these is written with the first one's values.
    const VqGraphicsPolygonItem *first = polygons.first();
    QList<QPointF> points;
    points.reserve(polygons.size() + 1);
    // Takes each start point and then the last end point, which relies on every polygon starting
    // where the one before it ends: (0,0)-(5,0) and (5,0)-(5,3) give the three points (0,0),
    // (5,0), (5,3).
    for (const VqGraphicsPolygonItem *polygon : polygons)
        points.append(polygon->originalLine().p1());
    points.append(polygons.last()->originalLine().p2());
    // Has to come before pointListText(), which drops consecutive duplicates: a dot would shrink
    // to one point, from which readPolylineElement() builds no piece.
    if (points.size() == 2 && points.at(0) == points.at(1))
        points[1].rx() += zeroLengthOffset;
    const QColor color = first->color();
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("polyline"));
    m_xml.writeAttribute(QStringLiteral("points"), pointListText(points));
    m_xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    m_xml.writeAttribute(QStringLiteral("stroke-width"), VqPageFileNumbers::twoDecimals(first->originalWidth()));
    m_xml.writeAttribute(QStringLiteral("stroke"), color.name());
    m_xml.writeAttribute(QStringLiteral("stroke-opacity"), VqPageFileNumbers::shortForm(color.alphaF()));
    m_xml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
    if (!groupHoldsAttributes)
        writeGroupAttributes(first);
    writeUuidAndParent(first, first->parentItem());
    m_xml.writeEndElement();
}

QString VqSvgStrokeWriter::pointListText(QList<QPointF> points)
{
    // points is a by-value parameter, so this changes only the local copy. It must precede the
    // buffer size, which is taken from the remaining count.
    VqGeometryUtils::removeConsecutiveDuplicates(points);
    // The short form of VqPageFileNumbers, formatted straight into one buffer:
    // a page holds hundreds of thousands of these numbers.
    constexpr int maxNumberChars = 13; // "-1.23457e+308"
    // Room for the worst case, two numbers of 13 characters plus a comma and a blank, so 28 bytes
    // per point and 84 for three. The loop writes its separators unchecked and depends on this; a
    // higher precision below needs a larger maxNumberChars.
    QByteArray text(points.size() * (2 * maxNumberChars + 2), Qt::Uninitialized);
    char *next = text.data();
    char *const end = next + text.size();
    for (const QPointF &point : std::as_const(points)) {
        // std::to_chars ignores the locale, so the decimal sign is a point and the comma can only
        // be the separator.
        next = std::to_chars(next, end, point.x(), std::chars_format::general, 6).ptr;
        *next++ = ',';
        next = std::to_chars(next, end, point.y(), std::chars_format::general, 6).ptr;
        *next++ = ' ';
    }
    // Cuts the text at next, since the rest of the buffer is uninitialized. The blank after the
    // last point stays; pointsFromText() skips empty parts.
    return QString::fromLatin1(text.constData(), next - text.constData());
}

// Gives a fifth of alpha from 0.2 up to 0.6, a third below 0.2 and from 0.6 up to 0.8, and alpha
// itself from 0.8 on. So 0.5 gives 0.1, 0.7 gives about 0.23 and 0.9 stays 0.9. The first test
// must come first, as the second would also catch its range.
qreal VqSvgStrokeWriter::outlineOpacity(qreal alpha)
{
    if (alpha >= 0.2 && alpha < 0.6)
        return alpha / 5;
    if (alpha < 0.8)
        return alpha / 3;
    return alpha;
}

void VqSvgStrokeWriter::writeGroupAttributes(const VqGraphicsPolygonItem *polygon)
{
    // Uses the stored z value rather than the item's current one, which may be the temporary value
    // of a selected item.
    m_xml.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("z-value"),
                         VqPageFileNumbers::shortForm(VqSvgItemWriter::storedZValue(polygon)));
    m_xml.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("fill-on-dark-background"),
                         polygon->colorOnDarkBackground().name());
    m_xml.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("fill-on-light-background"),
                         polygon->colorOnLightBackground().name());
}

void VqSvgStrokeWriter::writeUuidAndParent(const VqGraphicsPolygonItem *polygon, const QGraphicsItem *parent)
{
    m_xml.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("uuid"),
                         VqTextUtils::uuidWithoutBraces(polygon->uuid()));
    // An item without a parent gets no "parent" attribute, rather than an empty one.
    if (parent)
        m_xml.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("parent"),
                             VqTextUtils::uuidWithoutBraces(VqGraphicsItem::uuidFromData(parent)));
}
