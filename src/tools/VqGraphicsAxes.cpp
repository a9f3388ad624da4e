/*
 * Draws a pair of axes on the page that the user can move, stretch at the four ends, hide and show
 * with or without numbers. The bounds hold the size: setRect() alone writes them, and the axis
 * lines, the resize zones and the cross-shaped hit polygon all follow from them. A press decides
 * between resizing and moving, and the moves and the release keep to that choice. Painting puts
 * the handles on the same rectangles that the mouse code tests. Hit width and handle size depend
 * on the board's zoom, so a zoom change must run setRect() again.
 */
#include "tools/VqGraphicsAxes.h"
#include "tools/VqArrowKeys.h"
#include "tools/VqAxesScale.h"
#include "tools/VqAbstractDrawRuler.h"
#include "tools/VqInstrumentContext.h"

#include "scene/VqItem.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include <QFont>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

namespace {

// Only dragging enforces this; setRect() accepts shorter halves.
constexpr qreal minimumHalfLength = 50; // of each half axis, from the origin
constexpr qreal endHandleDepth = 12;
constexpr qreal arrowLength = 12;
constexpr qreal arrowHalfWidth = 5;

// A picture that cannot be loaded has size 0 x 0, and the button rectangle made from it then
// contains no point.
QSizeF pixmapSize(const QString &file)
{
    return QPixmap(file).size();
}

QFont numberFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

VqGraphicsAxes::VqGraphicsAxes()
{
    setRect(-200, -200, 400, 400);
    // Without the focusable flag the item would get no arrow keys and paint() would never show the
    // help icon.
    setFlags(ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
    m_closeHandle = VqAbstractDrawRuler::newHiddenHandle(QStringLiteral(":/images/closeTool.svg"), this);
    m_helpIcon = VqAbstractDrawRuler::newHiddenHandle(QStringLiteral(":/images/moveTool.svg"), this);
    m_numbersHandle = VqAbstractDrawRuler::newHiddenHandle(QStringLiteral(":/images/numbersTool.svg"), this);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));

    const QPixmap resize(QStringLiteral(":/images/cursors/resize.png"));
    const QPoint hotSpot(resize.width() / 2, resize.height() / 2);
    m_horizontalResizeCursor = QCursor(resize, hotSpot.x(), hotSpot.y());
    m_verticalResizeCursor =
        QCursor(resize.transformed(QTransform().rotate(-90), Qt::SmoothTransformation), hotSpot.x(), hotSpot.y());

    // The bounds stay as they are; setting them again rebuilds the polygon, whose arms would
    // otherwise keep the width of the old zoom.
    VqPageContext::current().onZoomChanged(this, [this](double) { setRect(m_bounds); });
}

VqGraphicsAxes::~VqGraphicsAxes() = default;

void VqGraphicsAxes::setRect(qreal x, qreal y, qreal width, qreal height)
{
    // Limited before the polygon is built, so that the hit area and the painted scales share the
    // same bounded size.
    m_bounds = VqAbstractDrawRuler::withinExtent(QRectF(x, y, width, height), "axes");
    const qreal m = hitHalfWidth();
    const QRectF &b = m_bounds;
    // The outline of the cross, clockwise on screen from the inner corner at the upper left. With
    // m = 30 and the starting bounds, the right arm covers x from 30 to 200 and y from -30 to 30.
    setPolygon(QPolygonF({QPointF(-m, -m), QPointF(-m, b.top()), QPointF(m, b.top()), QPointF(m, -m),
                          QPointF(b.right(), -m), QPointF(b.right(), m), QPointF(m, m), QPointF(m, b.bottom()),
                          QPointF(-m, b.bottom()), QPointF(-m, m), QPointF(b.left(), m), QPointF(b.left(), -m)}));
}

void VqGraphicsAxes::setRect(const QRectF &bounds)
{
    setRect(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

QLineF VqGraphicsAxes::xAxis() const
{
    return QLineF(m_bounds.left(), 0, m_bounds.right(), 0);
}

// The direction matters: resizeRect() takes the first point as the bottom end, and
// paintArrowHeads() puts a head on the second.
QLineF VqGraphicsAxes::yAxis() const
{
    return QLineF(0, m_bounds.bottom(), 0, m_bounds.top());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsAxes::ownerScene() const
{
    return VqItem::sharedSceneOf(this);
}

// In item units: a ratio of 0.5 gives 15, so the arms narrow on the page as the board is zoomed in
// and look equally wide in the view.
qreal VqGraphicsAxes::hitHalfWidth()
{
    return 30 * VqPageContext::current().antiScaleRatio();
}

// Each zone lies just inside its axis end and spans the full width of the arm. The depth is in
// plain item units and does not follow the zoom: with an end at 200, the right zone covers x from
// 188 to 200.
QRectF VqGraphicsAxes::resizeRect(Direction direction) const
{
    const qreal m = hitHalfWidth();
    switch (direction) {
    case Direction::Left:
        return QRectF(xAxis().x1(), xAxis().y1() - m, endHandleDepth, 2 * m);
    case Direction::Right:
        return QRectF(xAxis().x2() - endHandleDepth, xAxis().y2() - m, endHandleDepth, 2 * m);
    case Direction::Bottom:
        return QRectF(yAxis().x1() - m, yAxis().y1() - endHandleDepth, 2 * m, endHandleDepth);
    case Direction::Top:
        return QRectF(yAxis().x2() - m, yAxis().y2(), 2 * m, endHandleDepth);
    }
    return {};
}

std::optional<VqGraphicsAxes::Direction> VqGraphicsAxes::resizeDirectionAt(const QPointF &itemPos) const
{
    // Order decides where zones overlap, which happens on short axes at a small zoom. With halves
    // of 50 and m = 60, the point (-45, -45) lies in both the left and the top zone and counts as
    // left.
    for (Direction direction : {Direction::Left, Direction::Right, Direction::Top, Direction::Bottom}) {
        if (resizeRect(direction).contains(itemPos))
            return direction;
    }
    return std::nullopt;
}

// The upper left corner of the square where the arms cross. The size is scaled by the same ratio
// that paint() gives the handle, so the clickable area matches the picture.
QRectF VqGraphicsAxes::closeButtonRect() const
{
    const qreal m = hitHalfWidth();
    const qreal ratio = VqPageContext::current().antiScaleRatio();
    return QRectF(QPointF(-m, -m), pixmapSize(QStringLiteral(":/images/closeTool.svg")) * ratio);
}

// The opposite, lower right corner of the central square, measured back from it by the scaled
// picture size.
QRectF VqGraphicsAxes::numbersButtonRect() const
{
    const qreal m = hitHalfWidth();
    const qreal ratio = VqPageContext::current().antiScaleRatio();
    const QSizeF size = pixmapSize(QStringLiteral(":/images/numbersTool.svg")) * ratio;
    return QRectF(QPointF(m - size.width(), m - size.height()), size);
}

QRectF VqGraphicsAxes::helpIconRect() const
{
    const qreal m = hitHalfWidth();
    const QSizeF own = m_helpIcon->boundingRect().size();
    const qreal ratio = VqPageContext::current().antiScaleRatio();
    const QSizeF size = pixmapSize(QStringLiteral(":/images/moveTool.svg")) * ratio;
    return QRectF(QPointF(m - own.width() - 5, -m + own.height() / 2), size);
}

QColor VqGraphicsAxes::drawColor() const
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    return page && page->isDarkBackground() ? QColor(255, 255, 255) : QColor(51, 51, 51);
}

qreal VqGraphicsAxes::unit() const
{
    return VqInstrumentContext::unitsPerCentimetre(ownerScene());
}

// Giving an item the parent it already has changes nothing in Qt, so this can be called
// repeatedly.
void VqGraphicsAxes::adoptHandles()
{
    m_closeHandle->setParentItem(this);
    m_numbersHandle->setParentItem(this);
}

void VqGraphicsAxes::setHandlesVisible(bool visible)
{
    m_closeHandle->setVisible(visible);
    m_numbersHandle->setVisible(visible);
}

// The ends are tested before the buttons, in the same order as press and release, so the cursor
// announces what a drag from here would do.
void VqGraphicsAxes::updateHoverCursor(const QPointF &itemPos)
{
    if (const std::optional<Direction> direction = resizeDirectionAt(itemPos)) {
        m_dragDirection = *direction;
        const bool horizontal = *direction == Direction::Left || *direction == Direction::Right;
        setCursor(horizontal ? m_horizontalResizeCursor : m_verticalResizeCursor);
    } else if (closeButtonRect().contains(itemPos) || numbersButtonRect().contains(itemPos)) {
        setCursor(Qt::ArrowCursor);
    } else {
        setCursor(Qt::SizeAllCursor);
    }
}

void VqGraphicsAxes::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    adoptHandles();
    m_showButtons = true;
    setHandlesVisible(true);
    updateHoverCursor(event->pos());
    event->accept();
    update();
}

void VqGraphicsAxes::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    // A press hides the handles; the flag set on entering brings them back at the next hover move.
    // If the pointer came in under another tool, the flag is false and they stay hidden.
    setHandlesVisible(m_showButtons);
    updateHoverCursor(event->pos());
    event->accept();
}

// Does not ask for the tool, so the handles also go away when the tool was changed while the
// pointer was over the axes.
void VqGraphicsAxes::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_showButtons = false;
    setCursor(Qt::ArrowCursor);
    setHandlesVisible(false);
    event->accept();
    update();
}

void VqGraphicsAxes::keyPressEvent(QKeyEvent *event)
{
    // The base class ignores the event, so it has to run first; called afterwards, it would undo
    // the acceptance of an arrow key.
    QGraphicsPolygonItem::keyPressEvent(event);
    VqArrowKeys::moveItem(this, event);
}

void VqGraphicsAxes::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Settled once for the whole drag, so a resize goes on even when the pointer leaves the zone.
    // The base class does not see such a press and therefore starts no move.
    const std::optional<Direction> direction = resizeDirectionAt(event->pos());
    m_resizing = direction.has_value();
    if (m_resizing) {
        m_dragDirection = *direction;
        event->accept();
    } else {
        QGraphicsPolygonItem::mousePressEvent(event);
    }
    setHandlesVisible(false);
}

void VqGraphicsAxes::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing) {
        prepareGeometryChange();
        // Both positions are in item coordinates, and resizing leaves the item's origin in place,
        // so their difference is the distance the axis end has to travel.
        resizeBy(event->pos() - event->lastPos());
        event->accept();
        return;
    }
    QGraphicsPolygonItem::mouseMoveEvent(event);
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    // The base class has already moved the item; the result of snapPoint() is added to that
    // position as an offset.
    if (page && page->isSnapping())
        setPos(pos() + page->snapPoint(pos()));
}

void VqGraphicsAxes::resizeBy(const QPointF &delta)
{
    // Each half axis keeps at least its minimum length from the origin.
    const QRectF &b = m_bounds;
    switch (m_dragDirection) {
    case Direction::Left: {
        // Moving right shortens this half, so the step is capped from above: with the left end at
        // -200, a step of 170 becomes 150 and the end stops at -50. The width shrinks by the same
        // amount, which keeps the right end still.
        const qreal dx = qMin(delta.x(), -b.left() - minimumHalfLength);
        setRect(b.x() + dx, b.y(), b.width() - dx, b.height());
        break;
    }
    case Direction::Right: {
        // Here shortening is a negative step, so the cap is a lower bound: from 200, a step of
        // -170 becomes -150. A half of only 30 has a bound of +20, so the first drag brings it out
        // to 50.
        const qreal dx = qMax(delta.x(), minimumHalfLength - b.right());
        setRect(b.x(), b.y(), b.width() + dx, b.height());
        break;
    }
    case Direction::Top: {
        // As on the left side: the top has a negative y, and the height gives up what y gains so
        // that the bottom end stays where it is.
        const qreal dy = qMin(delta.y(), -b.top() - minimumHalfLength);
        setRect(b.x(), b.y() + dy, b.width(), b.height() - dy);
        break;
    }
    case Direction::Bottom: {
        const qreal dy = qMax(delta.y(), minimumHalfLength - b.bottom());
        setRect(b.x(), b.y(), b.width(), b.height() + dy);
        break;
    }
    }
}

void VqGraphicsAxes::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Comes before the buttons, so a resize that ends over one of them does not trigger it.
    if (m_resizing) {
        m_resizing = false;
        event->accept();
    } else if (closeButtonRect().contains(event->pos())) {
        // Hidden, not deleted: the item stays in its scene, so the page is still found below and
        // marked as modified.
        hide();
        event->accept();
    } else if (numbersButtonRect().contains(event->pos())) {
        m_showNumbers = !m_showNumbers;
        update(boundingRect());
        event->accept();
    } else {
        QGraphicsPolygonItem::mouseReleaseEvent(event);
    }
    if (const std::shared_ptr<VqGraphicsScene> page = ownerScene())
        page->setModified(true);
}

QVariant VqGraphicsAxes::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Setting flags and adding children in the constructor also arrive here, before the handles
    // exist; this test keeps them away from the null pointers.
    if (change == ItemVisibleHasChanged)
        adoptHandles();
    return QGraphicsPolygonItem::itemChange(change, value);
}

void VqGraphicsAxes::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const qreal ratio = VqPageContext::current().antiScaleRatio();
    // Scaling the handles against the zoom keeps their size on screen. It is done at each paint
    // because the ratio may have changed since the last one.
    const QTransform handleScale = QTransform::fromScale(ratio, ratio);
    m_closeHandle->setTransform(handleScale);
    m_closeHandle->setPos(closeButtonRect().topLeft());
    m_numbersHandle->setTransform(handleScale);
    m_numbersHandle->setPos(numbersButtonRect().topLeft());
    m_helpIcon->setVisible(hasFocus());
    if (hasFocus()) {
        m_helpIcon->setTransform(handleScale);
        m_helpIcon->setPos(helpIconRect().topLeft());
    }

    painter->setPen(QPen(drawColor(), 2));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawLine(xAxis());
    painter->drawLine(yAxis());
    paintArrowHeads(painter);
    // Ticks and numbers use a thinner pen than the axes and arrow heads.
    painter->setPen(QPen(drawColor(), 1));
    paintGraduations(painter);
}

// Each head is two strokes running back from the axis end, on whole units: an end at (200, 0) gets
// lines to (188, 5) and (188, -5).
void VqGraphicsAxes::paintArrowHeads(QPainter *painter) const
{
    const QPoint right = xAxis().p2().toPoint();
    const QPoint top = yAxis().p2().toPoint();
    const int length = int(arrowLength);
    const int halfWidth = int(arrowHalfWidth);
    painter->drawLine(right, right + QPoint(-length, halfWidth));
    painter->drawLine(right, right + QPoint(-length, -halfWidth));
    painter->drawLine(top, top + QPoint(halfWidth, length));
    painter->drawLine(top, top + QPoint(-halfWidth, length));
}

void VqGraphicsAxes::paintGraduations(QPainter *painter) const
{
    painter->save();
    const QFont font = numberFont();
    painter->setFont(font);
    // Built afresh for each paint, so a new grid size or numbers flag needs no stored scale to be
    // updated. It must get the font the painter draws with, as the number rectangles are measured
    // from it.
    const VqAxesScale scale(m_bounds, unit(), font, m_showNumbers);
    painter->drawLines(scale.ticks());
    for (const VqAxesScale::Number &number : scale.numbers())
        painter->drawText(number.rect, Qt::AlignVCenter, number.text);
    painter->restore();
}

VqItem *VqGraphicsAxes::deepCopy()
{
    // The copy starts with no parent and in no scene; placing it on a page is left to the caller.
    auto *copy = new VqGraphicsAxes;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsAxes::copyParametersTo(VqItem *copy) const
{
    auto *axes = dynamic_cast<VqGraphicsAxes *>(copy);
    if (!axes)
        return;
    axes->setPos(pos());
    // Goes through setRect() so that the copy also builds its own hit polygon.
    axes->setRect(m_bounds);
    axes->setTransform(transform());
    // The copy shows what the original shows.
    axes->m_showNumbers = m_showNumbers;
}
