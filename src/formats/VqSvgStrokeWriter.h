#pragma once
#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

class QGraphicsItem;
class QXmlStreamWriter;
class VqGraphicsPolygonItem;
class VqGraphicsStroke;

/// Writes the three stroke elements of a page file into the page writer's
/// stream: "polygon" (one piece of a stroke drawn with pressure), "line" (a
/// polygon made from a line, with no stroke) and "polyline" (a whole stroke of
/// equal-width line pieces). Each writes one complete element. With
/// groupHoldsAttributes (the enclosing "g" carries them) an element leaves out
/// "z-value", "fill-on-dark-background" and "fill-on-light-background". Z values
/// written are stored z values (VqSvgItemWriter::storedZValue). Reads only the
/// items given; any thread.
class VqSvgStrokeWriter final
{
public:
    /// xml: not owned, outlives this.
    explicit VqSvgStrokeWriter(QXmlStreamWriter &xml);

    /// "points", "transform" (the polygon's own transform), "fill" ("#rrggbb"),
    /// "fill-opacity" (two decimals), for alpha below 1 "stroke" (= fill),
    /// "stroke-width" "1" and "stroke-opacity" (outlineOpacity(), two
    /// decimals), "fill-rule" ("evenodd" or "winding"), the three group
    /// attributes, "uuid", "parent" (its strokes group's uuid) when it has a
    /// group. A polygon without points writes nothing.
    void writePolygonElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes);
    /// "x1" "y1" "x2" "y2" (two decimals; a zero-length line gets 0.01 added
    /// to x2), "stroke-width" (six decimals), "stroke", "stroke-opacity" (alpha
    /// below 1), "stroke-linecap" "round", the three group attributes. No
    /// transform, uuid or parent.
    void writeLineElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes);
    /// One "polyline" of the stroke's line start points and the last line's end
    /// (two equal points: the second's x + 0.01), "fill" "none", the first
    /// piece's "stroke-width" (two decimals), "stroke", "stroke-opacity" (short
    /// form), "stroke-linecap" "round", the three group attributes, the first
    /// piece's "uuid", "parent" (its group's item data uuid) when it has a
    /// parent item. A stroke without polygons writes nothing.
    void writePolylineElement(const VqGraphicsStroke *stroke, bool groupHoldsAttributes);

    /// "x,y " per point (short form; the text ends with a blank), consecutive
    /// duplicates dropped first; "" for no point.
    static QString pointListText(QList<QPointF> points);
    /// The outline alpha other SVG viewers draw translucent polygons with:
    /// a / 5 for 0.2 <= a < 0.6, else a / 3 below 0.8, else a.
    static qreal outlineOpacity(qreal alpha);

private:
    /// "z-value", "fill-on-dark-background" and "fill-on-light-background" of polygon.
    void writeGroupAttributes(const VqGraphicsPolygonItem *polygon);
    /// "uuid" of polygon and, when parent is not null, "parent" with parent's item data uuid.
    void writeUuidAndParent(const VqGraphicsPolygonItem *polygon, const QGraphicsItem *parent);

    QXmlStreamWriter &m_xml;
};
