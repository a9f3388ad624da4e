/*
 * Draws a right-angled set square with a hole and lets the user drag, resize, flip, turn and trace
 * along it. Everything geometric follows from m_rect and m_orientation: setRect() and
 * setOrientation() recompute the corner points, which painting, hit tests, handles and edge
 * strokes then share. A press picks one gesture and records where it began, moves apply it, and
 * the release ends it or acts on the close and flip handles. For a stroke, beginEdgeStroke chooses
 * one of three edges and projectOntoEdge puts each later point on it.
 */
#include "tools/VqGraphicsTriangle.h"

#include "tools/VqArrowKeys.h"
#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// How far the hole's sides lie inside the outer ones.
constexpr double bandWidth = 70;
// Length of the two equal sides of a resize handle, measured from the corner along the leg and
// along the hypotenuse.
constexpr double resizeHandleSide = 30;
constexpr double handleGap = 5;
constexpr double rotateHandleGap = 20;
// Ticks need this much room above them.
constexpr double tickRoom = 5;
constexpr double numberGap = 20;

using Orientation = VqGraphicsTriangle::Orientation;

// The picture's own size, fractions included.
QSizeF naturalSize(const QGraphicsSvgItem *image)
{
    return image->renderer()->viewBoxF().size();
}

QPainterPath closedPath(const QPolygonF &polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

bool isSideUsable(double side)
{
    // NaN and infinity are refused along with zero and negative lengths.
    return std::isfinite(side) && side > 0;
}

} // namespace

VqGraphicsTriangle::VqGraphicsTriangle()
{
    // Comes first so that the corner points exist before anything asks for bounds or handle
    // positions.
    setRect(QRectF(0, 0, 800, 400), Orientation::BottomLeft);
    create(this);
    m_hFlipSvgItem = newHiddenHandle(QStringLiteral(":/images/hflipTool.svg"), this);
    m_vFlipSvgItem = newHiddenHandle(QStringLiteral(":/images/vflipTool.svg"), this);
    m_rotateSvgItem = newHiddenHandle(QStringLiteral(":/images/rotateTool.svg"), this);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsFocusable, true);
    updateResizeCursors();
}

VqGraphicsTriangle::~VqGraphicsTriangle() = default;

void VqGraphicsTriangle::setRect(const QRectF &rect, Orientation orientation)
{
    setRect(rect.x(), rect.y(), rect.width(), rect.height(), orientation);
}

void VqGraphicsTriangle::setRect(double x, double y, double width, double height, Orientation orientation)
{
    QRectF rect = withinExtent(QRectF(x, y, width, height), "set square");
    // The hole's and the scale's arithmetic divides by both sides.
    if (!isSideUsable(rect.width()) || !isSideUsable(rect.height()))
        rect.setSize(QSizeF(minimumWidth, minimumHeight));
    // Must precede setOrientation(), which computes the points from m_rect.
    m_rect = rect;
    setOrientation(orientation);
}

void VqGraphicsTriangle::setOrientation(Orientation orientation)
{
    // The order matters: calculatePoints() reads the orientation, and the polygon is built from
    // the points it leaves. setPolygon() also lets the scene know of the new bounds.
    m_orientation = orientation;
    calculatePoints(m_rect);
    setPolygon(QPolygonF({m_a, m_b, m_c}));
}

Orientation VqGraphicsTriangle::orientationFromText(const QString &text)
{
    for (const Orientation orientation :
         {Orientation::BottomRight, Orientation::TopLeft, Orientation::TopRight}) {
        if (text == orientationToText(orientation))
            return orientation;
    }
    // Reached for "BottomLeft" and for any text that names no orientation, so unknown input yields
    // a usable default.
    return Orientation::BottomLeft;
}

QString VqGraphicsTriangle::orientationToText(Orientation orientation)
{
    switch (orientation) {
    case Orientation::BottomLeft:
        return QStringLiteral("BottomLeft");
    case Orientation::BottomRight:
        return QStringLiteral("BottomRight");
    case Orientation::TopLeft:
        return QStringLiteral("TopLeft");
    case Orientation::TopRight:
        return QStringLiteral("TopRight");
    }
    // Only a value outside the enumeration gets here.
    return {};
}

bool VqGraphicsTriangle::isLeftOriented() const
{
    return m_orientation == Orientation::BottomLeft || m_orientation == Orientation::TopLeft;
}

bool VqGraphicsTriangle::isBottomOriented() const
{
    return m_orientation == Orientation::BottomLeft || m_orientation == Orientation::BottomRight;
}

void VqGraphicsTriangle::calculatePoints(const QRectF &rect)
{
    const double w = rect.width();
    const double h = rect.height();
    // sx points from B to C, sy from B to A (both as screen directions).
    const double sx = isLeftOriented() ? 1 : -1;
    const double sy = isBottomOriented() ? -1 : 1;
    const double cornerX = isLeftOriented() ? rect.left() : rect.right();
    const double farX = isLeftOriented() ? rect.right() : rect.left();
    const double cornerY = isBottomOriented() ? rect.bottom() : rect.top();
    const double farY = isBottomOriented() ? rect.top() : rect.bottom();
    // A and C are the sharp corners and B the right angle. For 800 x 400 at the origin,
    // BottomLeft, they are A (0, 0), B (0, 400) and C (800, 400).
    m_a = QPointF(cornerX, farY);
    m_b = QPointF(cornerX, cornerY);
    m_c = QPointF(farX, cornerY);

    m_hypotenuse = std::sqrt(w * w + h * h);
    // How far the hole's sharp corners lie from the outer ones, measured along the legs, so that
    // the band is equally wide on all three sides. For 800 x 400 the hypotenuse is about 894.4, dx
    // about 296.5 and dy about 113.3, which puts D at (70, 113.3), E at (70, 330) and F at (503.5,
    // 330).
    const double dx = bandWidth * (m_hypotenuse + w) / h;
    const double dy = bandWidth * (m_hypotenuse + h) / w;
    m_d = QPointF(cornerX + sx * bandWidth, farY - sy * dy);
    m_e = QPointF(cornerX + sx * bandWidth, cornerY + sy * bandWidth);
    m_f = QPointF(farX - sx * dx, cornerY + sy * bandWidth);
    // The hole turns over when the triangle is too small for it.
    m_holeValid = (m_f.x() - m_e.x()) * sx >= 0 && (m_d.y() - m_e.y()) * sy >= 0;

    // G is the foot of the perpendicular from F to the hypotenuse, here about (534.8, 267.4). The
    // line from G to F serves as the gradient's axis across the slanted band.
    const double nx = h * bandWidth / m_hypotenuse;
    const double ny = w * bandWidth / m_hypotenuse;
    m_g = QPointF(m_f.x() + sx * nx, m_f.y() + sy * ny);
}

QPointF VqGraphicsTriangle::rotationCenter() const
{
    return m_b;
}

void VqGraphicsTriangle::rotateAroundCenter(double angleDeg)
{
    // B is taken to the origin, turned and taken back, ahead of the existing transform, so the
    // right-angled corner keeps its place in the scene.
    const QTransform turn = QTransform::fromTranslate(m_b.x(), m_b.y()).rotate(angleDeg).translate(-m_b.x(), -m_b.y());
    setTransform(turn, true);
}

QRectF VqGraphicsTriangle::stackedButtonRect(const QGraphicsSvgItem *image, double k) const
{
    // Handles stand in the vertical leg's band, stacked from E away from the right angle; k is the
    // height already used by those nearer E. With pictures of 20 x 20 and E at (70, 330), k = 0
    // gives (45, 305) and k = 25 gives (45, 280).
    const QSizeF size = naturalSize(image);
    const double x = isLeftOriented() ? m_e.x() - size.width() - handleGap : m_e.x() + handleGap;
    const double y = isBottomOriented() ? m_e.y() - size.height() - handleGap - k : m_e.y() + handleGap + k;
    return QRectF(QPointF(x, y), size);
}

QRectF VqGraphicsTriangle::closeButtonRect() const
{
    return stackedButtonRect(m_closeSvgItem, 0);
}

QRectF VqGraphicsTriangle::vFlipButtonRect() const
{
    return stackedButtonRect(m_vFlipSvgItem, naturalSize(m_closeSvgItem).height() + handleGap);
}

QRectF VqGraphicsTriangle::hFlipButtonRect() const
{
    const double k = naturalSize(m_closeSvgItem).height() + naturalSize(m_vFlipSvgItem).height() + 2 * handleGap;
    return stackedButtonRect(m_hFlipSvgItem, k);
}

QRectF VqGraphicsTriangle::rotateButtonRect() const
{
    const QSizeF size = naturalSize(m_rotateSvgItem);
    // In a small triangle F moves towards the right angle or past it; the stack's left edge is
    // then the limit, which stops the handle from sliding out beyond the stack.
    const double stackLeft = vFlipButtonRect().left();
    const double x = isLeftOriented() ? std::max(m_f.x() + rotateHandleGap, stackLeft)
                                      : std::min(m_f.x() - rotateHandleGap - size.width(), stackLeft);
    const double y = isBottomOriented() ? m_f.y() + handleGap : m_f.y() - handleGap - size.height();
    return QRectF(QPointF(x, y), size);
}

QPolygonF VqGraphicsTriangle::widthResizePolygon() const
{
    const double sx = isLeftOriented() ? -1 : 1;
    const double sy = isBottomOriented() ? -1 : 1;
    const double w = m_rect.width();
    const double h = m_rect.height();
    // The corner C, a point 30 units along the horizontal leg and one 30 units along the
    // hypotenuse. For 800 x 400, BottomLeft, these are (800, 400), (770, 400) and about (773.2,
    // 386.6).
    return QPolygonF({m_c, QPointF(m_c.x() + resizeHandleSide * sx, m_c.y()),
                      QPointF(m_c.x() + resizeHandleSide * sx * w / m_hypotenuse,
                              m_c.y() + resizeHandleSide * sy * h / m_hypotenuse)});
}

QPolygonF VqGraphicsTriangle::heightResizePolygon() const
{
    const double sx = isLeftOriented() ? 1 : -1;
    const double sy = isBottomOriented() ? 1 : -1;
    const double w = m_rect.width();
    const double h = m_rect.height();
    // The same shape at A, along the vertical leg and the hypotenuse.
    return QPolygonF({m_a, QPointF(m_a.x(), m_a.y() + resizeHandleSide * sy),
                      QPointF(m_a.x() + resizeHandleSide * sx * w / m_hypotenuse,
                              m_a.y() + resizeHandleSide * sy * h / m_hypotenuse)});
}

double VqGraphicsTriangle::heightAt(double x) const
{
    // Distance between the horizontal leg and the hypotenuse at x: for 800 x 400 with C at 800, x
    // = 200 gives 300. It is positive on both sides of C, so a caller going past C must change the
    // sign. setRect() keeps the width above zero.
    return std::abs(m_c.x() - x) * m_rect.height() / m_rect.width();
}

bool VqGraphicsTriangle::containsRect(const QRectF &rect, bool allCorners) const
{
    // The outline leaves the hole out of account. As a triangle is convex, four corners inside
    // mean that the whole rectangle is inside.
    const QPainterPath outline = closedPath(QPolygonF({m_a, m_b, m_c, m_a}));
    const QPointF corners[] = {rect.bottomLeft(), rect.bottomRight(), rect.topLeft(), rect.topRight()};
    const auto inside = [&outline](const QPointF &corner) { return outline.contains(corner); };
    return allCorners ? std::all_of(std::begin(corners), std::end(corners), inside)
                      : std::any_of(std::begin(corners), std::end(corners), inside);
}

std::shared_ptr<VqGraphicsScene> VqGraphicsTriangle::ownerScene() const
{
    return VqItem::sharedSceneOf(this);
}

QPainterPath VqGraphicsTriangle::shape() const
{
    QPainterPath path;
    path.addPolygon(QPolygonF({m_a, m_b, m_c}));
    // Under the path's default odd-even rule the second polygon cuts a hole, so the pointer
    // reaches what lies beneath it. Without a valid hole the whole triangle takes the pointer.
    if (m_holeValid)
        path.addPolygon(QPolygonF({m_d, m_e, m_f}));
    return path;
}

void VqGraphicsTriangle::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    paintBody(painter);
    paintGraduations(painter);
    paintHelp(painter);
    preparePaint();
    placeHandles();
    // A press clears m_showButtons, so during a resize only the handle being dragged is drawn.
    if (m_showButtons || m_resizingWidth || m_resizingHeight)
        painter->setBrush(QColor(0, 0, 0, 255));
    if (m_showButtons || m_resizingWidth)
        painter->drawPolygon(widthResizePolygon(), Qt::OddEvenFill);
    if (m_showButtons || m_resizingHeight)
        painter->drawPolygon(heightResizePolygon(), Qt::OddEvenFill);
}

void VqGraphicsTriangle::paintBody(QPainter *painter)
{
    painter->setPen(Qt::NoPen);
    const auto band = [this](const QPointF &from, const QPointF &to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, edgeFillColor());
        gradient.setColorAt(1, middleFillColor());
        return gradient;
    };
    // Without room for a hole, one gradient from the right-angled side to C fills the whole
    // triangle.
    if (!m_holeValid) {
        painter->setBrush(band(QPointF(m_a.x(), 0), QPointF(m_c.x(), 0)));
        painter->setPen(drawColor());
        painter->drawPolygon(QPolygonF({m_a, m_b, m_c}), Qt::OddEvenFill);
        return;
    }
    // The three bands are filled without a pen, so that no line shows where they meet at the
    // corners. The outlines follow at the end, without a brush, on top of all three.
    painter->setBrush(band(QPointF(m_a.x(), 0), QPointF(m_d.x(), 0)));
    painter->drawPolygon(QPolygonF({m_a, m_d, m_e, m_b}), Qt::OddEvenFill);
    painter->setBrush(band(QPointF(0, m_b.y()), QPointF(0, m_e.y())));
    painter->drawPolygon(QPolygonF({m_b, m_e, m_f, m_c}), Qt::OddEvenFill);
    painter->setBrush(band(m_g, m_f));
    painter->drawPolygon(QPolygonF({m_c, m_f, m_d, m_a}), Qt::OddEvenFill);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(drawColor());
    painter->drawPolygon(QPolygonF({m_a, m_b, m_c}), Qt::OddEvenFill);
    painter->drawPolygon(QPolygonF({m_d, m_e, m_f}), Qt::OddEvenFill);
}

void VqGraphicsTriangle::paintGraduations(QPainter *painter)
{
    if (!beginGraduations(painter))
        return;
    const QFontMetricsF metrics(painter->font());
    const double unitsPerMillimetre = m_pixelsPerCentimeter / millimetersPerCentimeter;
    const bool dense = hasDenseScale(metrics);
    const double sx = isLeftOriented() ? 1 : -1;
    // Here sy is 1 for the bottom orientations, the reverse of its sign in calculatePoints():
    // ticks are drawn at m_b.y() minus sy times their length.
    const double sy = isBottomOriented() ? 1 : -1;
    for (int i = 0; i < (m_rect.width() - 15) / unitsPerMillimetre; ++i) {
        const double x = m_b.x() + sx * (leftEdgeMargin + unitsPerMillimetre * i);
        const double tick = i % millimetersPerCentimeter == 0       ? centimeterTickLength
                            : i % millimetersPerHalfCentimeter == 0 ? halfCentimeterTickLength
                                                                    : millimeterTickLength;
        const double room = heightAt(x);
        // The room shrinks steadily towards C, so the scale ends at the first tick that does not
        // fit, even if a shorter one after it would.
        if (tick + tickRoom > room)
            break;
        if (dense || i % 5 == 0)
            painter->drawLine(QLineF(x, m_b.y(), x, m_b.y() - sy * tick));
        if (!((dense && i % 10 == 0) || i % 50 == 0))
            continue;
        const QString text = QString::number(i / 10);
        const double textWidth = metrics.horizontalAdvance(text);
        const double textHeight = metrics.tightBoundingRect(text).height();
        // The text's width counts as height too, because the hypotenuse comes down over the
        // number's side nearer C. Only the number is skipped; later ticks may still fit.
        if (tick + textHeight + textWidth + tickRoom > room)
            continue;
        const double top = std::trunc(sy > 0 ? m_b.y() - numberGap - textHeight : m_b.y() + numberGap);
        painter->drawText(QRectF(x - textWidth / 2, top, textWidth, textHeight), Qt::AlignVCenter, text);
    }
    painter->restore();
}

void VqGraphicsTriangle::paintHelp(QPainter *painter)
{
    if (!hasFocus()) {
        m_moveSvgItem->setVisible(false);
        return;
    }
    painter->setFont(QFont(QStringLiteral("Arial"), 9));
    painter->setPen(drawColor());
    const double halfWidth = m_rect.width() / 2;
    const double halfHeight = m_rect.height() / 2;
    // The text goes into the quarter of the rectangle at the right angle, where the triangle is
    // widest: for 800 x 400, BottomLeft, that is x 0 to 400 and y 200 to 400.
    const double left = isLeftOriented() ? m_rect.left() : m_rect.left() + halfWidth;
    const double top = isBottomOriented() ? m_rect.top() + halfHeight : m_rect.top();
    const QRectF area(left, top, halfWidth, halfHeight);
    const QString text = tr("use arrow keys for precise moves");
    const int textWidth = int(painter->fontMetrics().horizontalAdvance(text));
    // Text and icon are dropped together when the text does not fit into half the width.
    if (halfWidth <= textWidth) {
        m_moveSvgItem->setVisible(false);
        return;
    }
    painter->drawText(area, Qt::AlignCenter, text);
    const double iconHeight = m_moveSvgItem->boundingRect().height() * m_antiScaleRatio;
    m_moveSvgItem->setPos(area.center().x() + textWidth / 2 + 5, area.center().y() - iconHeight / 2);
    m_moveSvgItem->setVisible(true);
}

void VqGraphicsTriangle::placeHandles()
{
    m_hFlipSvgItem->setPos(hFlipButtonRect().topLeft());
    m_vFlipSvgItem->setPos(vFlipButtonRect().topLeft());
    m_rotateSvgItem->setPos(rotateButtonRect().topLeft());
}

void VqGraphicsTriangle::showHandles(bool show)
{
    m_closeSvgItem->setVisible(show);
    // A handle that would stick out of the triangle stays hidden; its rectangle still answers.
    m_hFlipSvgItem->setVisible(show && containsRect(hFlipButtonRect(), true));
    m_vFlipSvgItem->setVisible(show && containsRect(vFlipButtonRect(), true));
    m_rotateSvgItem->setVisible(show && containsRect(rotateButtonRect(), true));
}

QCursor VqGraphicsTriangle::handleCursorAt(const QPointF &position) const
{
    // Rounded as in mousePressEvent, so that the resize cursor shows just where a press would
    // start a resize.
    const QPointF whole = QPointF(position.toPoint());
    if (widthResizePolygon().containsPoint(whole, Qt::OddEvenFill))
        return m_widthResizeCursor;
    if (heightResizePolygon().containsPoint(whole, Qt::OddEvenFill))
        return m_heightResizeCursor;
    if (closeButtonRect().contains(position))
        return closeCursor();
    if (hFlipButtonRect().contains(position) || vFlipButtonRect().contains(position))
        return QCursor(Qt::ArrowCursor);
    if (rotateButtonRect().contains(position))
        return rotateCursor();
    return moveCursor();
}

void VqGraphicsTriangle::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool()) {
        VqPageContext &context = VqPageContext::current();
        // With a drawing tool the triangle offers no handles but registers as the active ruler;
        // hoverLeaveEvent withdraws it.
        if (context.isDrawingTool()) {
            setCursor(drawRulerLineCursor());
            context.setActiveRuler(this);
            event->accept();
        }
        return;
    }
    m_showButtons = true;
    showHandles(true);
    setCursor(handleCursorAt(event->pos()));
    event->accept();
    update();
}

void VqGraphicsTriangle::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool()) {
        if (VqPageContext::current().isDrawingTool())
            event->accept();
        return;
    }
    // Fit is tested again at each move, as a resize or flip may have changed which handles lie
    // inside. After a press m_showButtons is false and they stay hidden until the release.
    showHandles(m_showButtons);
    setCursor(handleCursorAt(event->pos()));
    event->accept();
}

void VqGraphicsTriangle::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_resizingWidth = m_resizingHeight = m_rotating = false;
    m_showButtons = false;
    setCursor(Qt::ArrowCursor);
    showHandles(false);
    VqPageContext::current().setActiveRuler(nullptr);
    event->accept();
    update();
}

void VqGraphicsTriangle::keyPressEvent(QKeyEvent *event)
{
    QGraphicsPolygonItem::keyPressEvent(event);
    VqArrowKeys::moveItem(this, event);
}

QPoint VqGraphicsTriangle::resizePoint(const QGraphicsSceneMouseEvent *event) const
{
    // The result is no position on the triangle; only the difference between two of them has
    // meaning. The inverse transform turns the pointer's travel into the triangle's own axes, and
    // its shift cancels out in the subtraction.
    return sceneTransform().inverted().map(QPointF(event->screenPos())).toPoint();
}

double VqGraphicsTriangle::topEdgeSceneAngle() const
{
    return QLineF(mapToScene(m_rect.topLeft()), mapToScene(m_rect.topRight())).angle();
}

void VqGraphicsTriangle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Rectangle and pointer are kept as they were at the press, since resizeTo() measures from
    // them and not from the previous move.
    m_pressRect = m_rect.toRect();
    m_pressPoint = resizePoint(event);
    const QPointF whole = QPointF(event->pos().toPoint());
    if (widthResizePolygon().containsPoint(whole, Qt::OddEvenFill)) {
        m_resizingWidth = true;
        event->accept();
    } else if (heightResizePolygon().containsPoint(whole, Qt::OddEvenFill)) {
        m_resizingHeight = true;
        event->accept();
    } else if (rotateButtonRect().contains(event->pos())) {
        m_rotating = true;
        m_accumulatedAngle = 0;
        m_startAngle = topEdgeSceneAngle();
        event->accept();
    } else {
        QGraphicsPolygonItem::mousePressEvent(event);
    }
    m_showButtons = false;
    m_closeSvgItem->setVisible(false);
    m_hFlipSvgItem->setVisible(false);
    m_vFlipSvgItem->setVisible(false);
    m_rotateSvgItem->setVisible(m_rotating);
    update();
}

void VqGraphicsTriangle::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizingWidth && !m_resizingHeight && !m_rotating) {
        QGraphicsPolygonItem::mouseMoveEvent(event);
        const std::shared_ptr<VqGraphicsScene> page = ownerScene();
        // snapPoint() returns the offset that brings the right-angled corner onto its snap
        // position, so it is added to pos().
        if (page && page->isSnapping())
            setPos(pos() + page->snapPoint(mapToScene(m_b)));
        return;
    }
    if (m_rotating)
        rotateTo(event);
    else
        resizeTo(resizePoint(event));
    event->accept();
}

void VqGraphicsTriangle::resizeTo(const QPoint &point)
{
    const QRect &r = m_pressRect;
    if (m_resizingWidth) {
        double d = isLeftOriented() ? point.x() - m_pressPoint.x() : m_pressPoint.x() - point.x();
        // Measured from the press rectangle, so rounding does not build up, and a pointer that
        // went past the minimum and returns finds the size it had there before.
        d = std::max(d, minimumWidth - r.width());
        // A right-oriented triangle grows to the left, which holds the right angle in place: left
        // 0, width 800 and d = 50 give left -50 and width 850, with the right side still at 800.
        const double left = isLeftOriented() ? r.left() : r.left() - d;
        setRect(left, r.top(), r.width() + d, r.height(), m_orientation);
    } else {
        double d = isBottomOriented() ? m_pressPoint.y() - point.y() : point.y() - m_pressPoint.y();
        d = std::max(d, minimumHeight - r.height());
        // Likewise the lower side stays where it is when the right angle is at the bottom.
        const double top = isBottomOriented() ? r.top() - d : r.top();
        setRect(r.left(), top, r.width(), r.height() + d, m_orientation);
    }
}

void VqGraphicsTriangle::rotateTo(const QGraphicsSceneMouseEvent *event)
{
    // Steps are summed since the press and the target is built from the start angle, so snapping
    // rounds the whole turn and does not swallow small steps. A quarter turn counter-clockwise
    // from 0 gives a target of 90 and a rotation of -90.
    const double swept = QLineF(m_b, event->lastPos()).angleTo(QLineF(m_b, event->pos()));
    m_accumulatedAngle = std::fmod(m_accumulatedAngle + swept, 360);
    double target = m_startAngle + m_accumulatedAngle;
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (page && page->isSnapping())
        target = snapAngle(target, VqInstrumentContext::rotationStep());
    target = std::fmod(target, 360);
    rotateAroundCenter(topEdgeSceneAngle() - target);
    VqInstrumentContext::showAngle(target);
}

void VqGraphicsTriangle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A gesture is ended before the handles are looked at, so a drag released over the close or a
    // flip handle does not set it off.
    if (m_resizingWidth || m_resizingHeight || m_rotating) {
        if (m_rotating)
            updateResizeCursors();
        m_resizingWidth = m_resizingHeight = m_rotating = false;
        event->accept();
    } else if (closeButtonRect().contains(event->pos())) {
        hide();
        event->accept();
    } else if (hFlipButtonRect().contains(event->pos())) {
        // Indexed by the orientation's number, so the table relies on the order BottomLeft,
        // BottomRight, TopLeft, TopRight. The rectangle stays the same and the right angle moves
        // to the opposite side: BottomLeft becomes BottomRight.
        static constexpr Orientation mirrored[] = {Orientation::BottomRight, Orientation::BottomLeft,
                                                   Orientation::TopRight, Orientation::TopLeft};
        setOrientation(mirrored[int(m_orientation)]);
    } else if (vFlipButtonRect().contains(event->pos())) {
        // The same order is needed here; index 0, BottomLeft, becomes TopLeft.
        static constexpr Orientation mirrored[] = {Orientation::TopLeft, Orientation::TopRight,
                                                   Orientation::BottomLeft, Orientation::BottomRight};
        setOrientation(mirrored[int(m_orientation)]);
    } else {
        QGraphicsPolygonItem::mouseReleaseEvent(event);
    }
    // Lets the next hover move bring back the handles that the press hid.
    m_showButtons = true;
    update();
    if (const std::shared_ptr<VqGraphicsScene> page = ownerScene())
        page->setModified(true);
}

void VqGraphicsTriangle::updateResizeCursors()
{
    const QString image = QStringLiteral(":/images/cursors/resize.png");
    const QRectF bounds = boundingRect();
    // The width is dragged along the top edge and the height along the left one, so each needs its
    // own cursor. Unturned, the angles are 0 and 270.
    const double topAngle = QLineF(mapToScene(bounds.topLeft()), mapToScene(bounds.topRight())).angle();
    const double leftAngle = QLineF(mapToScene(bounds.topLeft()), mapToScene(bounds.bottomLeft())).angle();
    m_widthResizeCursor = turnedCursor(image, topAngle);
    m_heightResizeCursor = turnedCursor(image, leftAngle);
}

QPointF VqGraphicsTriangle::projectOntoEdge(QPointF p, bool beyondC) const
{
    const double halfWidth = m_strokeWidth / 2;
    switch (m_edge) {
    case Edge::VerticalLeg:
        p.setX(isLeftOriented() ? m_rect.left() - halfWidth : m_rect.right() + halfWidth);
        break;
    case Edge::HorizontalLeg:
        p.setY(isBottomOriented() ? m_rect.bottom() + halfWidth : m_rect.top() - halfWidth);
        break;
    case Edge::Hypotenuse: {
        // Past C the rise turns negative, so the line runs straight on and does not bend back. For
        // 800 x 400, BottomLeft, and a width of 4, x = 200 gives y = 98 and x = 900 gives 400 - 2
        // + 50 = 448.
        const bool pastC = beyondC && std::abs(p.x() - m_b.x()) > std::abs(m_c.x() - m_b.x());
        const double rise = (pastC ? -1 : 1) * heightAt(p.x());
        p.setY(isBottomOriented() ? m_rect.bottom() - halfWidth - rise : m_rect.top() + halfWidth + rise);
        break;
    }
    }
    return p;
}

void VqGraphicsTriangle::beginEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(width)
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page)
        return;
    const QPointF p = mapFromScene(scenePoint);
    m_strokeWidth = VqPageContext::current().currentToolWidth();
    // The band under the first point decides the edge for the whole stroke. Points shared by both
    // legs' bands go to the vertical one, tested first, and whatever lies in neither goes to the
    // hypotenuse. Edge and width must be set before projectOntoEdge() uses them.
    if (QPolygonF({m_b, m_e, m_d, m_a}).containsPoint(p, Qt::WindingFill))
        m_edge = Edge::VerticalLeg;
    else if (QPolygonF({m_b, m_c, m_f, m_e}).containsPoint(p, Qt::WindingFill))
        m_edge = Edge::HorizontalLeg;
    else
        m_edge = Edge::Hypotenuse;
    const QPointF start = mapToScene(projectOntoEdge(p, false));
    page->moveTo(start);
    page->drawLineTo(start, m_strokeWidth, true);
}

void VqGraphicsTriangle::continueEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(width)
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page)
        return;
    const bool lineMode = VqPageContext::current().stylusTool() != int(VqStylusTool::Marker);
    // The flag is true here because the pointer may leave the triangle beyond C while the stroke
    // goes on.
    page->drawLineTo(mapToScene(projectOntoEdge(mapFromScene(scenePoint), true)), m_strokeWidth, lineMode);
}

VqItem *VqGraphicsTriangle::deepCopy()
{
    auto *copy = new VqGraphicsTriangle;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsTriangle::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsTriangle *>(copy);
    if (!toolCopy)
        return;
    // Rectangle and orientation are enough, as setRect() works out all points and the polygon from
    // them. A copy of another type was left untouched above.
    toolCopy->setRect(m_rect, m_orientation);
    copyInstrumentPlacement(this, toolCopy);
}
