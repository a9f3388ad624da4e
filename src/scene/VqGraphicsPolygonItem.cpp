#include "VqGraphicsPolygonItem.h"

#include "VqGraphicsScene.h"
#include "VqGraphicsStroke.h"

#include "VqGeometryUtils.h"

#include <QPainter>

VqGraphicsPolygonItem::VqGraphicsPolygonItem(QGraphicsItem *parent)
    : QGraphicsPolygonItem(parent)
{
    // to be implemented
}

VqGraphicsPolygonItem::VqGraphicsPolygonItem(const QPolygonF &polygon, QGraphicsItem *parent)
    : QGraphicsPolygonItem(polygon, parent)
{
    // to be implemented
}

VqGraphicsPolygonItem::VqGraphicsPolygonItem(const QLineF &line, qreal width)
{
    Q_UNUSED(line) // to be implemented
    Q_UNUSED(width)
}

VqGraphicsPolygonItem::VqGraphicsPolygonItem(const QLineF &line, qreal startWidth, qreal endWidth)
{
    Q_UNUSED(line) // to be implemented
    Q_UNUSED(startWidth)
    Q_UNUSED(endWidth)
}

VqGraphicsPolygonItem::~VqGraphicsPolygonItem() = default; // to be implemented

void VqGraphicsPolygonItem::setColor(const QColor &color)
{
    Q_UNUSED(color) // to be implemented
}

QColor VqGraphicsPolygonItem::color() const
{
    return {}; // to be implemented
}

bool VqGraphicsPolygonItem::hasAlpha() const
{
    return m_hasAlpha; // to be implemented
}

void VqGraphicsPolygonItem::setColorOnDarkBackground(const QColor &color)
{
    Q_UNUSED(color) // to be implemented
}

QColor VqGraphicsPolygonItem::colorOnDarkBackground() const
{
    return m_colorOnDarkBackground; // to be implemented
}

void VqGraphicsPolygonItem::setColorOnLightBackground(const QColor &color)
{
    Q_UNUSED(color) // to be implemented
}

QColor VqGraphicsPolygonItem::colorOnLightBackground() const
{
    return m_colorOnLightBackground; // to be implemented
}

QLineF VqGraphicsPolygonItem::originalLine() const
{
    return m_originalLine; // to be implemented
}

qreal VqGraphicsPolygonItem::originalWidth() const
{
    return m_originalWidth; // to be implemented
}

bool VqGraphicsPolygonItem::hasOriginalLine() const
{
    return m_hasOriginalLine; // to be implemented
}

void VqGraphicsPolygonItem::setHasOriginalLine(bool hasOriginalLine)
{
    Q_UNUSED(hasOriginalLine) // to be implemented
}

void VqGraphicsPolygonItem::setStroke(VqGraphicsStroke *stroke)
{
    Q_UNUSED(stroke) // to be implemented
}

VqGraphicsStroke *VqGraphicsPolygonItem::stroke() const
{
    return m_stroke; // to be implemented
}

void VqGraphicsPolygonItem::clearStroke()
{
    // to be implemented
}

void VqGraphicsPolygonItem::setStrokesGroup(VqGraphicsStrokesGroup *group)
{
    Q_UNUSED(group) // to be implemented
}

VqGraphicsStrokesGroup *VqGraphicsPolygonItem::strokesGroup() const
{
    return m_strokesGroup; // to be implemented
}

void VqGraphicsPolygonItem::subtract(const QGraphicsPolygonItem *other)
{
    Q_UNUSED(other) // to be implemented
}

void VqGraphicsPolygonItem::setUuid(const QUuid &uuid)
{
    Q_UNUSED(uuid) // to be implemented
}

VqItem *VqGraphicsPolygonItem::deepCopy()
{
    return nullptr; // to be implemented
}

void VqGraphicsPolygonItem::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy) // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqGraphicsPolygonItem::sharedScene() const
{
    return {}; // to be implemented
}

void VqGraphicsPolygonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsPolygonItem::paint(painter, option, widget); // to be implemented
}
