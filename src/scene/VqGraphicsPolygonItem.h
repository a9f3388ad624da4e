#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QColor>
#include <QGraphicsPolygonItem>
#include <QLineF>
#include <QList>
#include <QPolygonF>

class VqGraphicsStroke;
class VqGraphicsStrokesGroup;

/// One filled piece of ink (pen, marker, line, compass). Never selected or
/// moved by itself: only through its strokes group. Remembers a colour for
/// dark and one for light pages, and the line it was made from while its
/// outline is still exactly that line's. Outlines are in item coordinates.
///
/// Every constructor writes ZLayer Drawing and a new uuid (through setUuid);
/// LayerKind is left to the page (VqGraphicsScene::initPolygonItem).
class VqGraphicsPolygonItem final : public QGraphicsPolygonItem, public VqItem
{
public:
    explicit VqGraphicsPolygonItem(QGraphicsItem *parent = nullptr);
    explicit VqGraphicsPolygonItem(const QPolygonF &polygon, QGraphicsItem *parent = nullptr);
    /// Outline of the line of that width (round caps); remembers line and width.
    VqGraphicsPolygonItem(const QLineF &line, qreal width);
    /// Outline of the line tapered from startWidth to endWidth; remembers the
    /// line, and endWidth as its width.
    VqGraphicsPolygonItem(const QLineF &line, qreal startWidth, qreal endWidth);
    /// Leaves its stroke first (clearStroke()).
    ~VqGraphicsPolygonItem() override;

    int type() const override { return VqItemType::Polygon; }

    /// Solid brush of color, no pen.
    void setColor(const QColor &color);
    /// The brush colour.
    QColor color() const;
    /// The brush colour's alpha is below 1.
    bool hasAlpha() const;
    // Remembered colours; they do not change the brush.
    void setColorOnDarkBackground(const QColor &color);
    QColor colorOnDarkBackground() const;
    void setColorOnLightBackground(const QColor &color);
    QColor colorOnLightBackground() const;

    /// The line the polygon was made from; a null line otherwise.
    QLineF originalLine() const;
    /// That line's (end) width; -1 without a line.
    qreal originalWidth() const;
    /// True while the outline is still exactly the original line's.
    bool hasOriginalLine() const;
    void setHasOriginalLine(bool hasOriginalLine);

    /// Moves the polygon into stroke (leaving its current one first); null is ignored.
    void setStroke(VqGraphicsStroke *stroke);
    VqGraphicsStroke *stroke() const;
    /// Leaves the stroke; the last polygon to leave a stroke deletes it.
    void clearStroke();
    /// Drops the stroke field without touching the stroke; only VqGraphicsStroke calls it.
    void forgetStroke();
    /// The group field only; adding to the group's children is the caller's.
    /// Not cleared when the polygon leaves the group.
    void setStrokesGroup(VqGraphicsStrokesGroup *group);
    VqGraphicsStrokesGroup *strokesGroup() const;

    /// Cuts other's outline out of this one (both taken in their own item
    /// coordinates, which must be the same system). Nothing when the bounding
    /// rectangles do not meet; a changed outline clears hasOriginalLine().
    void subtract(const QGraphicsPolygonItem *other);
    /// A translucent polygon, whose overlaps with the earlier pieces of its
    /// stroke would darken, subtract()s each of them; an opaque one stays whole.
    void cutOverlapsWith(const QList<VqGraphicsPolygonItem *> &earlier);

    void setUuid(const QUuid &uuid) override;
    /// Same outline, colours, line, transform, z value and layer kind; a new
    /// uuid, no stroke, no group, position (0, 0).
    VqItem *deepCopy() override;
    /// To a VqGraphicsPolygonItem only: line data, transform, brush, pen,
    /// fill rule, both colours, z value, StoredZValue, LayerKind.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    /// Antialiased; a translucent polygon on a light page paints with
    /// CompositionMode_SourceOver.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QLineF m_originalLine;
    qreal m_originalWidth = -1.0;
    bool m_hasOriginalLine = false;
    QColor m_colorOnDarkBackground;
    QColor m_colorOnLightBackground;
    VqGraphicsStroke *m_stroke = nullptr;              // not owned; see clearStroke()
    VqGraphicsStrokesGroup *m_strokesGroup = nullptr;  // not owned
};
