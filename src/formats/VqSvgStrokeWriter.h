#pragma once
#include <QList>
#include <QPointF>
#include <QPolygonF>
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

    /// The polygon's points, transform, fill and uuid, with its strokes group
    /// as "parent"; a translucent polygon also gets an outline (outlineOpacity())
    /// for other SVG viewers. Nothing for a polygon without points.
    void writePolygonElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes);
    /// The polygon's original line with round caps; no transform, uuid or parent.
    void writeLineElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes);
    /// The stroke's lines as one poly-line with round caps, the width, uuid and
    /// parent of its first piece. Nothing for a stroke without polygons.
    void writePolylineElement(const VqGraphicsStroke *stroke, bool groupHoldsAttributes);
    /// A "polygon" element of outline (item coordinates) with the other
    /// attributes, uuid and parent of polygon; nothing for an empty outline.
    void writePolygonElement(const VqGraphicsPolygonItem *polygon, const QPolygonF &outline,
                             bool groupHoldsAttributes);

    /// "x,y " per point (the text ends with a blank), consecutive duplicates
    /// dropped first; "" for no point.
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
