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

    /// The polygon of a "line" element, with the common attributes; colours
    /// missing from the element come from defaults. Null, with a warning, when
    /// a coordinate is missing.
    std::unique_ptr<VqGraphicsPolygonItem> readLineElement(const Defaults &defaults) const;
    /// The polygon of a "polygon" element, with the common attributes; colours
    /// missing from the element come from defaults. Missing points give an
    /// empty polygon with a warning. Never null.
    std::unique_ptr<VqGraphicsPolygonItem> readPolygonElement(const Defaults &defaults) const;
    /// One line polygon per pair of consecutive points of a "polyline" element;
    /// colours and z value missing from the element come from defaults. The
    /// common attributes are not read: each piece keeps its new uuid. Missing
    /// points give no piece, with a warning.
    std::vector<std::unique_ptr<VqGraphicsPolygonItem>> readPolylineElement(const Defaults &defaults) const;

    /// The points of a "points" text: "x,y" pairs separated by blanks, or
    /// "a,b,c,d" for numbers written with decimal commas. Other pieces are
    /// skipped with a warning; what is no number reads 0.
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
