/*
 * Holds one filled outline of ink with its colours and its ties to a stroke and a strokes group.
 * Joining and leaving a stroke goes through setStroke() and clearStroke(), which keep the
 * polygon's pointer and the stroke's list in step and delete a stroke that has become empty.
 * Cutting overlaps replaces the outline and drops the claim that it is still that of the original
 * line. Copies carry looks and line data, but neither stroke nor group.
 */
#include "scene/VqGraphicsPolygonItem.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"

#include "foundation/VqGeometryUtils.h"

#include <QPainter>

VqGraphicsPolygonItem::VqGraphicsPolygonItem(QGraphicsItem *parent)
    : VqGraphicsPolygonItem(QPolygonF(), parent)
{
}

VqGraphicsPolygonItem::VqGraphicsPolygonItem(const QPolygonF &polygon, QGraphicsItem *parent)
    : QGraphicsPolygonItem(polygon, parent)
{
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Drawing));
    setUuid(QUuid::createUuid());
}

// Equal widths give the outline of lineToPolygon().
VqGraphicsPolygonItem::VqGraphicsPolygonItem(const QLineF &line, qreal width)
    : VqGraphicsPolygonItem(line, width, width)
{
}

VqGraphicsPolygonItem::VqGraphicsPolygonItem(const QLineF &line, qreal startWidth, qreal endWidth)
    : VqGraphicsPolygonItem(VqGeometryUtils::taperedLineToPolygon(line, startWidth, endWidth))
{
    // Set after the plain polygon constructor has run, which leaves these fields at their
    // defaults. A line tapering from 6 to 2 is remembered with width 2.
    m_originalLine = line;
    m_originalWidth = endWidth;
    m_hasOriginalLine = true;
}

VqGraphicsPolygonItem::~VqGraphicsPolygonItem()
{
    // Without this the stroke would keep a pointer to a deleted polygon.
    clearStroke();
}

void VqGraphicsPolygonItem::setColor(const QColor &color)
{
    setBrush(QBrush(color, Qt::SolidPattern));
    // A pen would widen the ink beyond its computed outline.
    setPen(Qt::NoPen);
}

QColor VqGraphicsPolygonItem::color() const
{
    return brush().color();
}

bool VqGraphicsPolygonItem::hasAlpha() const
{
    return color().alphaF() < 1.0;
}

void VqGraphicsPolygonItem::setColorOnDarkBackground(const QColor &color)
{
    m_colorOnDarkBackground = color;
}

QColor VqGraphicsPolygonItem::colorOnDarkBackground() const
{
    return m_colorOnDarkBackground;
}

void VqGraphicsPolygonItem::setColorOnLightBackground(const QColor &color)
{
    m_colorOnLightBackground = color;
}

QColor VqGraphicsPolygonItem::colorOnLightBackground() const
{
    return m_colorOnLightBackground;
}

QLineF VqGraphicsPolygonItem::originalLine() const
{
    return m_originalLine;
}

qreal VqGraphicsPolygonItem::originalWidth() const
{
    return m_originalWidth;
}

bool VqGraphicsPolygonItem::hasOriginalLine() const
{
    return m_hasOriginalLine;
}

void VqGraphicsPolygonItem::setHasOriginalLine(bool hasOriginalLine)
{
    m_hasOriginalLine = hasOriginalLine;
}

void VqGraphicsPolygonItem::setStroke(VqGraphicsStroke *stroke)
{
    // Leaving the own stroke first would delete it when this is its only polygon.
    if (!stroke || stroke == m_stroke)
        return;
    // Must come before the assignment: clearStroke() works on m_stroke and sets it to null at the
    // end.
    clearStroke();
    m_stroke = stroke;
    stroke->addPolygon(this);
}

VqGraphicsStroke *VqGraphicsPolygonItem::stroke() const
{
    return m_stroke;
}

void VqGraphicsPolygonItem::clearStroke()
{
    if (!m_stroke)
        return;
    m_stroke->removePolygon(this);
    // The polygon is off the list by now, so an empty list means that nobody else holds this
    // stroke.
    if (m_stroke->polygons().isEmpty())
        delete m_stroke;
    m_stroke = nullptr;
}

void VqGraphicsPolygonItem::forgetStroke()
{
    m_stroke = nullptr;
}

void VqGraphicsPolygonItem::setStrokesGroup(VqGraphicsStrokesGroup *group)
{
    m_strokesGroup = group;
}

VqGraphicsStrokesGroup *VqGraphicsPolygonItem::strokesGroup() const
{
    return m_strokesGroup;
}

void VqGraphicsPolygonItem::subtract(const QGraphicsPolygonItem *other)
{
    if (!boundingRect().intersects(other->boundingRect()))
        return;
    const QPolygonF result = polygon().subtracted(other->polygon());
    // An unchanged outline keeps its original line, although the bounding rectangles met.
    if (result == polygon())
        return;
    // Clears the flag alone; originalLine() and originalWidth() still return the old values.
    m_hasOriginalLine = false;
    setPolygon(result);
}

void VqGraphicsPolygonItem::cutOverlapsWith(const QList<VqGraphicsPolygonItem *> &earlier)
{
    // Opaque ink painted twice looks the same as ink painted once, so the costly polygon cutting
    // is saved.
    if (brush().isOpaque())
        return;
    for (const VqGraphicsPolygonItem *piece : earlier)
        subtract(piece);
}

void VqGraphicsPolygonItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsPolygonItem::deepCopy()
{
    // The constructor gives the copy its own uuid, and copyParametersTo() does not overwrite it.
    auto *copy = new VqGraphicsPolygonItem(polygon());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsPolygonItem::copyParametersTo(VqItem *copy) const
{
    auto *polygonCopy = dynamic_cast<VqGraphicsPolygonItem *>(copy);
    if (!polygonCopy)
        return;
    polygonCopy->m_originalLine = m_originalLine;
    polygonCopy->m_originalWidth = m_originalWidth;
    polygonCopy->m_hasOriginalLine = m_hasOriginalLine;
    polygonCopy->setTransform(transform());
    polygonCopy->setBrush(brush());
    polygonCopy->setPen(pen());
    polygonCopy->setFillRule(fillRule());
    polygonCopy->m_colorOnDarkBackground = m_colorOnDarkBackground;
    polygonCopy->m_colorOnLightBackground = m_colorOnLightBackground;
    polygonCopy->setZValue(zValue());
    // The stored z value travels with the current one, since a selected item's current z may be a
    // temporary one.
    for (int key : {VqItemDataKey::StoredZValue, VqItemDataKey::LayerKind})
        polygonCopy->setData(key, data(key));
}

std::shared_ptr<VqGraphicsScene> VqGraphicsPolygonItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsPolygonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (hasAlpha()) {
        // A polygon in no page leaves the painter's composition mode as it is, as does one on a
        // dark page.
        const std::shared_ptr<VqGraphicsScene> page = sharedScene();
        if (page && !page->isDarkBackground())
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter->setRenderHints(QPainter::Antialiasing, true);
    QGraphicsPolygonItem::paint(painter, option, widget);
}
