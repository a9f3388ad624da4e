/*
 * Draws a compass from its rectangle and turns mouse gestures into changes of its width, its
 * transform or an arc on the page. A press sets at most one of resizing, rotating and drawing;
 * moves are dispatched on these flags, with a plain drag when none is set, and the release clears
 * them. The rectangle holds the radius and the transform holds the direction, so every angle is
 * measured from the mapped geometry. Drawing and rotating share one turning routine, and drawing
 * also adds up the swept span and hands it to the page. paint refreshes the scale ratio that the
 * button rectangles, and so the hit tests, depend on.
 */
#include "tools/VqGraphicsCompass.h"

#include "tools/VqAbstractDrawRuler.h"
#include "tools/VqArrowKeys.h"
#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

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
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Widths along each arm, from the tips inwards.
constexpr double tipLength = 12;
// Tip and base together make the outer 21 units of each arm; on the pencil side they are the area
// where a press draws.
constexpr double baseLength = 9;
// Gap between the pencil base and the radius label when the label sits on the pencil arm.
constexpr double labelArmMargin = 24 + 8;
constexpr double crossHalfSize = 5;
constexpr double crossWidth = 1.0;
// Above this width the radius label moves from the needle arm to the pencil arm and also shows
// while the pointer merely hovers.
constexpr double wideRadius = 300;
// From this width on the radius label has room for its unit; below it only the number is drawn.
constexpr double centimetreLabelRadius = 250;
constexpr double fullTurn = 360;
// Three full turns. The running span drops by one turn when it gets here, which leaves at least
// two turns and therefore still counts as a full circle.
constexpr double spanLimit = 1080;

QSizeF imageSize(const QString &image)
{
    return QPixmap(image).size();
}

// The image is loaded on the first call only, because painting and hit testing ask for its size
// again and again.
QSizeF closeImageSize()
{
    static const QSizeF size = imageSize(QStringLiteral(":/images/closeTool.svg"));
    return size;
}

QSizeF resizeImageSize()
{
    static const QSizeF size = imageSize(QStringLiteral(":/images/resizeCompass.svg"));
    return size;
}

QFont labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(8);
    font.setBold(true);
    return font;
}

// Corrects by one turn at most, so the input must lie within 540 degrees of zero. 350 becomes -10
// and -200 becomes 160.
double angleWithin180(double angle)
{
    if (angle > 180)
        return angle - 360;
    if (angle < -180)
        return angle + 360;
    return angle;
}

} // namespace

// This must stay above minimumRadius, which reads its height: statics in one source file are
// initialised in the order of their definitions. The minimum comes to 36 + 90 = 126.
const QRect VqGraphicsCompass::defaultRect(0, -20, 300, 36);
const int VqGraphicsCompass::minimumRadius = VqGraphicsCompass::defaultRect.height() + 90;

VqGraphicsCompass::VqGraphicsCompass()
    : QGraphicsRectItem(defaultRect)
{
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setAcceptHoverEvents(true);
    // The three handles are child items, so they move and turn with the compass and are destroyed
    // with it.
    closeButtonItem = VqAbstractDrawRuler::newHiddenHandle(QStringLiteral(":/images/closeTool.svg"), this);
    resizeButtonItem = VqAbstractDrawRuler::newHiddenHandle(QStringLiteral(":/images/resizeCompass.svg"), this);
    moveIndicatorItem = VqAbstractDrawRuler::newHiddenHandle(QStringLiteral(":/images/moveTool.svg"), this);
    updateResizeCursor();
    updateDrawCursor();
    unsetCursor();
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    // Focus is what lets the arrow keys reach keyPressEvent, and paint shows the move indicator
    // only while the compass has it.
    setFlag(QGraphicsItem::ItemIsFocusable, true);
    VqPageContext &context = VqPageContext::current();
    context.onPenColorChanged(this, [this] { penColorChanged(); });
    context.onLineWidthIndexChanged(this, [this](int) { lineWidthChanged(); });
}

VqGraphicsCompass::~VqGraphicsCompass() = default;

QRect VqGraphicsCompass::pencilStripRect() const
{
    const QRectF r = rect();
    return QRect(int(r.right() - tipLength), int(r.top()), int(tipLength), int(r.height()));
}

void VqGraphicsCompass::penColorChanged()
{
    update(pencilStripRect());
}

void VqGraphicsCompass::lineWidthChanged()
{
    update(pencilStripRect());
}

// A square as high as the compass, centred along its width. The default rectangle gives x from 132
// to 168.
QRectF VqGraphicsCompass::hingeRect() const
{
    const QRectF r = rect();
    return QRectF(r.left() + r.width() / 2 - r.height() / 2, r.top(), r.height(), r.height());
}

// The fixed point of every turn and the centre of every arc. Resizing keeps the rectangle's left,
// top and height, so this point stays put while the radius changes.
QPointF VqGraphicsCompass::needlePosition() const
{
    return QPointF(rect().left(), rect().top() + rect().height() / 2);
}

QPointF VqGraphicsCompass::pencilPosition() const
{
    return QPointF(rect().right(), rect().center().y());
}

// The image size is multiplied by the ratio last read in paint, so this area matches the button as
// it was last placed. It starts 25 units in, just past the needle's tip and base.
QRectF VqGraphicsCompass::closeButtonRect() const
{
    const QSizeF size = closeImageSize() * antiScaleRatio;
    const QRectF r = rect();
    return QRectF(QPointF(r.left() + 25, r.top() + (r.height() - size.height()) / 2), size);
}

// Measured from the pencil end, so the handle follows it as the radius grows. Its right edge stays
// 4 units short of the pencil base: at width 300 that is 300 - 12 - 9 - 4 = 275.
QRectF VqGraphicsCompass::resizeButtonRect() const
{
    const QSizeF size = resizeImageSize() * antiScaleRatio;
    const QRectF r = rect();
    const double left = r.left() + r.width() - tipLength - baseLength - size.width() - 4;
    return QRectF(QPointF(left, r.top() + (r.height() - size.height()) / 2), size);
}

// Maps the top edge to the scene and measures its direction there, which takes in all turns made
// so far. The bounding rectangle may be wider than rect() by the pen, but that does not alter the
// direction.
double VqGraphicsCompass::angleInDegrees() const
{
    const QRectF bounds = boundingRect();
    return QLineF(mapToScene(bounds.topLeft()), mapToScene(bounds.topRight())).angle();
}

std::shared_ptr<VqGraphicsScene> VqGraphicsCompass::ownerScene() const
{
    return VqItem::sharedSceneOf(this);
}

bool VqGraphicsCompass::isOnDarkPage() const
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    return page && page->isDarkBackground();
}

QColor VqGraphicsCompass::edgeFillColor() const
{
    return VqAbstractDrawRuler::edgeFillColorOn(ownerScene());
}

QColor VqGraphicsCompass::middleFillColor() const
{
    return VqAbstractDrawRuler::middleFillColorOn(ownerScene());
}

QColor VqGraphicsCompass::drawColor() const
{
    return VqAbstractDrawRuler::drawColorOn(ownerScene());
}

QPainterPath VqGraphicsCompass::needleShape() const
{
    const double l = rect().left();
    const double cy = rect().center().y();
    QPainterPath path(QPointF(l, cy));
    path.lineTo(l + 12, cy - 1);
    path.lineTo(l + 12, cy + 1);
    path.closeSubpath();
    return path;
}

// Here and in the shapes below, arcTo takes the box of the whole ellipse, a start angle and a
// sweep, and a negative sweep runs clockwise on screen. Each 4 by 4 box therefore rounds a corner
// with radius 2.
QPainterPath VqGraphicsCompass::needleBaseShape() const
{
    const double l = rect().left();
    const double cy = rect().center().y();
    QPainterPath path(QPointF(l + 12, cy - 2));
    path.arcTo(l + 12, cy - 4, 4, 4, 180, -90);
    path.lineTo(l + 21, cy - 4);
    path.lineTo(l + 21, cy + 4);
    path.lineTo(l + 14, cy + 4);
    path.arcTo(l + 12, cy, 4, 4, -90, -90);
    path.closeSubpath();
    return path;
}

// The arm widens from 12 units near the needle base to 16 at the hinge. Its inner end follows
// hingeRect, so only this part and its pencil counterpart stretch when the radius changes.
QPainterPath VqGraphicsCompass::needleArmShape() const
{
    const double l = rect().left();
    const double cy = rect().center().y();
    const double hingeLeft = hingeRect().left();
    QPainterPath path(QPointF(l + 21, cy - 4));
    path.arcTo(l + 21, cy - 6, 4, 4, 180, -90);
    path.lineTo(hingeLeft, cy - 8);
    path.lineTo(hingeLeft, cy + 8);
    path.lineTo(l + 23, cy + 6);
    path.arcTo(l + 21, cy + 2, 4, 4, -90, -90);
    path.closeSubpath();
    return path;
}

// The corner radius of 2 matches the rounded rectangle that paint draws around the same square.
QPainterPath VqGraphicsCompass::hingeShape() const
{
    const QRectF h = hingeRect();
    QPainterPath path(QPointF(h.left() + 2, h.top()));
    path.lineTo(h.right() - 2, h.top());
    path.arcTo(h.right() - 4, h.top(), 4, 4, 90, -90);
    path.lineTo(h.right(), h.bottom() - 2);
    path.arcTo(h.right() - 4, h.bottom() - 4, 4, 4, 0, -90);
    path.lineTo(h.left() + 2, h.bottom());
    path.arcTo(h.left(), h.bottom() - 4, 4, 4, -90, -90);
    path.lineTo(h.left(), h.top() + 2);
    path.arcTo(h.left(), h.top(), 4, 4, -180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath VqGraphicsCompass::pencilArmShape() const
{
    const double r = rect().right();
    const double cy = rect().center().y();
    const double hingeRight = hingeRect().right();
    QPainterPath path(QPointF(hingeRight, cy - 8));
    path.lineTo(r - 23, cy - 6);
    path.arcTo(r - 25, cy - 6, 4, 4, 90, -90);
    path.lineTo(r - 21, cy + 4);
    path.arcTo(r - 25, cy + 2, 4, 4, 0, -90);
    path.lineTo(hingeRight, cy + 8);
    path.closeSubpath();
    return path;
}

QPainterPath VqGraphicsCompass::pencilBaseShape() const
{
    const double r = rect().right();
    const double cy = rect().center().y();
    QPainterPath path(QPointF(r - 21, cy - 4));
    path.lineTo(r - 14, cy - 4);
    path.arcTo(r - 16, cy - 4, 4, 4, 90, -90);
    path.lineTo(r - 12, cy + 2);
    path.arcTo(r - 16, cy, 4, 4, 0, -90);
    path.lineTo(r - 21, cy + 4);
    path.closeSubpath();
    return path;
}

// The lead is 2, 4 or 8 units thick for width index 0, 1 and anything higher; a negative index
// counts as 0. The half circle at its end has its rightmost point exactly on the rectangle's right
// edge, where pencilPosition lies.
QPainterPath VqGraphicsCompass::pencilShape() const
{
    const int widthIndex = VqSettings::instance()->penWidthIndex();
    const int w = widthIndex <= 0 ? 2 : widthIndex == 1 ? 4 : 8;
    const int h = w / 2;
    const double r = rect().right();
    const double cy = rect().center().y();
    QPainterPath path(QPointF(r - tipLength, cy - h));
    path.lineTo(r - h, cy - h);
    path.arcTo(r - w, cy - h, w, w, 90, -180);
    path.lineTo(r - tipLength, cy + h);
    path.closeSubpath();
    return path;
}

// Joins the outlines into the area that takes the mouse, so the empty corners of the rectangle
// beside the slim arms are not part of the compass. The hinge is added as a plain square, without
// its rounded corners.
QPainterPath VqGraphicsCompass::shape() const
{
    QPainterPath path = needleShape().united(needleBaseShape()).united(needleArmShape());
    path.addRect(hingeRect());
    return path.united(pencilArmShape()).united(pencilBaseShape()).united(pencilShape());
}

// Tests only x, because the callers deal with points that the item's shape has already let
// through. At the default width the pencil end begins beyond x = 279.
bool VqGraphicsCompass::isOnPencilEnd(double x) const
{
    return x > rect().right() - tipLength - baseLength;
}

// The bounding rectangle of the button does not include its own transform, so the size is scaled
// here by hand before half of it is taken off the centre.
void VqGraphicsCompass::placeButton(QGraphicsSvgItem *button, const QPointF &centre) const
{
    button->setTransform(QTransform::fromScale(antiScaleRatio, antiScaleRatio));
    const QSizeF size = button->boundingRect().size() * antiScaleRatio;
    button->setPos(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

void VqGraphicsCompass::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const QRectF r = rect();
    const double cy = r.center().y();
    const QRectF hinge = hingeRect();
    painter->setBrush(edgeFillColor());

    // This has to come before the buttons are placed, since their rectangles use the ratio. The
    // mouse handlers go on using the same value until the next paint.
    antiScaleRatio = VqPageContext::current().antiScaleRatio();
    placeButton(closeButtonItem, closeButtonRect().center());
    placeButton(resizeButtonItem, resizeButtonRect().center());
    // The move indicator and the angle value share the middle of the hinge. The condition for the
    // angle further down is the opposite of this one, so the two are not drawn over each other.
    const bool showsMoveIndicator = hasFocus() && !drawing && !rotating;
    if (showsMoveIndicator)
        placeButton(moveIndicatorItem, r.center());
    moveIndicatorItem->setVisible(showsMoveIndicator);

    painter->setPen(drawColor());
    painter->drawRoundedRect(hinge, 2, 2);
    painter->fillPath(hingeShape(), middleFillColor());

    for (const QPainterPath &part : {needleShape(), needleBaseShape()}) {
        painter->fillPath(part, middleFillColor());
        painter->drawPath(part);
    }
    QLinearGradient needleArmGradient(QPointF(r.left() + 21, cy), QPointF(hinge.left(), cy));
    needleArmGradient.setColorAt(0, edgeFillColor());
    needleArmGradient.setColorAt(1, middleFillColor());
    painter->fillPath(needleArmShape(), needleArmGradient);
    painter->drawPath(needleArmShape());

    painter->drawEllipse(QRectF(r.center().x() - 16, cy - 16, 32, 32));
    if (showButtons && (!hasFocus() || drawing || rotating))
        paintAngleValue(painter);

    QLinearGradient pencilArmGradient(QPointF(hinge.right(), cy), QPointF(r.right() - 21, cy));
    pencilArmGradient.setColorAt(0, middleFillColor());
    pencilArmGradient.setColorAt(1, edgeFillColor());
    painter->fillPath(pencilArmShape(), pencilArmGradient);
    painter->drawPath(pencilArmShape());

    const VqPageContext &context = VqPageContext::current();
    const QColor pencil = isOnDarkPage() ? context.penColorOnDarkBackground() : context.penColorOnLightBackground();
    // Without a board there is no pen colour: the pencil stays unpainted.
    if (pencil.isValid())
        painter->fillPath(pencilShape(), pencil);
    painter->fillPath(pencilBaseShape(), middleFillColor());
    painter->drawPath(pencilBaseShape());

    // Every gesture shows the radius. At rest it needs the pointer on the compass and a width
    // above 300.
    if (resizing || rotating || drawing || (showButtons && r.width() > wideRadius))
        paintRadiusValue(painter);
}

void VqGraphicsCompass::paintAngleValue(QPainter *painter) const
{
    // spanAngle grows clockwise, as QTransform rotates on screen; the minus sign makes an arc
    // drawn counter-clockwise read as positive, in line with angleInDegrees.
    const double value = drawing ? -spanAngle : angleInDegrees();
    const QString text = QStringLiteral("%1").arg(value, 0, 'f', 1) + QChar(0x00B0);
    painter->save();
    painter->setFont(labelFont());
    const QFontMetricsF metrics(painter->font());
    const double advance = metrics.horizontalAdvance(text);
    painter->translate(hingeRect().center());
    // Undoes the compass's own turn so that the text stays level: an item standing at 30 degrees
    // counter-clockwise is met by 30 degrees clockwise.
    painter->rotate(angleInDegrees());
    painter->drawText(QRectF(-advance / 2, -metrics.height() / 2, advance, metrics.height()), Qt::AlignTop, text);
    painter->restore();
}

// The width is the radius in item units, divided by the page's units per centimetre. With 50 units
// per centimetre, a width of 300 reads "6.0 cm" and one of 200 reads "4.0". A scale of zero or
// less draws nothing, which also keeps the division valid.
void VqGraphicsCompass::paintRadiusValue(QPainter *painter) const
{
    const QRectF r = rect();
    const int gridSize = VqInstrumentContext::unitsPerCentimetre(ownerScene());
    if (gridSize <= 0)
        return;
    const QString format = r.width() >= centimetreLabelRadius ? QStringLiteral("%1 cm") : QStringLiteral("%1");
    const QString text = format.arg(r.width() / gridSize, 0, 'f', 1);
    painter->save();
    painter->setFont(labelFont());
    const double advance = QFontMetricsF(painter->font()).horizontalAdvance(text);
    // On a wide compass the label ends 32 units before the pencil base; otherwise it is centred
    // between needle base and hinge. At width 300 that centre is (0 + 12 + 9 + 132) / 2 = 76.5.
    const double centreX = r.width() > wideRadius
                               ? r.right() - baseLength - tipLength - advance / 2 - labelArmMargin
                               : (r.left() + tipLength + baseLength + hingeRect().left()) / 2;
    painter->translate(centreX, r.center().y());
    // Brought into the range around zero first, so that one comparison covers both sides: 200
    // becomes -160 and is turned, while 350 becomes -10 and is not.
    const double angle = angleWithin180(angleInDegrees());
    // The label is never upside down.
    if (angle <= -90 || angle > 90)
        painter->rotate(180);
    painter->drawText(QRectF(-advance / 2, -r.height() / 2, advance, r.height()), Qt::AlignVCenter, text);
    painter->restore();
}

// The cursor image is turned to the compass's present direction and kept, so it has to be made
// again after a turn. The release handler does this once per gesture instead of on each move.
void VqGraphicsCompass::updateResizeCursor()
{
    resizeCursor = VqAbstractDrawRuler::turnedCursor(QStringLiteral(":/images/cursors/resize.png"), angleInDegrees());
}

void VqGraphicsCompass::updateDrawCursor()
{
    drawCursor = VqAbstractDrawRuler::turnedCursor(QStringLiteral(":/images/cursors/drawCompass.png"), angleInDegrees());
}

// The first area that contains the point decides, so the hinge wins wherever areas overlap. What
// remains of the compass drags it and gets the move cursor.
void VqGraphicsCompass::chooseCursor(const QPointF &position)
{
    if (hingeRect().contains(position))
        setCursor(VqPageContext::current().rotateCursor());
    else if (isOnPencilEnd(position.x()))
        setCursor(drawCursor);
    else if (resizeButtonRect().contains(position))
        setCursor(resizeCursor);
    else if (closeButtonRect().contains(position))
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Qt::SizeAllCursor);
}

void VqGraphicsCompass::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    // Must be read before chooseCursor replaces it; hoverMoveEvent puts it back when the pointer
    // is inside the item but off its shape.
    savedCursor = cursor();
    showButtons = shape().contains(event->pos());
    closeButtonItem->setVisible(showButtons);
    if (showButtons)
        chooseCursor(event->pos());
    event->accept();
    update();
}

void VqGraphicsCompass::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    showButtons = shape().contains(event->pos());
    closeButtonItem->setVisible(showButtons);
    resizeButtonItem->setVisible(showButtons);
    if (showButtons)
        chooseCursor(event->pos());
    else
        setCursor(savedCursor);
    event->accept();
    update();
}

void VqGraphicsCompass::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    showButtons = false;
    closeButtonItem->setVisible(false);
    resizeButtonItem->setVisible(false);
    unsetCursor();
    event->accept();
    update();
}

void VqGraphicsCompass::keyPressEvent(QKeyEvent *event)
{
    QGraphicsRectItem::keyPressEvent(event);
    // Moving the needle in the middle of a gesture would shift the centre that drawArc reads
    // afresh for each step.
    if (drawing || rotating)
        return;
    VqArrowKeys::moveItem(this, event);
}

// Decides which gesture starts, testing the resize handle first, then the hinge, the close button
// and finally the pencil end. Resizing and turning skip the base class. A press elsewhere on the
// arms sets no flag and becomes an ordinary drag.
void VqGraphicsCompass::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    const QPointF p = event->pos();
    closeButtonPressed = false;
    if (resizeButtonRect().contains(p)) {
        resizing = true;
        rotating = false;
        event->accept();
        qCDebug(lcTools) << "resizing";
    } else if (hingeRect().contains(p)) {
        rotating = true;
        resizing = false;
        // turn works out its target from these two values, so both must be fresh at the start of
        // each gesture.
        accumulatedRotation = 0;
        startAngle = angleInDegrees();
        event->accept();
        qCDebug(lcTools) << "hinge";
    } else if (closeButtonRect().contains(p)) {
        closeButtonPressed = true;
    } else {
        qCDebug(lcTools) << "the rest";
        drawing = isOnPencilEnd(p.x());
        if (drawing) {
            qCDebug(lcTools) << "drawing";
            spanAngle = 0;
            accumulatedRotation = 0;
            startAngle = angleInDegrees();
            // Kept in scene coordinates because the pencil leaves this point as soon as the
            // compass turns, while the arc must still begin here.
            drawStartPoint = mapToScene(pencilPosition());
            if (const std::shared_ptr<VqGraphicsScene> page = ownerScene()) {
                page->initStroke();
                page->moveTo(drawStartPoint);
            }
        }
        QGraphicsItem::mousePressEvent(event);
    }
    // During a gesture only the handle in use stays visible; the next hover move decides again.
    resizeButtonItem->setVisible(showButtons && resizing);
    moveIndicatorItem->setVisible(hasFocus());
    closeButtonItem->setVisible(showButtons && closeButtonPressed);
}

void VqGraphicsCompass::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    if (!resizing && !rotating && !drawing) {
        moveWithSnapping(event);
        return;
    }
    if (resizing)
        resize(event);
    else
        turn(event);
    event->accept();
}

void VqGraphicsCompass::moveWithSnapping(QGraphicsSceneMouseEvent *event)
{
    // The base class moves the item first, so that the snap offset is computed for the needle's
    // new place.
    QGraphicsItem::mouseMoveEvent(event);
    // A moved compass has a new centre, so its next arc gets its own cross.
    arcStarted = false;
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    // snapPoint gives an offset to add, not a position; it brings the needle, rather than the
    // item's origin, onto the snapping point.
    if (page && page->isSnapping())
        setPos(pos() + page->snapPoint(mapToScene(needlePosition())));
}

// With snapping, the pencil tip goes to the snapped point, which may change both radius and
// direction; a point closer than minimumRadius leaves the compass as it is. Without snapping only
// the radius changes.
void VqGraphicsCompass::resize(const QGraphicsSceneMouseEvent *event)
{
    const QRectF r = rect();
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (page && page->isSnapping()) {
        const QPointF snapped = event->scenePos() + page->snapPoint(event->scenePos());
        const double radius = QLineF(mapToScene(needlePosition()), snapped).length();
        if (radius < minimumRadius)
            return;
        setRect(r.left(), r.top(), radius, r.height());
        // The angle runs counter-clockwise from the snapped point to the pencil, and a positive
        // rotation goes clockwise, so turning by it lays the pencil on the point.
        rotateAroundNeedle(QLineF(needlePosition(), mapFromScene(snapped))
                               .angleTo(QLineF(needlePosition(), pencilPosition())));
        return;
    }
    // Positions in item coordinates make this the movement along the arms, whatever the direction
    // on screen. The limit stops at the minimum: at width 130 a move of -10 is cut to 126 - 130 =
    // -4.
    const double dx = std::max(event->pos().x() - event->lastPos().x(), minimumRadius - r.width());
    setRect(r.left(), r.top(), r.width() + dx, r.height());
}

// Adds the pointer's sweep around the needle to the angle at the press and turns the compass to
// that target. Because the unsnapped sum is kept, small moves add up even while snapping holds the
// compass still.
void VqGraphicsCompass::turn(const QGraphicsSceneMouseEvent *event)
{
    const double swept =
        QLineF(needlePosition(), event->lastPos()).angleTo(QLineF(needlePosition(), event->pos()));
    accumulatedRotation = std::fmod(accumulatedRotation + swept, fullTurn);
    double target = startAngle + accumulatedRotation;
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (page && page->isSnapping())
        target = VqAbstractDrawRuler::snapAngle(target, VqInstrumentContext::rotationStep());
    target = std::fmod(target, fullTurn);
    // Takes the short way round. Starting at 10 degrees, a clockwise move of 2 is measured as a
    // sweep of 358, the target 368 becomes 8, and the compass turns by 10 - 8 = 2 clockwise.
    const double turnBy = angleWithin180(angleInDegrees() - target);
    rotateAroundNeedle(turnBy);
    if (!drawing)
        return;
    // Counts beyond one turn so that going back has to undo the extra turns before the arc
    // shrinks. The wrap takes 1082 to 722, which drawArc still limits to 360.
    spanAngle += turnBy;
    if (spanAngle >= spanLimit)
        spanAngle -= fullTurn;
    else if (spanAngle < -spanLimit)
        spanAngle += fullTurn;
    drawArc();
}

// Read from right to left: the needle is moved to the origin, the turn is made, and the needle is
// moved back. Passing true combines this with the existing transform instead of replacing it; a
// positive angle turns clockwise on screen.
void VqGraphicsCompass::rotateAroundNeedle(double angle)
{
    const QPointF n = needlePosition();
    setTransform(QTransform::fromTranslate(n.x(), n.y()).rotate(angle).translate(-n.x(), -n.y()), true);
}

void VqGraphicsCompass::drawArc()
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page)
        return;
    // The cross is drawn on the first step that turns the compass, so a press without movement
    // leaves none. Drawing it moves the page's current point, which is why the arc's start is set
    // again afterwards.
    if (!arcStarted) {
        paintCenterCross();
        arcStarted = true;
        page->moveTo(drawStartPoint);
    }
    const QPointF centre = mapToScene(needlePosition());
    // The page receives the whole sweep since the press, not just the latest step.
    const double span = std::clamp(spanAngle, -fullTurn, fullTurn);
    // The exact comparison works because clamp returns the limit itself once the span reaches or
    // passes it.
    const bool fullCircle = std::abs(span) == fullTurn;
    // A full circle stays as it is while the pencil goes round again.
    if (fullCircleDrawn && fullCircle)
        return;
    fullCircleDrawn = fullCircle;
    page->drawArcTo(centre, span);
}

// Needs a page, which drawArc has checked before the call. The two strokes are laid out in scene
// coordinates, so the cross stays upright however the compass is turned, 10 units long each way.
void VqGraphicsCompass::paintCenterCross()
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    const QPointF c = mapToScene(needlePosition());
    page->moveTo(QPointF(c.x() - crossHalfSize, c.y()));
    page->drawLineTo(QPointF(c.x() + crossHalfSize, c.y()), crossWidth, false);
    page->moveTo(QPointF(c.x(), c.y() - crossHalfSize));
    page->drawLineTo(QPointF(c.x(), c.y() + crossHalfSize), crossWidth, false);
}

void VqGraphicsCompass::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    if (resizing) {
        event->accept();
    } else if (rotating || drawing) {
        // The direction has changed, so both turned cursors are made again for the next hover.
        updateResizeCursor();
        updateDrawCursor();
        if (drawing)
            arcStarted = false;
        event->accept();
    } else if (closeButtonRect().contains(event->pos())) {
        // Hiding leaves the compass in its scene with its radius and direction, so showing it
        // again brings it back unchanged.
        hide();
        event->accept();
    } else {
        QGraphicsItem::mouseReleaseEvent(event);
    }
    // Cleared only here, after the branches above have used the flags to tell which gesture is
    // ending.
    rotating = resizing = drawing = false;
    if (const std::shared_ptr<VqGraphicsScene> page = ownerScene())
        page->setModified(true);
}

VqItem *VqGraphicsCompass::deepCopy()
{
    auto *copy = new VqGraphicsCompass;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsCompass::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsCompass *>(copy);
    if (!toolCopy)
        return;
    // The rectangle carries the radius. Gesture flags, spans and cursors are left out, so the copy
    // starts at rest.
    toolCopy->setRect(rect());
    VqAbstractDrawRuler::copyInstrumentPlacement(this, toolCopy);
}
