/*
 * Paints a rectangle far larger than the view in one colour and cuts a hole into it while the
 * mouse is held down. The mouse handlers set the hole's centre and visibility, then call moveHole,
 * which asks for a repaint of only the area the hole leaves and enters. paint reads that state
 * back and builds the cover and hole as one path. The setters for colour, shape and size repaint
 * the whole item instead, so they need no knowledge of where the hole was.
 */
#include "tools/VqGraphicsCache.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqPageContext.h"

#include "foundation/VqLog.h"

#include <QBrush>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
// The cache properties tab finds the spotlight by this text.
constexpr int cacheMarkKey = 256;
// The cover is this many display views wide and high, centred on the origin.
constexpr int coverScale = 30;

QSize displayViewSize()
{
    const QGraphicsView *displayView = VqPageContext::current().displayView();
    return displayView ? displayView->rect().size() : QSize(0, 0);
}
} // namespace

VqGraphicsCache::VqGraphicsCache()
{
    // Without a view the size is 0 by 0 and the rectangle is empty. A view 800 wide gives a left
    // edge of -15 * 800 = -12000 and a width of 24000, so it reaches 12000 on both sides.
    const QSize view = displayViewSize();
    setRect(-coverScale / 2 * view.width(), -coverScale / 2 * view.height(), coverScale * view.width(),
            coverScale * view.height());
    setData(cacheMarkKey, QStringLiteral("Cache"));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Cache));
}

VqGraphicsCache::~VqGraphicsCache() = default;

void VqGraphicsCache::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->setBrush(m_color);
    painter->setPen(m_color);
    QPainterPath path;
    path.addRect(rect());
    if (m_holeVisible) {
        if (m_holeShape == Circle)
            path.addEllipse(m_holeCenter, m_holeSize, m_holeSize);
        else if (m_holeShape == Square)
            path.addRect(m_holeCenter.x() - m_holeSize, m_holeCenter.y() - m_holeSize, 2 * m_holeSize,
                         2 * m_holeSize);
        // With the odd-even rule, a point inside both the rectangle and the hole is crossed twice
        // and stays unfilled, which is what opens the hole.
        path.setFillRule(Qt::OddEvenFill);
    }
    painter->drawPath(path);
}

VqItem *VqGraphicsCache::deepCopy()
{
    auto *copy = new VqGraphicsCache;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsCache::copyParametersTo(VqItem *copy) const
{
    auto *cacheCopy = dynamic_cast<VqGraphicsCache *>(copy);
    if (!cacheCopy)
        return;
    // The hole's centre and visibility are not copied, so a copy made during a press starts fully
    // closed.
    cacheCopy->setPos(pos());
    cacheCopy->setRect(rect());
    cacheCopy->setTransform(transform());
    // A duplicated page keeps its spotlight as the user set it.
    cacheCopy->setCacheColor(m_color);
    cacheCopy->setHoleShape(m_holeShape);
    cacheCopy->setHoleSize(m_holeSize);
}

QColor VqGraphicsCache::cacheColor() const
{
    return m_color;
}

void VqGraphicsCache::setCacheColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_color = color;
    update();
}

int VqGraphicsCache::holeShape() const
{
    return m_holeShape;
}

void VqGraphicsCache::setHoleShape(int shape)
{
    m_holeShape = shape;
    update();
}

int VqGraphicsCache::holeSize() const
{
    return m_holeSize;
}

void VqGraphicsCache::setHoleSize(int size)
{
    m_holeSize = std::clamp(size, 0, maximumHoleSize);
    if (m_holeSize != size)
        qCWarning(lcTools) << "A spotlight hole of" << size << "is out of range; it becomes" << m_holeSize;
    update();
}

void VqGraphicsCache::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The event stays accepted: the spotlight grabs the mouse until the release.
    m_holeCenter = event->pos();
    m_holeVisible = true;
    moveHole(event->pos());
}

void VqGraphicsCache::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    m_holeCenter = event->pos();
    moveHole(event->pos());
}

void VqGraphicsCache::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The flag is cleared before moveHole, so the repaint it requests fills the hole's last place
    // with the cover colour.
    m_holeVisible = false;
    moveHole(event->pos());
}

void VqGraphicsCache::moveHole(const QPointF &point)
{
    update(holeUpdateRect(point));
    m_previousHoleSize = m_holeSize;
    m_previousPoint = point;
}

// Spans the old and new hole with one rectangle. With size 100 and a move from x = 100 to x = 130,
// the left edge is min(30, 0) = 0 and the width 30 + 200 = 230, the new hole's right edge.
QRectF VqGraphicsCache::holeUpdateRect(const QPointF &point) const
{
    const qreal x = std::min(point.x() - m_holeSize, m_previousPoint.x() - m_previousHoleSize);
    const qreal y = std::min(point.y() - m_holeSize, m_previousPoint.y() - m_previousHoleSize);
    const qreal width = std::abs(point.x() - m_previousPoint.x()) + 2 * m_holeSize;
    const qreal height = std::abs(point.y() - m_previousPoint.y()) + 2 * m_holeSize;
    return QRectF(QRect(int(x), int(y), int(width), int(height)));
}
