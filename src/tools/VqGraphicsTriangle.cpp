#include "tools/VqGraphicsTriangle.h"

#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"

#include "board/VqDrawingController.h"
#include "board/VqStylusTool.h"

#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// How far the hole's sides lie inside the outer ones.
constexpr double bandWidth = 70;
constexpr double resizeHandleSide = 30;
constexpr double handleGap = 5;
constexpr double rotateHandleGap = 20;
// The scale starts this far from B; ticks need this much room above them.
constexpr double scaleMargin = 10;
constexpr double tickRoom = 5;
constexpr double wholeTick = 15;
constexpr double halfTick = 10;
constexpr double millimetreTick = 5;
constexpr double numberGap = 20;

using Orientation = VqGraphicsTriangle::Orientation;

QGraphicsSvgItem *hiddenHandle(const QString &image, QGraphicsItem *parent)
{
    auto *handle = new QGraphicsSvgItem(image, parent);
    handle->setVisible(false);
    handle->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    return handle;
}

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

QCursor turnedCursor(const QPixmap &image, double angle)
{
    const QPixmap turned = image.transformed(QTransform().rotate(-angle), Qt::SmoothTransformation);
    return QCursor(turned, image.width() / 2, image.height() / 2);
}

bool isSideUsable(double side)
{
    return std::isfinite(side) && side > 0;
}

} // namespace

VqGraphicsTriangle::VqGraphicsTriangle()
{
    setRect(QRectF(0, 0, 800, 400), Orientation::BottomLeft);
    create(this);
    mHFlipSvgItem = hiddenHandle(QStringLiteral(":/images/hflipTool.svg"), this);
    mVFlipSvgItem = hiddenHandle(QStringLiteral(":/images/vflipTool.svg"), this);
    mRotateSvgItem = hiddenHandle(QStringLiteral(":/images/rotateTool.svg"), this);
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
    // The hole's and the scale's arithmetic divides by both sides.
    if (!isSideUsable(width) || !isSideUsable(height)) {
        width = minimumWidth;
        height = minimumHeight;
    }
    mRect = QRectF(x, y, width, height);
    setOrientation(orientation);
}

void VqGraphicsTriangle::setOrientation(Orientation orientation)
{
    mOrientation = orientation;
    calculatePoints(mRect);
    setPolygon(QPolygonF({mA, mB, mC}));
}

Orientation VqGraphicsTriangle::orientationFromText(const QString &text)
{
    for (const Orientation orientation :
         {Orientation::BottomRight, Orientation::TopLeft, Orientation::TopRight}) {
        if (text == orientationToText(orientation))
            return orientation;
    }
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
    return {};
}

bool VqGraphicsTriangle::isLeftOriented() const
{
    return mOrientation == Orientation::BottomLeft || mOrientation == Orientation::TopLeft;
}

bool VqGraphicsTriangle::isBottomOriented() const
{
    return mOrientation == Orientation::BottomLeft || mOrientation == Orientation::BottomRight;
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
    mA = QPointF(cornerX, farY);
    mB = QPointF(cornerX, cornerY);
    mC = QPointF(farX, cornerY);

    mHypotenuse = std::sqrt(w * w + h * h);
    const double dx = bandWidth * (mHypotenuse + w) / h;
    const double dy = bandWidth * (mHypotenuse + h) / w;
    mD = QPointF(cornerX + sx * bandWidth, farY - sy * dy);
    mE = QPointF(cornerX + sx * bandWidth, cornerY + sy * bandWidth);
    mF = QPointF(farX - sx * dx, cornerY + sy * bandWidth);
    // The hole turns over when the triangle is too small for it.
    mHoleValid = (mF.x() - mE.x()) * sx >= 0 && (mD.y() - mE.y()) * sy >= 0;

    const double nx = h * bandWidth / mHypotenuse;
    const double ny = w * bandWidth / mHypotenuse;
    mG = QPointF(mF.x() + sx * nx, mF.y() + sy * ny);
}

QPointF VqGraphicsTriangle::rotationCenter() const
{
    return mB;
}

void VqGraphicsTriangle::rotateAroundCenter(double angle)
{
    const QTransform turn = QTransform::fromTranslate(mB.x(), mB.y()).rotate(angle).translate(-mB.x(), -mB.y());
    setTransform(turn, true);
}

QRectF VqGraphicsTriangle::stackedButtonRect(const QGraphicsSvgItem *image, double k) const
{
    const QSizeF size = naturalSize(image);
    const double x = isLeftOriented() ? mE.x() - size.width() - handleGap : mE.x() + handleGap;
    const double y = isBottomOriented() ? mE.y() - size.height() - handleGap - k : mE.y() + handleGap + k;
    return QRectF(QPointF(x, y), size);
}

QRectF VqGraphicsTriangle::closeButtonRect() const
{
    return stackedButtonRect(mCloseSvgItem, 0);
}

QRectF VqGraphicsTriangle::vFlipButtonRect() const
{
    return stackedButtonRect(mVFlipSvgItem, naturalSize(mCloseSvgItem).height() + handleGap);
}

QRectF VqGraphicsTriangle::hFlipButtonRect() const
{
    const double k = naturalSize(mCloseSvgItem).height() + naturalSize(mVFlipSvgItem).height() + 2 * handleGap;
    return stackedButtonRect(mHFlipSvgItem, k);
}

QRectF VqGraphicsTriangle::rotateButtonRect() const
{
    const QSizeF size = naturalSize(mRotateSvgItem);
    const double stackLeft = vFlipButtonRect().left();
    const double x = isLeftOriented() ? std::max(mF.x() + rotateHandleGap, stackLeft)
                                      : std::min(mF.x() - rotateHandleGap - size.width(), stackLeft);
    const double y = isBottomOriented() ? mF.y() + handleGap : mF.y() - handleGap - size.height();
    return QRectF(QPointF(x, y), size);
}

QPolygonF VqGraphicsTriangle::widthResizePolygon() const
{
    const double sx = isLeftOriented() ? -1 : 1;
    const double sy = isBottomOriented() ? -1 : 1;
    const double w = mRect.width();
    const double h = mRect.height();
    return QPolygonF({mC, QPointF(mC.x() + resizeHandleSide * sx, mC.y()),
                      QPointF(mC.x() + resizeHandleSide * sx * w / mHypotenuse,
                              mC.y() + resizeHandleSide * sy * h / mHypotenuse)});
}

QPolygonF VqGraphicsTriangle::heightResizePolygon() const
{
    const double sx = isLeftOriented() ? 1 : -1;
    const double sy = isBottomOriented() ? 1 : -1;
    const double w = mRect.width();
    const double h = mRect.height();
    return QPolygonF({mA, QPointF(mA.x(), mA.y() + resizeHandleSide * sy),
                      QPointF(mA.x() + resizeHandleSide * sx * w / mHypotenuse,
                              mA.y() + resizeHandleSide * sy * h / mHypotenuse)});
}

double VqGraphicsTriangle::heightAt(double x) const
{
    return std::abs(mC.x() - x) * mRect.height() / mRect.width();
}

bool VqGraphicsTriangle::containsRect(const QRectF &rect, bool allCorners) const
{
    const QPainterPath outline = closedPath(QPolygonF({mA, mB, mC, mA}));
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
    path.addPolygon(QPolygonF({mA, mB, mC}));
    if (mHoleValid)
        path.addPolygon(QPolygonF({mD, mE, mF}));
    return path;
}

void VqGraphicsTriangle::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    paintBody(painter);
    paintGraduations(painter);
    paintHelp(painter);
    mAntiScaleRatio = VqInstrumentContext::antiScaleRatio();
    placeHandles();
    if (mShowButtons || mResizingWidth || mResizingHeight)
        painter->setBrush(QColor(0, 0, 0, 255));
    if (mShowButtons || mResizingWidth)
        painter->drawPolygon(widthResizePolygon(), Qt::OddEvenFill);
    if (mShowButtons || mResizingHeight)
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
    if (!mHoleValid) {
        painter->setBrush(band(QPointF(mA.x(), 0), QPointF(mC.x(), 0)));
        painter->setPen(drawColor());
        painter->drawPolygon(QPolygonF({mA, mB, mC}), Qt::OddEvenFill);
        return;
    }
    painter->setBrush(band(QPointF(mA.x(), 0), QPointF(mD.x(), 0)));
    painter->drawPolygon(QPolygonF({mA, mD, mE, mB}), Qt::OddEvenFill);
    painter->setBrush(band(QPointF(0, mB.y()), QPointF(0, mE.y())));
    painter->drawPolygon(QPolygonF({mB, mE, mF, mC}), Qt::OddEvenFill);
    painter->setBrush(band(mG, mF));
    painter->drawPolygon(QPolygonF({mC, mF, mD, mA}), Qt::OddEvenFill);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(drawColor());
    painter->drawPolygon(QPolygonF({mA, mB, mC}), Qt::OddEvenFill);
    painter->drawPolygon(QPolygonF({mD, mE, mF}), Qt::OddEvenFill);
}

void VqGraphicsTriangle::paintGraduations(QPainter *painter)
{
    mPixelsPerCentimeter = VqInstrumentContext::unitsPerCentimetre(ownerScene());
    if (mPixelsPerCentimeter <= 0)
        return;
    painter->save();
    painter->setFont(graduationFont());
    const QFontMetricsF metrics(painter->font());
    const double unitsPerMillimetre = mPixelsPerCentimeter / 10;
    const bool dense = metrics.horizontalAdvance(QStringLiteral("00")) <= mPixelsPerCentimeter - 5;
    const double sx = isLeftOriented() ? 1 : -1;
    const double sy = isBottomOriented() ? 1 : -1;
    for (int i = 0; i < (mRect.width() - 15) / unitsPerMillimetre; ++i) {
        const double x = mB.x() + sx * (scaleMargin + unitsPerMillimetre * i);
        const double tick = i % 10 == 0 ? wholeTick : i % 5 == 0 ? halfTick : millimetreTick;
        const double room = heightAt(x);
        if (tick + tickRoom > room)
            break;
        if (dense || i % 5 == 0)
            painter->drawLine(QLineF(x, mB.y(), x, mB.y() - sy * tick));
        if (!((dense && i % 10 == 0) || i % 50 == 0))
            continue;
        const QString text = QString::number(i / 10);
        const double textWidth = metrics.horizontalAdvance(text);
        const double textHeight = metrics.tightBoundingRect(text).height();
        if (tick + textHeight + textWidth + tickRoom > room)
            continue;
        const double top = std::trunc(sy > 0 ? mB.y() - numberGap - textHeight : mB.y() + numberGap);
        painter->drawText(QRectF(x - textWidth / 2, top, textWidth, textHeight), Qt::AlignVCenter, text);
    }
    painter->restore();
}

void VqGraphicsTriangle::paintHelp(QPainter *painter)
{
    if (!hasFocus()) {
        mMoveSvgItem->setVisible(false);
        return;
    }
    painter->setFont(QFont(QStringLiteral("Arial"), 9));
    painter->setPen(drawColor());
    const double halfWidth = mRect.width() / 2;
    const double halfHeight = mRect.height() / 2;
    const double left = isLeftOriented() ? mRect.left() : mRect.left() + halfWidth;
    const double top = isBottomOriented() ? mRect.top() + halfHeight : mRect.top();
    const QRectF area(left, top, halfWidth, halfHeight);
    const QString text = tr("use arrow keys for precise moves");
    const int textWidth = int(painter->fontMetrics().horizontalAdvance(text));
    if (halfWidth <= textWidth) {
        mMoveSvgItem->setVisible(false);
        return;
    }
    painter->drawText(area, Qt::AlignCenter, text);
    const double iconHeight = mMoveSvgItem->boundingRect().height() * mAntiScaleRatio;
    mMoveSvgItem->setPos(area.center().x() + textWidth / 2 + 5, area.center().y() - iconHeight / 2);
    mMoveSvgItem->setVisible(true);
}

void VqGraphicsTriangle::placeHandles()
{
    mCloseSvgItem->setPos(closeButtonRect().topLeft());
    mHFlipSvgItem->setPos(hFlipButtonRect().topLeft());
    mVFlipSvgItem->setPos(vFlipButtonRect().topLeft());
    mRotateSvgItem->setPos(rotateButtonRect().topLeft());
}

void VqGraphicsTriangle::showHandles(bool show)
{
    mCloseSvgItem->setVisible(show);
    // A handle that would stick out of the triangle stays hidden; its rectangle still answers.
    mHFlipSvgItem->setVisible(show && containsRect(hFlipButtonRect(), true));
    mVFlipSvgItem->setVisible(show && containsRect(vFlipButtonRect(), true));
    mRotateSvgItem->setVisible(show && containsRect(rotateButtonRect(), true));
}

QCursor VqGraphicsTriangle::handleCursorAt(const QPointF &position) const
{
    const QPointF whole = QPointF(position.toPoint());
    if (widthResizePolygon().containsPoint(whole, Qt::OddEvenFill))
        return mWidthResizeCursor;
    if (heightResizePolygon().containsPoint(whole, Qt::OddEvenFill))
        return mHeightResizeCursor;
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
        VqDrawingController *drawing = VqDrawingController::instance();
        if (drawing->isDrawingTool()) {
            setCursor(drawRulerLineCursor());
            drawing->setActiveRuler(this);
            event->accept();
        }
        return;
    }
    mShowButtons = true;
    showHandles(true);
    setCursor(handleCursorAt(event->pos()));
    event->accept();
    update();
}

void VqGraphicsTriangle::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool()) {
        if (VqDrawingController::instance()->isDrawingTool())
            event->accept();
        return;
    }
    showHandles(mShowButtons);
    setCursor(handleCursorAt(event->pos()));
    event->accept();
}

void VqGraphicsTriangle::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    mResizingWidth = mResizingHeight = mRotating = false;
    mShowButtons = false;
    setCursor(Qt::ArrowCursor);
    showHandles(false);
    VqDrawingController::instance()->setActiveRuler(nullptr);
    event->accept();
    update();
}

void VqGraphicsTriangle::keyPressEvent(QKeyEvent *event)
{
    QGraphicsPolygonItem::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        moveBy(-1, 0);
        break;
    case Qt::Key_Up:
        moveBy(0, -1);
        break;
    case Qt::Key_Right:
        moveBy(1, 0);
        break;
    case Qt::Key_Down:
        moveBy(0, 1);
        break;
    default:
        return;
    }
    event->accept();
}

QPoint VqGraphicsTriangle::resizePoint(const QGraphicsSceneMouseEvent *event) const
{
    return sceneTransform().inverted().map(QPointF(event->screenPos())).toPoint();
}

double VqGraphicsTriangle::topEdgeSceneAngle() const
{
    return QLineF(mapToScene(mRect.topLeft()), mapToScene(mRect.topRight())).angle();
}

void VqGraphicsTriangle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    mPressRect = mRect.toRect();
    mPressPoint = resizePoint(event);
    const QPointF whole = QPointF(event->pos().toPoint());
    if (widthResizePolygon().containsPoint(whole, Qt::OddEvenFill)) {
        mResizingWidth = true;
        event->accept();
    } else if (heightResizePolygon().containsPoint(whole, Qt::OddEvenFill)) {
        mResizingHeight = true;
        event->accept();
    } else if (rotateButtonRect().contains(event->pos())) {
        mRotating = true;
        mAccumulatedAngle = 0;
        mStartAngle = topEdgeSceneAngle();
        event->accept();
    } else {
        QGraphicsPolygonItem::mousePressEvent(event);
    }
    mShowButtons = false;
    mCloseSvgItem->setVisible(false);
    mHFlipSvgItem->setVisible(false);
    mVFlipSvgItem->setVisible(false);
    mRotateSvgItem->setVisible(mRotating);
    update();
}

void VqGraphicsTriangle::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!mResizingWidth && !mResizingHeight && !mRotating) {
        QGraphicsPolygonItem::mouseMoveEvent(event);
        const std::shared_ptr<VqGraphicsScene> page = ownerScene();
        if (page && page->isSnapping())
            setPos(pos() + page->snapPoint(mapToScene(mB)));
        return;
    }
    if (mRotating)
        rotateTo(event);
    else
        resizeTo(resizePoint(event));
    event->accept();
}

void VqGraphicsTriangle::resizeTo(const QPoint &point)
{
    const QRect &r = mPressRect;
    if (mResizingWidth) {
        double d = isLeftOriented() ? point.x() - mPressPoint.x() : mPressPoint.x() - point.x();
        d = std::max(d, minimumWidth - r.width());
        const double left = isLeftOriented() ? r.left() : r.left() - d;
        setRect(left, r.top(), r.width() + d, r.height(), mOrientation);
    } else {
        double d = isBottomOriented() ? mPressPoint.y() - point.y() : point.y() - mPressPoint.y();
        d = std::max(d, minimumHeight - r.height());
        const double top = isBottomOriented() ? r.top() - d : r.top();
        setRect(r.left(), top, r.width(), r.height() + d, mOrientation);
    }
}

void VqGraphicsTriangle::rotateTo(const QGraphicsSceneMouseEvent *event)
{
    const double swept = QLineF(mB, event->lastPos()).angleTo(QLineF(mB, event->pos()));
    mAccumulatedAngle = std::fmod(mAccumulatedAngle + swept, 360);
    double target = mStartAngle + mAccumulatedAngle;
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (page && page->isSnapping())
        target = snapAngle(target, VqInstrumentContext::rotationStep());
    target = std::fmod(target, 360);
    rotateAroundCenter(topEdgeSceneAngle() - target);
    VqInstrumentContext::showAngle(target);
}

void VqGraphicsTriangle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (mResizingWidth || mResizingHeight || mRotating) {
        if (mRotating)
            updateResizeCursors();
        mResizingWidth = mResizingHeight = mRotating = false;
        event->accept();
    } else if (closeButtonRect().contains(event->pos())) {
        hide();
        event->accept();
    } else if (hFlipButtonRect().contains(event->pos())) {
        static constexpr Orientation mirrored[] = {Orientation::BottomRight, Orientation::BottomLeft,
                                                   Orientation::TopRight, Orientation::TopLeft};
        setOrientation(mirrored[int(mOrientation)]);
    } else if (vFlipButtonRect().contains(event->pos())) {
        static constexpr Orientation mirrored[] = {Orientation::TopLeft, Orientation::TopRight,
                                                   Orientation::BottomLeft, Orientation::BottomRight};
        setOrientation(mirrored[int(mOrientation)]);
    } else {
        QGraphicsPolygonItem::mouseReleaseEvent(event);
    }
    mShowButtons = true;
    update();
    if (const std::shared_ptr<VqGraphicsScene> page = ownerScene())
        page->setModified(true);
}

void VqGraphicsTriangle::updateResizeCursors()
{
    const QPixmap image(QStringLiteral(":/images/cursors/resize.png"));
    const QRectF bounds = boundingRect();
    const double topAngle = QLineF(mapToScene(bounds.topLeft()), mapToScene(bounds.topRight())).angle();
    const double leftAngle = QLineF(mapToScene(bounds.topLeft()), mapToScene(bounds.bottomLeft())).angle();
    mWidthResizeCursor = turnedCursor(image, topAngle);
    mHeightResizeCursor = turnedCursor(image, leftAngle);
}

QPointF VqGraphicsTriangle::projectOntoEdge(QPointF p, bool beyondC) const
{
    const double halfWidth = mStrokeWidth / 2;
    switch (mEdge) {
    case Edge::VerticalLeg:
        p.setX(isLeftOriented() ? mRect.left() - halfWidth : mRect.right() + halfWidth);
        break;
    case Edge::HorizontalLeg:
        p.setY(isBottomOriented() ? mRect.bottom() + halfWidth : mRect.top() - halfWidth);
        break;
    case Edge::Hypotenuse: {
        const bool pastC = beyondC && std::abs(p.x() - mB.x()) > std::abs(mC.x() - mB.x());
        const double rise = (pastC ? -1 : 1) * heightAt(p.x());
        p.setY(isBottomOriented() ? mRect.bottom() - halfWidth - rise : mRect.top() + halfWidth + rise);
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
    mStrokeWidth = VqDrawingController::instance()->currentToolWidth();
    if (QPolygonF({mB, mE, mD, mA}).containsPoint(p, Qt::WindingFill))
        mEdge = Edge::VerticalLeg;
    else if (QPolygonF({mB, mC, mF, mE}).containsPoint(p, Qt::WindingFill))
        mEdge = Edge::HorizontalLeg;
    else
        mEdge = Edge::Hypotenuse;
    const QPointF start = mapToScene(projectOntoEdge(p, false));
    page->moveTo(start);
    page->drawLineTo(start, mStrokeWidth, true);
}

void VqGraphicsTriangle::continueEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(width)
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page)
        return;
    const bool lineMode = VqDrawingController::instance()->stylusTool() != int(VqStylusTool::Marker);
    page->drawLineTo(mapToScene(projectOntoEdge(mapFromScene(scenePoint), true)), mStrokeWidth, lineMode);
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
    toolCopy->setRect(mRect, mOrientation);
    VqGraphicsItem::copyPlacement(this, toolCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
    // copyPlacement makes copies selectable, which an instrument never is.
    toolCopy->setFlag(QGraphicsItem::ItemIsSelectable, false);
}
