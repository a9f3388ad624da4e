/*
 * Draws a half-disc protractor and turns mouse gestures on it into moves, resizes, rotations and
 * arm swings. A press picks the tool from the pointer's place, moves are dispatched by that tool,
 * and the release finishes the gesture and marks the page modified. Turning by the handle changes
 * only the start angle, while resizing changes the item's transform. Hit tests, bounds and
 * painting all derive from the same unturned handle rectangles and apply the start angle
 * afterwards. Handles are child items, placed and shown during painting, so a state change becomes
 * visible through update().
 */
#include "tools/VqGraphicsProtractor.h"
#include "tools/VqArrowKeys.h"
#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <optional>

namespace {

constexpr qreal radiusMargin = 20;          // between the drawn disc and the ellipse rectangle
constexpr qreal minimumVisibleRadius = 70;  // scene units; a resize must stay above it

// The handle starts hidden and is deleted with its parent; paintButtons() decides when it shows.
QGraphicsSvgItem *newHandle(const QString &file, QGraphicsItem *parent, VqItemLayer layer)
{
    auto *handle = new QGraphicsSvgItem(file, parent);
    handle->setVisible(false);
    handle->setData(VqItemDataKey::LayerKind, int(layer));
    return handle;
}

// The handle's rectangle: its image's natural size at topLeft.
QRectF handleRect(const QGraphicsSvgItem *handle, qreal left, qreal top)
{
    return QRectF(QPointF(left, top), handle->boundingRect().size());
}

// The point at distance from centre in direction angleDeg (counter-clockwise on screen).
QPointF pointAt(const QPointF &centre, qreal distance, qreal angleDeg)
{
    // The sine is negated because y grows downwards: distance 230 at 90 degrees from (0, 0) gives
    // (0, -230), straight up.
    const qreal radians = qDegreesToRadians(angleDeg);
    return centre + QPointF(distance * std::cos(radians), -distance * std::sin(radians));
}

// Turns clockwise on screen by angleDeg about centre (QTransform's sense).
QTransform turnAbout(const QPointF &centre, qreal angleDeg)
{
    // QTransform applies the last call first: the centre moves to the origin, the turn happens
    // there, and the centre moves back. Callers that want a counter-clockwise turn pass a negative
    // angle.
    return QTransform().translate(centre.x(), centre.y()).rotate(angleDeg).translate(-centre.x(), -centre.y());
}

// The longest tick wins: 30 gives 22, 35 gives 15 and 36 gives 7.
int tickLength(int degrees)
{
    if (degrees % 10 == 0)
        return 22;
    return degrees % 5 == 0 ? 15 : 7;
}

// text centred on centre, in a box of its font height and advance.
void drawCentredText(QPainter *painter, const QPointF &centre, const QString &text)
{
    const QFontMetricsF metrics(painter->font());
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    painter->drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignTop, text);
}

QRectF mirroredAboutYAxis(const QRectF &rect)
{
    // The old right edge becomes the new left one: a rectangle from x 233 to 253 maps to -253 to
    // -233. This gives the marker handle's place with the arm at 180.
    return QRectF(-rect.right(), rect.top(), rect.width(), rect.height());
}

} // namespace

VqGraphicsProtractor::VqGraphicsProtractor()
    : QGraphicsEllipseItem(-250, -250, 500, 500)
{
    // Comes first because the button rectangles below measure the close image.
    create(this);
    // Unlike the base's set-up, the protractor is focusable and never selected.
    setFlags(ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
    // With this cache Qt calls paint() again only when the item is updated or its device transform
    // changes, so handle visibility set through m_showButtons needs an update().
    setCacheMode(DeviceCoordinateCache);
    setStartAngle(0);
    setSpanAngle(int(m_spanAngle) * arcUnitsPerDegree);
    m_resetHandle = newHandle(QStringLiteral(":/images/resetTool.svg"), this, VqItemLayer::Control);
    m_resizeHandle = newHandle(QStringLiteral(":/images/resizeTool.svg"), this, VqItemLayer::Control);
    // The arm's handle is part of the instrument, not a control.
    m_markerHandle = newHandle(QStringLiteral(":/images/angleMarker.svg"), this, VqItemLayer::Tool);
    m_rotateHandle = newHandle(QStringLiteral(":/images/rotateTool.svg"), this, VqItemLayer::Control);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));

    // These positions are for start angle 0 and stay fixed; paintButtons() swings the handles from
    // here by rotation alone.
    m_closeSvgItem->setPos(closeButtonRect().topLeft());
    m_resetHandle->setPos(resetButtonRect().topLeft());
    m_resizeHandle->setPos(resizeButtonRect().topLeft());
    m_markerHandle->setPos(markerButtonRect().topLeft());
    m_rotateHandle->setPos(rotateButtonRect().topLeft());
}

VqGraphicsProtractor::~VqGraphicsProtractor() = default;

void VqGraphicsProtractor::setAngle(qreal angleDeg)
{
    setStartAngleDeg(angleDeg);
}

void VqGraphicsProtractor::setMarkerAngle(qreal angleDeg)
{
    m_markerAngle = angleDeg;
}

qreal VqGraphicsProtractor::radius() const
{
    return rect().height() / 2 - radiusMargin;
}

// The hypotenuse is the length of the transformed unit x vector, so a rotation in the transform
// leaves it alone: a scale of 0.5 turns 230 into 115, with or without a turn.
qreal VqGraphicsProtractor::visibleRadius() const
{
    // The size lives in the transform, so a copy and a reloaded page keep it.
    return radius() * std::hypot(transform().m11(), transform().m12());
}

void VqGraphicsProtractor::rotateAroundCenter(double angleDeg)
{
    // The true argument applies the turn before the existing transform, in item coordinates. It
    // leaves angle() unchanged, unlike a drag of the rotate handle.
    setTransform(turnAbout(rotationCenter(), angleDeg), true);
}

QPointF VqGraphicsProtractor::rotationCenter() const
{
    return QPointF(0, 0);
}

QRectF VqGraphicsProtractor::closeButtonRect() const
{
    // Like the other button rectangles, this is relative to the centre and ignores the start
    // angle. With radius 230 the unit is 23, so the left edge is at -207; the reset button starts
    // at -161 and the resize button at 184.
    const QSizeF size = m_closeSvgItem->boundingRect().size();
    return handleRect(m_closeSvgItem, -9 * buttonSizeReference().width(), -size.height() / 2);
}

std::shared_ptr<VqGraphicsScene> VqGraphicsProtractor::ownerScene() const
{
    return pageOf(this);
}

QSizeF VqGraphicsProtractor::buttonSizeReference() const
{
    // A tenth of the radius is the unit of the button layout; the height keeps the close image's
    // proportions, so that image must have a width.
    const QSizeF close = m_closeSvgItem->boundingRect().size();
    return QSizeF(radius() / 10, close.height() * radius() / (10 * close.width()));
}

QRectF VqGraphicsProtractor::resetButtonRect() const
{
    const qreal height = m_resetHandle->boundingRect().height();
    return handleRect(m_resetHandle, -7 * buttonSizeReference().width(), -height / 2);
}

QRectF VqGraphicsProtractor::resizeButtonRect() const
{
    const qreal height = m_resizeHandle->boundingRect().height();
    return handleRect(m_resizeHandle, 8 * buttonSizeReference().width(), -height / 2);
}

QRectF VqGraphicsProtractor::rotateButtonRect() const
{
    // With radius 230 the top left corner is at (126.5, -115), about 171 from the centre and so
    // inside the disc.
    const qreal unit = buttonSizeReference().width();
    return handleRect(m_rotateHandle, 5.5 * unit, -5 * unit);
}

QRectF VqGraphicsProtractor::markerButtonRect() const
{
    // This is the place for an arm at 0, starting 3 units outside the disc: x 233 for radius 230.
    const qreal height = m_markerHandle->boundingRect().height();
    return handleRect(m_markerHandle, radius() + 3, -height / 2);
}

QList<QRectF> VqGraphicsProtractor::turningHandleRects() const
{
    QList<QRectF> rects{resizeButtonRect(), closeButtonRect(), resetButtonRect()};
    if (!resizeButtonRect().contains(markerButtonRect()))
        rects << markerButtonRect() << mirroredAboutYAxis(markerButtonRect());
    return rects;
}

QRectF VqGraphicsProtractor::boundingRect() const
{
    // Both places of the marker handle count, so the shape never leaves the bounds.
    const QPointF centre = rect().center();
    QRectF handles;
    for (const QRectF &handle : turningHandleRects())
        handles |= handle.translated(centre);
    // The handles turn with the start angle, so the bounds depend on it. That is why rotate() and
    // the reset call prepareGeometryChange() before they change the angle; otherwise Qt's scene
    // index could keep stale bounds.
    return turnAbout(centre, -m_startAngle).mapRect(handles) | QGraphicsEllipseItem::boundingRect();
}

QPainterPath VqGraphicsProtractor::shape() const
{
    const QPointF centre = rect().center();
    const QPainterPath pie = QGraphicsEllipseItem::shape();
    QPainterPath handles;
    for (const QRectF &handle : turningHandleRects())
        handles.addRect(handle.translated(centre));
    // Only the handles are turned here, because Qt's pie already starts at the ellipse item's own
    // start angle. The pie fills the whole ellipse rectangle, so it reaches 250 where the drawn
    // disc ends at 230.
    handles = turnAbout(centre, -m_startAngle).map(handles);
    return pie + (handles - pie);
}

VqGraphicsProtractor::Tool VqGraphicsProtractor::toolFromPos(const QPointF &itemPos) const
{
    // Turning the pointer clockwise by the start angle undoes the protractor's turn, so the fixed
    // rectangles can be tested directly. At start angle 90 a pointer at (0, -190) becomes (190,
    // 0), where the resize handle is looked for. The marker test undoes the arm's angle as well.
    const QPointF fromCentre = itemPos - rect().center();
    const QPointF unturned = QTransform().rotate(m_startAngle).map(fromCentre);
    const QPointF inMarkerFrame = QTransform().rotate(m_startAngle + m_markerAngle).map(fromCentre);
    // The first match wins. Handles are tested before the disc because some lie on it, and the
    // resize handle before the marker because the two can overlap when the arm is at 0.
    if (resizeButtonRect().contains(unturned))
        return Tool::Resize;
    if (closeButtonRect().contains(unturned))
        return Tool::Close;
    if (resetButtonRect().contains(unturned))
        return Tool::Reset;
    if (rotateButtonRect().contains(unturned))
        return Tool::Rotate;
    if (markerButtonRect().contains(inMarkerFrame))
        return Tool::MoveMarker;
    // The distance does not change with a turn, so no unturned point is needed. The half below the
    // base line needs no test either, as shape() already keeps it out except for handles. The ring
    // between 230 and 250 gives None.
    if (radius() >= QLineF(QPointF(), fromCentre).length())
        return Tool::Move;
    return Tool::None;
}

QBrush VqGraphicsProtractor::fillBrush() const
{
    QRadialGradient gradient(rect().center(), radius(), rect().center());
    gradient.setColorAt(0, middleFillColor());
    gradient.setColorAt(1, edgeFillColor());
    return gradient;
}

void VqGraphicsProtractor::adoptHandles()
{
    // Setting the parent an item already has does nothing, so repeated calls are harmless.
    for (QGraphicsSvgItem *handle : {m_closeSvgItem, m_resizeHandle, m_resetHandle, m_rotateHandle, m_markerHandle})
        handle->setParentItem(this);
}

void VqGraphicsProtractor::setStartAngleDeg(qreal angleDeg)
{
    // The angle is held twice: exactly for painting and hit tests, and in Qt's whole sixteenths of
    // a degree for the pie's shape. An angle of 12.34 is 197.44 sixteenths and is cut to 197.
    // Changing one without the other would part the visible disc from its hit area.
    m_startAngle = angleDeg;
    setStartAngle(int(angleDeg * arcUnitsPerDegree));
}

void VqGraphicsProtractor::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (!VqInstrumentContext::isHandlingTool())
        return;
    if (!m_showButtons) {
        m_showButtons = true;
        adoptHandles();
        update();
    }
    event->accept();
}

void VqGraphicsProtractor::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // With another stylus tool the event is left unaccepted and the cursor stays as it is.
    if (VqPageContext::current().stylusTool() != int(VqStylusTool::Selector))
        return;
    switch (toolFromPos(event->pos())) {
    case Tool::Move:
        setCursor(moveCursor());
        break;
    case Tool::Rotate:
        setCursor(rotateCursor());
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    event->accept();
}

void VqGraphicsProtractor::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_showButtons = false;
    unsetCursor();
    update();
    event->accept();
}

void VqGraphicsProtractor::keyPressEvent(QKeyEvent *event)
{
    QGraphicsEllipseItem::keyPressEvent(event);
    VqArrowKeys::moveItem(this, event);
}

void VqGraphicsProtractor::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_previousPos = event->pos();
    // The tool is fixed for the whole gesture, even when the pointer later leaves the handle.
    m_currentTool = toolFromPos(m_previousPos);
    // A drag hides the handles until the release.
    m_showButtons = m_currentTool == Tool::Reset || m_currentTool == Tool::Close;
    m_dragRotation = 0;
    m_startAngleAtPress = m_startAngle;
    // Only these two presses reach Qt, so a drag on a handle cannot also start Qt's own move of
    // the item.
    if (m_currentTool == Tool::None || m_currentTool == Tool::Move)
        QGraphicsEllipseItem::mousePressEvent(event);
    else
        event->accept();
}

void VqGraphicsProtractor::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF centre = rect().center();
    // angleTo() measures counter-clockwise from 0 to 360, so a clockwise step of 2 degrees arrives
    // as 358. The rotation and marker code has to bring such values back into range.
    const QLineF fromPrevious(centre, m_previousPos);
    const QLineF toPointer(centre, event->pos());
    switch (m_currentTool) {
    case Tool::Move:
        QGraphicsEllipseItem::mouseMoveEvent(event);
        snapCentreToGrid();
        return;
    case Tool::Resize:
        resize(event->pos());
        break;
    case Tool::Rotate:
        rotate(fromPrevious.angleTo(toPointer), event->pos());
        break;
    case Tool::MoveMarker:
        moveMarker(fromPrevious.angleTo(toPointer), event->pos());
        break;
    default:
        break;
    }
    event->accept();
}

void VqGraphicsProtractor::snapCentreToGrid()
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page || !page->isSnapping())
        return;
    // The page returns an offset, not a point, and it is added to the position. Qt works out each
    // move from where the drag began, so these offsets do not pile up.
    const QPointF offset = page->snapPoint(mapToScene(rotationCenter()));
    setPos(pos() + offset);
}

void VqGraphicsProtractor::resize(const QPointF &itemPos)
{
    const QPointF centre = rect().center();
    const qreal pressDistance = QLineF(centre, m_previousPos).length();
    // A press exactly on the centre gives no distance to divide by.
    if (pressDistance <= 0)
        return;
    // The press point is kept, so the ratio is to the press: the size follows the pointer.
    const qreal ratio = QLineF(centre, itemPos).length() / pressDistance;
    // The limit is checked on the size the step would give: from 230 a ratio of 0.3 gives 69 and
    // is refused, while 0.31 gives 71.3 and passes. A refused step leaves the size as it was.
    if (visibleRadius() * ratio <= minimumVisibleRadius)
        return;
    // Event positions are in item coordinates, which grow with the item. Pressed at 200 and
    // dragged to 220, the ratio is 1.1; after scaling, the same pointer reads 200 again and the
    // next ratio is 1. Moving the press point on would break this.
    prepareGeometryChange();
    setTransform(QTransform().translate(centre.x(), centre.y()).scale(ratio, ratio).translate(-centre.x(), -centre.y()),
                 true);
}

void VqGraphicsProtractor::rotate(qreal deltaDeg, const QPointF &itemPos)
{
    prepareGeometryChange();
    // The drag is summed apart from the shown angle, so three moves of 1 degree count as 3 before
    // snapping. Adding them to an already snapped angle could lose each one in turn.
    m_dragRotation = std::fmod(m_dragRotation + deltaDeg, 360);
    qreal angleDeg = m_startAngleAtPress + m_dragRotation;
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (page && page->isSnapping())
        angleDeg = snapAngle(angleDeg, VqInstrumentContext::rotationStep());
    // Pressed at 10 and turned 1 clockwise, the drag sum is 359; 369 is then reduced to 9.
    setStartAngleDeg(std::fmod(angleDeg, 360));
    m_previousPos = itemPos;
    VqInstrumentContext::showAngle(m_startAngle);
}

void VqGraphicsProtractor::moveMarker(qreal deltaDeg, const QPointF &itemPos)
{
    m_markerAngle += deltaDeg;
    // Swung past 180 the arm stops there; swung back below 0 it falls to 0.
    const int reduced = int(m_markerAngle) % 360;
    if (reduced > 270)
        m_markerAngle = 0;
    else if (reduced >= 180)
        m_markerAngle = 180;
    m_previousPos = itemPos;
    update();
}

void VqGraphicsProtractor::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    switch (m_currentTool) {
    case Tool::Resize:
    case Tool::MoveMarker:
        update();
        break;
    case Tool::Reset:
        // The reset straightens the start angle only; size, position and arm stay.
        prepareGeometryChange();
        setStartAngleDeg(0);
        break;
    case Tool::Close:
        // The item is only hidden and stays in its scene.
        hide();
        break;
    default:
        QGraphicsEllipseItem::mouseReleaseEvent(event);
        break;
    }
    if (m_currentTool != Tool::Move)
        event->accept();
    // The page is marked after any release, even when the gesture changed nothing.
    if (const std::shared_ptr<VqGraphicsScene> page = ownerScene())
        page->setModified(true);
    if (!m_showButtons) {
        m_showButtons = true;
        update();
    }
    // Cleared last, since the steps above still read the tool.
    m_currentTool = Tool::None;
}

QVariant VqGraphicsProtractor::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // This notice comes before the scene changes, so handles parented now go along with the
    // protractor.
    if (change == ItemSceneChange)
        adoptHandles();
    return QGraphicsEllipseItem::itemChange(change, value);
}

void VqGraphicsProtractor::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->save();
    // Width 0 makes a cosmetic pen, one pixel wide however far the protractor is scaled.
    painter->setPen(QPen(drawColor(), 0));
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    painter->setFont(font);
    painter->setBrush(fillBrush());
    const QPointF centre = rect().center();
    const QRectF disc(centre.x() - radius(), centre.y() - radius(), 2 * radius(), 2 * radius());
    painter->drawPie(disc, int(m_startAngle * arcUnitsPerDegree), int(m_spanAngle * arcUnitsPerDegree));
    paintGraduations(painter);
    paintButtons();
    paintHelp(painter);
    paintAngleMarker(painter);
    painter->restore();
}

void VqGraphicsProtractor::paintGraduations(QPainter *painter)
{
    painter->save();
    const QPointF centre = rect().center();
    const qreal r = radius();
    const QFont outerFont = painter->font();
    QFont innerFont = outerFont;
    innerFont.setPointSizeF(outerFont.pointSizeF() / 1.5);
    // The inner scale runs along half the radius, 115 for a radius of 230.
    painter->drawArc(QRectF(centre.x() - r / 2, centre.y() - r / 2, r, r), int(m_startAngle * arcUnitsPerDegree),
                     int(m_spanAngle * arcUnitsPerDegree));
    // The loop leaves out 0 and 180, which lie on the base line of the pie.
    for (int degrees = 1; degrees < m_spanAngle; ++degrees) {
        const qreal direction = m_startAngle + degrees;
        const int tick = tickLength(degrees);
        if (degrees % 90 == 0)
            painter->drawLine(centre, pointAt(centre, 22, direction));
        painter->drawLine(pointAt(centre, r - tick, direction), pointAt(centre, r, direction));
        painter->drawLine(pointAt(centre, r / 2 + tick, direction), pointAt(centre, r / 2, direction));
        if (degrees % 10 != 0)
            continue;
        // Labels stand past the tick ends: for radius 230 the outer ones at 230 - 33 = 197 and the
        // inner ones at 115 + 33 = 148. The inner scale counts the other way, so outer 30 stands
        // above inner 150.
        drawCentredText(painter, pointAt(centre, r - 1.5 * tick, direction), QString::number(degrees));
        painter->setFont(innerFont);
        drawCentredText(painter, pointAt(centre, r / 2 + 1.5 * tick, direction),
                        QString::number(int(m_spanAngle - degrees)));
        painter->setFont(outerFont);
    }
    painter->restore();
}

void VqGraphicsProtractor::paintButtons()
{
    if (m_showButtons) {
        for (QGraphicsSvgItem *handle : {m_closeSvgItem, m_resetHandle, m_resizeHandle, m_rotateHandle}) {
            // The origin is in the handle's own coordinates, so minus its position is the
            // protractor's (0, 0). The rotation therefore swings the handle around the centre
            // instead of spinning it in place.
            handle->setTransformOriginPoint(-handle->pos());
            handle->setRotation(rotation() - m_startAngle);
        }
    }
    m_markerHandle->setTransformOriginPoint(-m_markerHandle->pos());
    // The marker turns by the arm's angle on top of the start angle and, unlike the buttons, stays
    // visible.
    m_markerHandle->setRotation(rotation() - m_startAngle - m_markerAngle);
    for (QGraphicsSvgItem *handle : {m_closeSvgItem, m_resetHandle, m_resizeHandle, m_rotateHandle})
        handle->setVisible(m_showButtons);
    m_markerHandle->setVisible(true);
}

void VqGraphicsProtractor::paintHelp(QPainter *painter)
{
    if (!hasFocus()) {
        // The arrow icon is a child item, not part of this drawing, so it must be hidden
        // explicitly once focus is gone.
        m_moveSvgItem->setVisible(false);
        return;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    painter->setFont(font);
    painter->setPen(drawColor());
    QRectF textRect = rect();
    textRect.setTop(textRect.top() + font.pointSize());
    painter->drawText(textRect, Qt::AlignCenter, tr("use arrow keys for precise moves"));
    const QSizeF icon = m_moveSvgItem->boundingRect().size();
    const qreal fontHeight = QFontMetricsF(font).height();
    const QPointF textCentre = textRect.center();
    m_moveSvgItem->setPos(textCentre.x() - icon.width() / 2, textCentre.y() - fontHeight - icon.height() - 5);
    m_moveSvgItem->setVisible(true);
}

void VqGraphicsProtractor::paintAngleMarker(QPainter *painter) const
{
    painter->save();
    const QPointF centre = rect().center();
    // In this turned frame 0 degrees is the start angle, so the arm and its arc need only the
    // marker angle.
    painter->setTransform(turnAbout(centre, -m_startAngle), true);
    painter->drawLine(centre, pointAt(centre, radius() + 20, m_markerAngle));
    // Whole turns are dropped, so a stored 363 is shown as 3.
    const qreal reduced = m_markerAngle - 360 * int(m_markerAngle / 360);
    const qreal arcSide = radius() / 4;
    painter->drawArc(QRectF(centre.x() - arcSide / 2, centre.y() - arcSide / 2, arcSide, arcSide), 0,
                     int(reduced * arcUnitsPerDegree));
    // Cancels the turn so that the number stays upright; its direction must then include the start
    // angle.
    painter->setTransform(turnAbout(centre, m_startAngle), true);
    if (reduced != 0) {
        QFont bold = painter->font();
        bold.setBold(true);
        painter->setFont(bold);
        // From 50 up the label sits halfway into the angle, so 120 puts it at 60. Below that it
        // stands at 90, away from the arm.
        const qreal textDirection = m_startAngle + (reduced < 50 ? 90 : reduced / 2);
        drawCentredText(painter, pointAt(centre, radius() * 2.5 / 10, textDirection),
                        QStringLiteral("%1°").arg(reduced, 0, 'f', 1));
    }
    painter->restore();
}

VqItem *VqGraphicsProtractor::deepCopy()
{
    // The copy belongs to the caller and is in no scene yet.
    auto *copy = new VqGraphicsProtractor;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsProtractor::copyParametersTo(VqItem *copy) const
{
    auto *protractor = dynamic_cast<VqGraphicsProtractor *>(copy);
    if (!protractor)
        return;
    protractor->setPos(pos());
    protractor->setRect(rect());
    protractor->setTransform(transform());
    protractor->m_markerAngle = m_markerAngle;
    protractor->m_spanAngle = m_spanAngle;
    // Goes through the setter so that the copy's hit shape turns along with its drawing.
    protractor->setStartAngleDeg(m_startAngle);
}
