#pragma once
#include <QColor>
#include <QList>
#include <QPointF>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <vector>

class VqGraphicsPolygonItem;
class VqSvgAttributeSource;
class VqSvgItemReader;

/// Reads the three stroke elements of a page file ("polygon", "line",
/// "polyline") from the page reader's current start element into new polygon
/// items; never moves the stream. The items are unparented, in no scene and
/// the caller's; putting them into strokes groups and strokes is the page
/// reader's. Colours are read with QColor::fromString, numbers with
/// VqPageFileNumbers; alpha travels in the opacity attributes.
class VqSvgStrokeReader final
{
public:
    /// What the page and the enclosing "g" element give the stroke elements.
    struct Defaults
    {
        QColor color;             ///< white on a dark page, black on a light one
        QColor fillOnDark;        ///< the "g"'s "fill-on-dark-background"; invalid outside a "g"
        QColor fillOnLight;       ///< the "g"'s "fill-on-light-background"; invalid outside a "g"
        qreal groupZValue = 0;    ///< the z value of the last "g" that gave one; 0 before any
    };

    /// Both not owned, outliving this.
    VqSvgStrokeReader(const VqSvgAttributeSource &attributes, const VqSvgItemReader &itemReader);

    /// A polygon from the line "x1","y1"-"x2","y2" ("stroke-width", else 1),
    /// the common attributes applied, colour "stroke" (else the default) with
    /// alpha "stroke-opacity" (else 1), page colours from "fill-on-dark-background"
    /// (white when unparsable, the default when absent) and
    /// "fill-on-light-background" (black / default) with the same alpha. A
    /// missing or empty coordinate: the warning "cannot make sense of 'line'
    /// value", null.
    std::unique_ptr<VqGraphicsPolygonItem> readLineElement(const Defaults &defaults) const;
    /// A polygon item, the common attributes applied first; "points" (absent or
    /// empty: the warning "cannot make sense of 'points' value " with the value,
    /// no points), colour "fill"/"fill-opacity", page colours as for a line,
    /// fill rule odd-even exactly for "evenodd", else winding. Never null.
    std::unique_ptr<VqGraphicsPolygonItem> readPolygonElement(const Defaults &defaults) const;
    /// One line polygon per pair of consecutive "points" (N points, N - 1
    /// pieces), each "stroke-width" wide (else 1), colour "stroke"/"stroke-opacity",
    /// z value "z-value" or else defaults.groupZValue, page colours from the
    /// attributes over the defaults (white / black when still invalid). The
    /// common attributes are not read: each piece keeps its new uuid. No
    /// "points": the warning of readPolygonElement(), no pieces.
    std::vector<std::unique_ptr<VqGraphicsPolygonItem>> readPolylineElement(const Defaults &defaults) const;

    /// Points text: pieces split at blanks, each split at commas (empty parts
    /// dropped); two parts give (x, y), four parts (a.b, c.d) for decimal
    /// commas; any other count: the warning "cannot make sense of a 'point'
    /// value" with the parts, piece skipped. Numbers that are no number read 0.
    static QList<QPointF> pointsFromText(QStringView text);

private:
    /// A brush colour and the opacity that was given for it (1 when none was).
    struct Paint
    {
        QColor color;
        qreal opacity = 1;
    };

    static qreal real(QStringView text);
    /// "stroke-width", else 1.
    qreal strokeWidth() const;
    /// colorName parsed (else defaultColor), its alpha from opacityName when given.
    Paint readPaint(QLatin1String colorName, QLatin1String opacityName, const QColor &defaultColor) const;
    /// The colour of colorName and opacityName (readPaint()) and the page colours
    /// over the defaults, with the same alpha, given to item.
    void applyColors(VqGraphicsPolygonItem *item, QLatin1String colorName, QLatin1String opacityName,
                     const Defaults &defaults) const;
    /// The own attribute name parsed (unparsable when it is no colour), else
    /// defaultColor (unparsable when invalid and replaceInvalidDefault); alpha opacity.
    QColor pageColor(QLatin1String name, const QColor &defaultColor, const QColor &unparsable, qreal opacity,
                     bool replaceInvalidDefault) const;

    const VqSvgAttributeSource &m_attributes;
    const VqSvgItemReader &m_itemReader;
};
