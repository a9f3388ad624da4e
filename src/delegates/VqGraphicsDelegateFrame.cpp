/*
 * Draws a band with handles around the delegate's item and turns drags on it into moves,
 * rotations, scalings or resizes. A press takes the item's transform apart into m_transform,
 * records the starting corners and size, and picks the operation. Each mouse move works from those
 * records: moves, rotations and resizes in Scaling mode give the item a new transform, while other
 * resizes go through VqResizableGraphicsItem. A release closes the undo step and folds the drag
 * into the totals. positionHandles() lays the band and handles over the item from its current
 * scene transform.
 */
#include "delegates/VqGraphicsDelegateFrame.h"

#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsToolBarItem.h"
#include "delegates/VqSvgRendererCache.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"
#include "scene/VqResizableGraphicsItem.h"

#include "foundation/VqRotationStep.h"
#include "foundation/VqSettings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QLineF>
#include <QPainter>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QThread>
#include <QtMath>

#include <cmath>
#include <utility>

namespace {
// A resize cursor turned by turn (a rotation). Made from a picture, cursors
// were much of the cost of every new frame: those of the angles met are kept.
QCursor turnedResizeCursor(const QTransform &turn)
{
    const auto make = [&turn] {
        const QPixmap picture(QStringLiteral(":/images/cursors/resize.png"));
        // The hot spot stays the centre of the upright picture, as the turned one is larger.
        return QCursor(picture.transformed(turn, Qt::SmoothTransformation), picture.width() / 2,
                       picture.height() / 2);
    };
    // The static hash has no lock, so only the application's own thread uses it. Another thread,
    // or a run without an application object, gets a freshly made cursor.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return make();
    constexpr qsizetype mostKept = 256;
    static QHash<qint64, QCursor> cursors; // by angle in ten-thousandths of a radian
    // The angle is read back from the matrix: a turn of 90 degrees gives atan2(1, 0) = 1.5708 and
    // the key 15708. Turns that round to the same key share a cursor.
    const qint64 key = qRound64(std::atan2(turn.m12(), turn.m11()) * 10000);
    const auto kept = cursors.constFind(key);
    if (kept != cursors.cend())
        return kept.value();
    // Free rotation can meet any number of angles, so the hash is emptied when it reaches its
    // limit. Callers hold their own QCursor copies and are not affected.
    if (cursors.size() >= mostKept)
        cursors.clear();
    return cursors.insert(key, make()).value();
}
// Room for the text's tool-bar row in the top band, clear of the text: the
// top-left row of 42-unit buttons centred on the frame's corner (21 below its
// top), a gap of 5, the row's buttons at 80 % (33.6) and a gap of 5 again
// come to 64.6, within the band width (20) and this.
constexpr qreal extraTopBandHeight = 45;
// Rotations within this many degrees of a right angle still snap a resize to the grid.
constexpr qreal rightAngleTolerance = 0.0001;

using FeatureFlag = VqGraphicsItemDelegate::FeatureFlag;

void showAngle(qreal angleDeg)
{
    VqPageContext::current().setCursorFromAngle(angleDeg, QPoint(0, 0));
}
} // namespace

VqGraphicsDelegateFrame::VqGraphicsDelegateFrame(VqGraphicsItemDelegate *delegate, const QRectF &rect,
                                                 qreal frameWidth, bool respectRatio, bool hasExtraTopBand)
    : QObject(delegate)
    , m_delegate(delegate)
    , m_frameWidth(frameWidth)
    , m_nominalFrameWidth(frameWidth)
    , m_respectRatio(respectRatio)
    , m_angleStep(VqRotationStep::degrees())
    , m_topBandHeight(hasExtraTopBand ? extraTopBandHeight : 0)
    , m_nominalTopBandHeight(m_topBandHeight)
{
    // A control, whatever else the construction does: the page never counts it.
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptedMouseButtons(Qt::LeftButton);
    // A provisional rectangle; positionHandles() below replaces it when the delegate has an item.
    setRect(rect.adjusted(m_frameWidth, m_frameWidth + m_topBandHeight, -m_frameWidth, -m_frameWidth));
    setBrush(VqSettings::controlsColor);
    setPen(Qt::NoPen);

    const bool horizontal = m_delegate->testFlag(FeatureFlag::ResizableHorizontally);
    const bool vertical = m_delegate->testFlag(FeatureFlag::ResizableVertically);
    // Handles are made only for the directions the delegate allows. The others stay null, which
    // setAntiScale(), placeHandle() and hits() check for.
    if (horizontal && vertical)
        makeHandle(QStringLiteral(":/images/resize.svg"), &m_cornerHandle, &m_cornerArea);
    if (vertical)
        makeHandle(QStringLiteral(":/images/resizeBottom.svg"), &m_bottomHandle, &m_bottomArea);
    if (horizontal) {
        makeHandle(QStringLiteral(":/images/resizeLeft.svg"), &m_leftHandle, &m_leftArea);
        makeHandle(QStringLiteral(":/images/resizeRight.svg"), &m_rightHandle, &m_rightArea);
    }
    if (vertical)
        makeHandle(QStringLiteral(":/images/resizeTop.svg"), &m_topHandle, &m_topArea);

    // Unlike the resize handles this one is made in every case and merely hidden when the item
    // cannot rotate, so positionHandles() uses it without a null check.
    m_rotateHandle = new QGraphicsSvgItem(this);
    m_rotateHandle->setSharedRenderer(VqSvgRendererCache::renderer(QStringLiteral(":/images/rotate.svg"), m_rotateHandle));
    m_rotateHandle->setAcceptedMouseButtons(Qt::NoButton);
    m_rotateHandle->setCursor(VqPageContext::current().rotateCursor());
    m_rotateHandle->setVisible(m_delegate->testFlag(FeatureFlag::Rotatable));

    // The order matters: setAntiScale() sets the band width and handle sizes that
    // positionHandles() lays out, and initializeTransform() supplies the angle that
    // updateResizeCursors() turns the cursors by.
    setAntiScale(1.0);
    initializeTransform();
    positionHandles();
    updateResizeCursors();
    setAcceptHoverEvents(true);
}

VqGraphicsDelegateFrame::~VqGraphicsDelegateFrame() = default;

VqGraphicsItemDelegate *VqGraphicsDelegateFrame::delegate() const
{
    return m_delegate;
}

void VqGraphicsDelegateFrame::setAntiScale(qreal ratio)
{
    // Starts from the nominal sizes, so calls do not compound: a nominal width of 20 at ratio 2 is
    // 40 however often it is set. The band itself changes only at the next positionHandles().
    m_frameWidth = m_nominalFrameWidth * ratio;
    m_topBandHeight = m_nominalTopBandHeight * ratio;
    const QTransform scale = QTransform::fromScale(ratio, ratio);
    for (QGraphicsSvgItem *handle :
         {m_cornerHandle, m_bottomHandle, m_leftHandle, m_rightHandle, m_topHandle, m_rotateHandle}) {
        if (handle)
            handle->setTransform(scale);
    }
}

void VqGraphicsDelegateFrame::positionHandles()
{
    const QGraphicsItem *target = item();
    if (!target)
        return;
    QRectF bounds = target->boundingRect();
    const VqGraphicsToolBarItem *toolBar = m_delegate->toolBarItem();
    // A tool bar that shifts is taken into the band: the bounds grow upwards by its height,
    // converted by the anti-scale ratio, before the corners are mapped.
    if (toolBar && toolBar->isVisibleOnBoard() && toolBar->isShifting())
        bounds.setTop(bounds.top() - toolBar->rect().height() * m_delegate->antiScaleRatio());

    const QTransform toScene = target->sceneTransform();
    QPointF topLeft = toScene.map(bounds.topLeft());
    QPointF topRight = toScene.map(bounds.topRight());
    QPointF bottomLeft = toScene.map(bounds.bottomLeft());
    QPointF bottomRight = toScene.map(bounds.bottomRight());
    const QPointF centre = toScene.map(bounds.center());
    const int height = int(QLineF(topLeft, bottomLeft).length());
    // Only these two comparisons decide: an item turned beyond a right angle
    // is laid out through its swapped corners, turned by 180 degrees.
    if (topLeft.x() > topRight.x()) {
        std::swap(topLeft, topRight);
        std::swap(bottomLeft, bottomRight);
    }
    if (topLeft.y() > bottomLeft.y()) {
        std::swap(topLeft, bottomLeft);
        std::swap(topRight, bottomRight);
    }
    const QLineF topEdge(topLeft, topRight);
    const qreal width = topEdge.length();

    // The rectangle is laid out upright around the item's centre in scene coordinates and then
    // turned about that same centre by the transform below. An item of 100 x 50 with a band of 20
    // gives 140 x 90; an extra top band of 45 makes it 140 x 135, all of the addition above the
    // item.
    setRect(centre.x() - m_frameWidth - width / 2, centre.y() - m_frameWidth - m_topBandHeight - height / 2,
            width + 2 * m_frameWidth, height + 2 * m_frameWidth + m_topBandHeight);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-topEdge.angle());
    turn.translate(-centre.x(), -centre.y());
    setTransform(turn);

    const bool locked = isLocked();
    placeHandle(m_cornerHandle, m_cornerArea, QPointF(1, 1), !locked);
    placeHandle(m_bottomHandle, m_bottomArea, QPointF(0.5, 1), !locked);
    placeHandle(m_leftHandle, m_leftArea, QPointF(0, 0.5), !locked);
    placeHandle(m_rightHandle, m_rightArea, QPointF(1, 0.5), !locked);
    placeHandle(m_topHandle, m_topArea, QPointF(0.5, 0), !locked);

    const qreal ratio = m_delegate->antiScaleRatio();
    m_rotateHandle->setParentItem(this);
    m_rotateHandle->setPos(rect().right() - m_frameWidth - 5 * ratio, rect().top() + 5 * ratio);
    m_rotateHandle->setVisible(m_delegate->testFlag(FeatureFlag::Rotatable) && !locked);

    setBrush(bandColor(locked));
    setZValue(target->zValue());
}

QColor VqGraphicsDelegateFrame::bandColor(bool locked)
{
    QColor colour = VqSettings::controlsColor;
    // The band of a locked item is drawn at a third of the alpha, 85 instead of 255. The change is
    // made on a copy, so the shared setting keeps its value.
    if (locked)
        colour.setAlpha(colour.alpha() / 3);
    return colour;
}

void VqGraphicsDelegateFrame::setResizeMode(int mode)
{
    m_resizeMode = ResizeMode(mode);
}

int VqGraphicsDelegateFrame::resizeMode() const
{
    return int(m_resizeMode);
}

qreal VqGraphicsDelegateFrame::frameWidth() const
{
    return m_frameWidth;
}

void VqGraphicsDelegateFrame::initializeTransform()
{
    // Without an item the previous m_transform stays as it was.
    if (const QGraphicsItem *target = item())
        m_transform = VqFrameTransform::decompose(target->sceneTransform(), target->transform(),
                                                  target->boundingRect());
}

QTransform VqGraphicsDelegateFrame::buildTransform() const
{
    const QGraphicsItem *target = item();
    return target ? m_transform.build(target->boundingRect()) : QTransform();
}

void VqGraphicsDelegateFrame::updateResizeCursors()
{
    const auto cursorTurnedBy = turnedResizeCursor;
    const auto setCursorOn = [](QGraphicsRectItem *area, const QCursor &cursor) {
        if (area)
            area->setCursor(cursor);
    };
    QTransform turn;
    // The turns add up. At angle 0 the sides get 0 degrees, top and bottom -90, and the corner
    // -135, which lies on the same line as 45, the diagonal through the bottom-right corner.
    turn.rotate(-m_transform.angle);
    const QCursor sideCursor = cursorTurnedBy(turn);
    setCursorOn(m_leftArea, sideCursor);
    setCursorOn(m_rightArea, sideCursor);
    turn.rotate(-90);
    const QCursor upDownCursor = cursorTurnedBy(turn);
    setCursorOn(m_bottomArea, upDownCursor);
    setCursorOn(m_topArea, upDownCursor);
    turn.rotate(-45);
    setCursorOn(m_cornerArea, cursorTurnedBy(turn));
}

VqGraphicsDelegateFrame::FrameOperation VqGraphicsDelegateFrame::operationAt(const QPointF &scenePos) const
{
    if (m_delegate->isLocked())
        return FrameOperation::NoOperation;
    const bool horizontal = m_delegate->testFlag(FeatureFlag::ResizableHorizontally);
    const bool vertical = m_delegate->testFlag(FeatureFlag::ResizableVertically);
    // Top, bottom and corner handles of an audio item move it instead.
    const bool verticalHandlesResize = vertical && m_resizeMode != ResizeMode::HorizontalResizing;
    // Handles are placed by their position on screen, but the operation names a side of the item
    // itself. On a horizontally mirrored item the right handle therefore resizes the left side,
    // and the later steps can rely on that meaning.
    const bool mirrorX = m_transform.mirrorX;
    const bool mirrorY = m_transform.mirrorY;
    // The first hit decides, so the rotate handle wins wherever it overlaps another area. The
    // flags are tested again here because contains() looks only at the shape and would also report
    // a hidden handle.
    if (hits(m_rotateHandle, scenePos) && m_delegate->testFlag(FeatureFlag::Rotatable))
        return FrameOperation::Rotate;
    if (hits(m_topArea, scenePos) && verticalHandlesResize)
        return mirrorY ? FrameOperation::ResizeBottom : FrameOperation::ResizeTop;
    if (hits(m_rightArea, scenePos) && horizontal)
        return mirrorX ? FrameOperation::ResizeLeft : FrameOperation::ResizeRight;
    if (hits(m_leftArea, scenePos) && horizontal)
        return mirrorX ? FrameOperation::ResizeRight : FrameOperation::ResizeLeft;
    if (hits(m_bottomArea, scenePos) && verticalHandlesResize)
        return mirrorY ? FrameOperation::ResizeTop : FrameOperation::ResizeBottom;
    if (hits(m_cornerArea, scenePos) && verticalHandlesResize && horizontal)
        return FrameOperation::ResizeCorner;
    return FrameOperation::Move;
}

void VqGraphicsDelegateFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    QPainterPath outline;
    outline.addRoundedRect(rect(), m_frameWidth / 2, m_frameWidth / 2);
    painter->fillPath(withoutInnerRect(outline, 1), brush());
}

QPainterPath VqGraphicsDelegateFrame::shape() const
{
    QPainterPath outline;
    outline.addRect(rect());
    // The hole in the shape lets presses inside the band reach the item instead of the frame.
    return withoutInnerRect(outline, 0);
}

void VqGraphicsDelegateFrame::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *target = item();
    if (!target)
        return;
    // Opened before anything changes; mouseReleaseEvent() commits it, so a whole drag becomes one
    // undo step.
    m_delegate->startUndoStep();
    m_startingPoint = event->scenePos();
    // Reads the item anew, which picks up changes made since the last drag and makes the drag
    // parts neutral. It must precede operationAt(), which needs the mirror flags, and the corner
    // swaps below.
    initializeTransform();
    m_rawAngle = m_transform.angle;
    // Taken from buildTransform() rather than from the item, so that keepInPlace() later compares
    // two results of the same calculation and a pointer that has not moved causes no drift.
    m_initialTransform = buildTransform();

    const QRectF itemRect = VqGraphicsScene::itemRect(target);
    const QTransform toScene = target->sceneTransform();
    m_cornerPoints = {toScene.map(itemRect.topLeft()), toScene.map(itemRect.topRight()),
                      toScene.map(itemRect.bottomLeft()), toScene.map(itemRect.bottomRight())};
    // In Qt::Corner order as seen on screen.
    if (m_transform.mirrorX) {
        m_cornerPoints.swapItemsAt(0, 1);
        m_cornerPoints.swapItemsAt(2, 3);
    }
    if (m_transform.mirrorY) {
        m_cornerPoints.swapItemsAt(0, 2);
        m_cornerPoints.swapItemsAt(1, 3);
    }
    // The size that resizeDelegated() adds its changes to for the rest of the drag.
    m_originalSize = target->boundingRect().size();
    m_operation = operationAt(event->scenePos());
    if (m_operation == FrameOperation::Rotate)
        showAngle(m_transform.angle);
    event->accept();
}

void VqGraphicsDelegateFrame::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_operation == FrameOperation::NoOperation || !item())
        return;
    // The drag since the press along the frame's axes, the item's axes on
    // screen. Not event->pos(): QGraphicsItem maps it through a scene transform
    // that is brought up to date lazily, and the frame has turned about a moved
    // centre since the last move; sceneTransform() is always current.
    const QTransform toFrame = sceneTransform().inverted();
    // Subtracting two mapped points cancels the frame's translation and leaves only its rotation.
    // For an item at angle 90, whose top edge points up the screen, dragging 10 units up gives
    // (10, 0).
    const QPointF move = toFrame.map(event->scenePos()) - toFrame.map(m_startingPoint);
    const bool scaling = m_resizeMode == ResizeMode::Scaling;
    if (m_operation == FrameOperation::Rotate)
        rotateForDrag(event);
    else if (m_operation == FrameOperation::Move)
        moveForDrag(event->scenePos());
    else if (scaling)
        scaleForDrag(move, event->scenePos());

    // Moving and rotating work through the transform in every mode; only a resize outside Scaling
    // mode changes the item's real size.
    if (scaling || !isResize(m_operation))
        applyTransform();
    else
        resizeForDrag(event, move);
    event->accept();
}

void VqGraphicsDelegateFrame::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Done once at the end of the drag, so that the cursors follow the angle a rotation left
    // behind.
    updateResizeCursors();
    m_delegate->commitUndoStep();
    m_transform.commitDrag();
    event->accept();
    // Mouse moves that arrive without a new press are ignored from here on.
    m_operation = FrameOperation::NoOperation;
}

QGraphicsItem *VqGraphicsDelegateFrame::item() const
{
    return m_delegate->delegated();
}

bool VqGraphicsDelegateFrame::isLocked() const
{
    const QGraphicsItem *target = item();
    return target && VqGraphicsItem::isLocked(target);
}

VqGraphicsScene *VqGraphicsDelegateFrame::page() const
{
    return qobject_cast<VqGraphicsScene *>(scene());
}

bool VqGraphicsDelegateFrame::isSnapping() const
{
    // True only with a page, so code that has checked this, such as moveForDrag(), can use page()
    // without a null test.
    const VqGraphicsScene *onPage = page();
    return onPage && onPage->isSnapping();
}

QRectF VqGraphicsDelegateFrame::innerRect() const
{
    return rect().adjusted(m_frameWidth, m_frameWidth + m_topBandHeight, -m_frameWidth, -m_frameWidth);
}

QPainterPath VqGraphicsDelegateFrame::withoutInnerRect(QPainterPath outline, qreal minExtent) const
{
    // A frame no larger than this keeps its full outline and gets no hole.
    if (rect().width() <= minExtent || rect().height() <= minExtent)
        return outline;
    QPainterPath inner;
    inner.addRect(innerRect());
    return outline.subtracted(inner);
}

void VqGraphicsDelegateFrame::makeHandle(const QString &file, QGraphicsSvgItem **handle,
                                         QGraphicsRectItem **area)
{
    // Neither takes a button: a press falls through to the band, where
    // operationAt() tells the handle.
    *handle = new QGraphicsSvgItem(this);
    (*handle)->setSharedRenderer(VqSvgRendererCache::renderer(file, *handle));
    (*handle)->setAcceptedMouseButtons(Qt::NoButton);
    *area = new QGraphicsRectItem(this);
    (*area)->setPen(Qt::NoPen);
    (*area)->setAcceptedMouseButtons(Qt::NoButton);
}

void VqGraphicsDelegateFrame::placeHandle(QGraphicsSvgItem *handle, QGraphicsRectItem *area,
                                          const QPointF &anchor, bool visible)
{
    if (!handle)
        return;
    const QRectF band = rect();
    handle->setParentItem(this);
    // Mapped to the parent so that the size includes the anti-scale set on the handle.
    const QSizeF size = handle->mapRectToParent(handle->boundingRect()).size();
    handle->setPos(band.left() + anchor.x() * (band.width() - size.width()),
                   band.top() + anchor.y() * (band.height() - size.height()));
    // The anchor runs from 0 to 1 across the room left over by the square. In a band 140 wide with
    // a frame width of 20, anchor 0.5 starts at 60 from the left and anchor 1 at 120, flush with
    // the right edge.
    area->setRect(band.left() + anchor.x() * (band.width() - m_frameWidth),
                  band.top() + anchor.y() * (band.height() - m_frameWidth), m_frameWidth, m_frameWidth);
    handle->setVisible(visible);
    area->setVisible(visible);
}

bool VqGraphicsDelegateFrame::hits(const QGraphicsItem *child, const QPointF &scenePos)
{
    // sceneTransform(), unlike mapFromScene(), is never behind the frame's last layout.
    return child && child->contains(child->sceneTransform().inverted().map(scenePos));
}

bool VqGraphicsDelegateFrame::isResize(FrameOperation operation)
{
    // Depends on the order of the enum's values: a new operation that is not a resize has to come
    // before ResizeCorner.
    return operation >= FrameOperation::ResizeCorner;
}

void VqGraphicsDelegateFrame::scaleForDrag(QPointF move, const QPointF &scenePos)
{
    const QRectF bounds = item()->boundingRect();
    const qreal width = bounds.width() * m_transform.totalScaleX; // on the page, negative when mirrored
    const qreal height = bounds.height() * m_transform.totalScaleY;
    // The tolerance is added first so that angles just below a right angle also pass: 89.99995
    // becomes 90.00005 with remainder 0.00005, and 90.00005 leaves 0.00015, both within 0.0002. An
    // angle of 45 does not pass.
    const bool atRightAngle = std::fmod(m_transform.angle + rightAngleTolerance, 90) <= 2 * rightAngleTolerance;
    if (isSnapping() && m_operation != FrameOperation::ResizeCorner && atRightAngle) {
        // The snap offset is in scene coordinates while move runs along the frame's axes, so it is
        // turned by the item's angle. At angle 90 an offset of 5 up the screen becomes (5, 0).
        QLineF offset(QPointF(), resizeSnapOffset(scenePos));
        offset.setAngle(offset.angle() - m_transform.angle);
        move += offset.p2();
    }

    const bool flippable = m_delegate->testFlag(FeatureFlag::Flippable);
    const auto scaleSide = [this, flippable](qreal factor, qreal size, qreal *scale, bool *flipToggle) {
        bool flipped = false;
        // Without a value the last accepted scale stays, so the item stops at its limit while the
        // pointer goes on.
        if (const std::optional<qreal> taken
            = VqFrameTransform::sideScale(factor, size, m_frameWidth, flippable, &flipped))
            *scale = *taken;
        if (flipped)
            *flipToggle = !*flipToggle;
    };
    switch (m_operation) {
    case FrameOperation::ResizeCorner: {
        // The corner handle sits at the bottom right on screen even for a mirrored item, whose
        // width is negative here. Dragging 10 to the right enlarges both kinds alike: 110 / 100
        // and -110 / -100 are both 1.1.
        const qreal factorX = (m_transform.mirrorX ? width - move.x() : width + move.x()) / width;
        const qreal factorY = (m_transform.mirrorY ? height - move.y() : height + move.y()) / height;
        const qreal mean = (factorX + factorY) / 2;
        // The limit is tested on the mean of the two factors, also when they are then applied
        // separately. If it fails, both scales keep their last values.
        if (m_transform.canScaleCorner(width, height, mean, m_frameWidth)) {
            m_transform.scaleX = m_respectRatio ? mean : factorX;
            m_transform.scaleY = m_respectRatio ? mean : factorY;
        }
        break;
    }
    case FrameOperation::ResizeLeft:
    case FrameOperation::ResizeRight:
        if (width != 0) {
            // Dragging the left side outwards gives a negative move: width 100 and move -10 make
            // (100 + 10) / 100 = 1.1.
            const qreal sign = m_operation == FrameOperation::ResizeLeft ? -1 : 1;
            scaleSide((width + sign * move.x()) / width, width, &m_transform.scaleX, &m_flipToggleX);
        }
        break;
    case FrameOperation::ResizeTop:
    case FrameOperation::ResizeBottom:
        if (height != 0) {
            const qreal sign = m_operation == FrameOperation::ResizeTop ? -1 : 1;
            scaleSide((height + sign * move.y()) / height, height, &m_transform.scaleY, &m_flipToggleY);
        }
        break;
    default:
        break;
    }
}

void VqGraphicsDelegateFrame::rotateForDrag(const QGraphicsSceneMouseEvent *event)
{
    // A rotation turns the item in place, so the drag contributes no translation.
    m_transform.translateX = 0;
    m_transform.translateY = 0;
    const QPointF centre = sceneBoundingRect().center();
    // The unsnapped angle is summed up apart from the one shown, so that small movements are not
    // lost: at a step of 5, three movements of 1 degree stay at 0 for the first two and reach 5
    // with the third. angleTo() returns 0 to 360, so turning back by 5 adds 355 and the sum can
    // exceed a full turn; the display takes the remainder.
    m_rawAngle += QLineF(centre, event->lastScenePos()).angleTo(QLineF(centre, event->scenePos()));
    const bool snaps = isSnapping() && m_angleStep > 0;
    m_transform.angle = snaps ? VqFrameTransform::snapAngle(m_rawAngle, m_angleStep) : m_rawAngle;
    showAngle(std::fmod(m_transform.angle, 360));
}

void VqGraphicsDelegateFrame::moveForDrag(const QPointF &scenePos)
{
    QLineF line(m_startingPoint, scenePos);
    if (isSnapping()) {
        // The corners are those of the press plus the whole drag, not the item's snapped position,
        // so an earlier snap does not hold the item back or add to the next one.
        const QPointF drag = scenePos - m_startingPoint;
        QList<QPointF> corners;
        for (const QPointF &corner : std::as_const(m_cornerPoints))
            corners.append(corner + drag);
        int index = -1;
        const QPointF offset = page()->snapPoints(corners, &index);
        if (!offset.isNull()) {
            // The index serves as a Qt::Corner because mousePressEvent() put the corners in that
            // order.
            VqPageContext::current().showSnapIndicator(Qt::Corner(index), corners.at(index) + offset,
                                                       m_transform.angle);
            line.setP2(line.p2() + offset);
        }
    }
    // Assigned rather than added, since the line spans the whole drag since the press.
    m_transform.translateX = line.dx();
    m_transform.translateY = line.dy();
}

void VqGraphicsDelegateFrame::applyTransform()
{
    QGraphicsItem *target = item();
    const QRectF bounds = target->boundingRect();
    // Has to come before build(), because it changes the translation that build() uses.
    if (isResize(m_operation))
        m_transform.keepInPlace(resizeAnchor(), m_initialTransform, bounds);
    target->setTransform(m_transform.build(bounds));
}

QPointF VqGraphicsDelegateFrame::resizeAnchor() const
{
    const QRectF bounds = item()->boundingRect();
    // For a side, the operation already names the item's own side, so mirroring needs no
    // attention. The bottom-right corner lies on both the bottom and the right side and thus
    // serves for dragging the top as well as the left; the top-left corner serves the other two.
    switch (m_operation) {
    case FrameOperation::ResizeTop:
    case FrameOperation::ResizeLeft:
        return bounds.bottomRight();
    case FrameOperation::ResizeRight:
    case FrameOperation::ResizeBottom:
        return bounds.topLeft();
    default:
        break;
    }
    // What remains is the corner handle. Its anchor is the corner at the top left on screen, which
    // for an item mirrored only horizontally is its own top right.
    const bool mirrorX = m_transform.mirrorX;
    const bool mirrorY = m_transform.mirrorY;
    if (!mirrorX && !mirrorY)
        return bounds.topLeft();
    const bool flippedX = m_flipToggleX || mirrorX;
    const bool flippedY = m_flipToggleY || mirrorY;
    if (m_flipToggleX && !mirrorX && m_flipToggleY)
        return bounds.bottomLeft();
    if (flippedX && flippedY)
        return bounds.bottomRight();
    if (flippedX)
        return bounds.topRight();
    return bounds.bottomLeft();
}

void VqGraphicsDelegateFrame::resizeForDrag(const QGraphicsSceneMouseEvent *event, QPointF move)
{
    const bool horizontal = m_delegate->testFlag(FeatureFlag::ResizableHorizontally);
    const bool vertical = m_delegate->testFlag(FeatureFlag::ResizableVertically);
    if (m_operation == FrameOperation::ResizeCorner) {
        if (!horizontal || !vertical)
            return;
        // The height follows the drag since the press; the width follows the
        // last movement, summed up in m_originalSize.
        const bool bothMirrored = m_transform.mirrorX && m_transform.mirrorY;
        // resizeDelegated() takes the side from m_operation, so the corner drag is carried out as
        // two side drags, and the operation is put back at the end for the next mouse move.
        m_operation = bothMirrored ? FrameOperation::ResizeTop : FrameOperation::ResizeBottom;
        const QSizeF heightChange = resizeDelegated(move.x(), move.y());
        // Added for the width step only, so that it keeps the new height, and taken out again
        // afterwards because the next move measures the height from the press. From 100 x 50, a
        // drag to (4, 3) gives 100 x 53, then 104 x 53, and leaves 104 x 50. Going on to (6, 7)
        // gives 104 x 57, then 106 x 57.
        m_originalSize += heightChange;
        m_operation = bothMirrored ? FrameOperation::ResizeLeft : FrameOperation::ResizeRight;
        const QLineF lastMove(event->lastScenePos(), event->scenePos());
        // The angle between the last movement and the item's top edge splits the movement into
        // parts along and across the item. The sine is negated because angles count upwards while
        // y grows downwards.
        const qreal alongItem = qDegreesToRadians(lastMove.angle() - m_transform.angle);
        const QSizeF widthChange = resizeDelegated(lastMove.length() * std::cos(alongItem),
                                                   -lastMove.length() * std::sin(alongItem));
        m_originalSize -= heightChange;
        m_originalSize += widthChange;
        m_operation = FrameOperation::ResizeCorner;
        return;
    }
    if (isSnapping())
        move += resizeSnapOffset(event->scenePos());
    // Only the component across the dragged side is passed on, so movement along the side has no
    // effect.
    const bool topOrBottom
        = m_operation == FrameOperation::ResizeTop || m_operation == FrameOperation::ResizeBottom;
    if (topOrBottom && vertical)
        resizeDelegated(0, move.y());
    else if (!topOrBottom && horizontal)
        resizeDelegated(move.x(), 0);
}

QPointF VqGraphicsDelegateFrame::fixedPointFor() const
{
    // Picks the corner of the upright scene rectangle whose coordinates both come from the side
    // that must stay. With the top dragged at angle 30, the bottom-right corner takes its x from
    // the item's bottom-right corner and its y from its bottom-left one, both on the bottom edge.
    // The choice therefore changes with the quadrant and with mirroring.
    const QRectF bounds = item()->sceneBoundingRect();
    const qreal angle = m_transform.angle;
    const bool bothMirrored = m_transform.mirrorX && m_transform.mirrorY;
    const bool firstQuadrant = angle > 0 && angle < 90;
    const bool firstQuadrantOrUp = angle > 0 && angle <= 90;
    switch (m_operation) {
    case FrameOperation::ResizeTop:
        if (bothMirrored)
            return firstQuadrant ? bounds.topLeft() : bounds.topRight();
        return firstQuadrantOrUp ? bounds.bottomRight() : bounds.bottomLeft();
    case FrameOperation::ResizeLeft:
        if (bothMirrored)
            return firstQuadrant ? bounds.bottomLeft() : bounds.topLeft();
        return firstQuadrantOrUp ? bounds.topRight() : bounds.bottomRight();
    default:
        return {};
    }
}

QSizeF VqGraphicsDelegateFrame::sizeChangeFor(qreal dx, qreal dy) const
{
    const bool mirrorX = m_transform.mirrorX;
    const bool mirrorY = m_transform.mirrorY;
    // Turns a movement along the frame's axes into growth of the item. Pulling the top up by 10
    // gives dy = -10 and a height change of 10. ResizeRight on a mirrored item comes from the left
    // handle, where dx = -10 widens it by 10.
    switch (m_operation) {
    case FrameOperation::ResizeTop:
        return {0, mirrorX && mirrorY ? dy : -dy};
    case FrameOperation::ResizeLeft:
        return {mirrorX && mirrorY ? dx : -dx, 0};
    case FrameOperation::ResizeRight:
        return {mirrorX ? -dx : dx, 0};
    case FrameOperation::ResizeBottom:
        return {0, mirrorY ? -dy : dy};
    default:
        return {0, 0};
    }
}

QSizeF VqGraphicsDelegateFrame::resizeDelegated(qreal dx, qreal dy)
{
    QGraphicsItem *target = item();
    // Recorded before the resize, to be compared with the same corner afterwards.
    m_fixedPoint = fixedPointFor();
    auto *resizable = dynamic_cast<VqResizableGraphicsItem *>(target);
    if (!resizable)
        return {-1, -1};
    const QSizeF change = sizeChangeFor(dx, dy);
    // The change is added to the recorded size, not to the current one, so for a side drag dx and
    // dy must cover the whole movement since the press.
    resizable->resize(m_originalSize + change);
    // Moves the item by however far the resize displaced the fixed point: if that went from y 50
    // to y 60, the position goes up by 10 and the opposite side appears to stand still.
    if (m_operation == FrameOperation::ResizeTop || m_operation == FrameOperation::ResizeLeft)
        target->setPos(target->pos() - fixedPointFor() + m_fixedPoint);
    return change;
}

QPointF VqGraphicsDelegateFrame::resizeSnapOffset(const QPointF &scenePos) const
{
    const VqGraphicsScene *onPage = page();
    if (!onPage)
        return {};
    // Entries of m_cornerPoints (Qt::Corner order on screen) of the dragged side.
    std::pair<int, int> side;
    switch (m_operation) {
    case FrameOperation::ResizeLeft:
    case FrameOperation::ResizeRight:
        // The operation names the item's side but the corners are in screen order, so mirroring
        // reverses the choice: the left side of a mirrored item is the right one on screen,
        // corners 1 and 3.
        side = (m_operation == FrameOperation::ResizeLeft) != m_transform.mirrorX ? std::pair(0, 2)
                                                                                  : std::pair(1, 3);
        break;
    case FrameOperation::ResizeTop:
    case FrameOperation::ResizeBottom:
        side = (m_operation == FrameOperation::ResizeTop) != m_transform.mirrorY ? std::pair(0, 1)
                                                                                 : std::pair(2, 3);
        break;
    default:
        return {};
    }
    const QPointF drag = scenePos - m_startingPoint;
    // Both ends of the side are offered, displaced by the whole drag since the press.
    return onPage->snapPoints({m_cornerPoints.at(side.first) + drag, m_cornerPoints.at(side.second) + drag});
}
