/*
 * Draws an on-screen straightedge and lets the user drag, stretch, turn and trace along it.
 * Painting refreshes the scale and the handle positions, then lets a pixel cache reuse a picture
 * or call back into paintBody, so whatever alters the picture has to be in the key that
 * appearance() builds. A mouse press chooses resizing, turning or plain dragging through
 * m_resizing and m_rotating; the moves follow that choice and the release clears it. Edge strokes
 * take a separate path: beginEdgeStroke fixes the edge and the width, and continueEdgeStroke
 * reuses them until endEdgeStroke.
 */
#include "tools/VqGraphicsRuler.h"

#include "tools/VqArrowKeys.h"
#include "tools/VqDevicePixelCache.h"
#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QSvgRenderer>
#include <QTransform>

#include <cmath>

namespace {
const QString closeImage = QStringLiteral(":/images/closeTool.svg");
const QString resizeImage = QStringLiteral(":/images/resizeRuler.svg");

// The handle pictures' sizes, read once: the rectangles are computed at every paint.
QSizeF closeImageSize()
{
    static const QSizeF size = QSvgRenderer(closeImage).defaultSize();
    return size;
}

qreal resizeImageWidth()
{
    static const qreal width = QSvgRenderer(resizeImage).defaultSize().width();
    return width;
}

QFont helpFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    return font;
}

int currentTool()
{
    return VqPageContext::current().stylusTool();
}
} // namespace

VqGraphicsRuler::VqGraphicsRuler()
    : QGraphicsRectItem(0, 0, 800, 96)
{
    m_resizeSvgItem = newHiddenHandle(resizeImage, this);
    m_rotateSvgItem = newHiddenHandle(QStringLiteral(":/images/rotateTool.svg"), this);
    create(this);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::DrawingTool));
    // These flags come after create(), so they stand whatever it sets. Focus is what brings arrow
    // keys to keyPressEvent and makes the help text appear.
    setFlag(ItemIsSelectable, false);
    setFlag(ItemIsFocusable, true);
    updateResizeCursor();
}

VqGraphicsRuler::~VqGraphicsRuler() = default;

void VqGraphicsRuler::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    preparePaint();
    // Stretched in width alone, by the factor resizeButtonRect() also uses, so that picture and
    // hit area stay equal. A ratio of 0.5 leaves the natural width, a ratio of 2 doubles it.
    m_resizeSvgItem->setTransform(QTransform::fromScale(qMax(m_antiScaleRatio, 1.0), 1));
    m_resizeSvgItem->setPos(resizeButtonRect().topLeft());
    m_rotateSvgItem->setPos(rotateButtonRect().topLeft());

    // The picture may come from the cache without paintBody running: the
    // state it shows is read, and the help icon (a child item) placed, here.
    m_pixelsPerCentimeter = currentPixelsPerCentimeter();
    placeHelpIcon();
    VqDevicePixelCache::paint(painter, widget, rect(), appearance(),
                              [this](QPainter *bodyPainter) { paintBody(bodyPainter); });
}

QString VqGraphicsRuler::appearance() const
{
    // Paints with equal text may share one picture, so anything new that paintBody depends on must
    // be added here. The 17 significant digits keep any two different doubles apart, and rgba()
    // includes the alpha.
    QString state = QStringLiteral("VqGraphicsRuler");
    for (const qreal value : {rect().x(), rect().y(), rect().width(), rect().height(), m_pixelsPerCentimeter})
        state += QLatin1Char(' ') + QString::number(value, 'g', 17);
    for (const QColor &colour : {drawColor(), edgeFillColor(), middleFillColor()})
        state += QLatin1Char(' ') + QString::number(colour.rgba(), 16);
    if (m_rotating)
        state += QStringLiteral(" rotating");
    if (hasFocus())
        state += QStringLiteral(" help ") + helpText();
    return state;
}

void VqGraphicsRuler::paintBody(QPainter *painter)
{
    QPainterPath path;
    path.addRoundedRect(rect(), roundingRadius, roundingRadius);
    painter->setPen(drawColor());
    painter->setBrush(edgeFillColor());
    painter->setRenderHint(QPainter::Antialiasing, true);
    fillBackground(painter, path);
    // drawPath() fills as well as outlines, so the edge colour set as brush above is laid over the
    // gradient.
    painter->drawPath(path);
    paintHelp(painter);
    paintGraduations(painter);
    if (m_rotating)
        paintRotationCenter(painter);
}

void VqGraphicsRuler::fillBackground(QPainter *painter, const QPainterPath &path) const
{
    // The gradient runs across the ruler, not along it: at a height of 96 the middle colour holds
    // from 24 to 72 and fades to the edge colour on both sides.
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, edgeFillColor());
    gradient.setColorAt(0.25, middleFillColor());
    gradient.setColorAt(0.75, middleFillColor());
    gradient.setColorAt(1, edgeFillColor());
    painter->fillPath(path, gradient);
}

void VqGraphicsRuler::paintRotationCenter(QPainter *painter) const
{
    const QPointF centre = rotationCenter();
    const QRectF square(int(centre.x() - rotationMarkRadius), int(centre.y() - rotationMarkRadius),
                        2 * rotationMarkRadius, 2 * rotationMarkRadius);
    // Angles count counter-clockwise from three o'clock, so this is the quarter from six to three
    // o'clock, the one lying inside the ruler below and right of the zero mark.
    painter->drawArc(square, 270 * arcUnitsPerDegree, 90 * arcUnitsPerDegree);
}

void VqGraphicsRuler::paintGraduations(QPainter *painter)
{
    // There is no save() in this method: the restore() at its end relies on beginGraduations()
    // having saved the painter when it returns true.
    if (!beginGraduations(painter))
        return;
    const QFontMetricsF metrics(painter->font());
    const qreal millimeter = m_pixelsPerCentimeter / millimetersPerCentimeter;
    // Marks are numbered 0 to count - 1, which keeps the last one short of the rounded right end.
    const int count = int((rect().width() - leftEdgeMargin - roundingRadius) / millimeter);
    const bool denseScale = hasDenseScale(metrics);
    const QPointF zero = rotationCenter();
    const qreal height = rect().height();

    // Only the marks in sight are painted, so that a long ruler paints no
    // slower than a short one. A number reaches half its width beyond its mark.
    const qreal numberReach = metrics.horizontalAdvance(QString::number(count / millimetersPerCentimeter)) / 2 + 1;
    const QRectF sight = painter->worldTransform().inverted().mapRect(QRectF(painter->viewport()));
    // With 4 units to the millimetre, the zero mark at 10, a reach of 9 and 400 to 800 in sight,
    // first is floor(95.25) = 95 and last is ceil(199.75) = 200, unless the ruler ends earlier.
    const int first = qMax(0, int(std::floor((sight.left() - numberReach - zero.x()) / millimeter)));
    const int last = qMin(count - 1, int(std::ceil((sight.right() + numberReach - zero.x()) / millimeter)));

    for (int i = first; i <= last; ++i) {
        const qreal x = zero.x() + i * millimeter;
        const int tick = i % millimetersPerCentimeter == 0       ? centimeterTickLength
                         : i % millimetersPerHalfCentimeter == 0 ? halfCentimeterTickLength
                                                                 : millimeterTickLength;
        if (denseScale || i % millimetersPerHalfCentimeter == 0) {
            painter->drawLine(QLineF(x, zero.y(), x, zero.y() + tick));
            painter->drawLine(QLineF(x, zero.y() + height, x, zero.y() + height - tick));
        }
        // A dense scale numbers each centimetre, a sparse one only each fifth: i = 50 gives "5", i
        // = 100 gives "10".
        if ((denseScale && i % millimetersPerCentimeter == 0) || i % (5 * millimetersPerCentimeter) == 0) {
            const QString text = QString::number(i / millimetersPerCentimeter);
            const qreal width = metrics.horizontalAdvance(text);
            const qreal textHeight = metrics.tightBoundingRect(text).height() + 5;
            // A number that would stick out past the right end is left out, though its tick is
            // still drawn.
            if (rect().right() > x + width / 2) {
                const qreal inset = roundingRadius + centimeterTickLength;
                painter->drawText(QRectF(x - width / 2, rect().top() + inset, width, textHeight), Qt::AlignVCenter,
                                  text);
                painter->drawText(QRectF(x - width / 2, rect().bottom() - inset - textHeight, width, textHeight),
                                  Qt::AlignVCenter, text);
            }
        }
    }
    painter->restore();
}

void VqGraphicsRuler::paintHelp(QPainter *painter)
{
    // The icon is placed again here because the result tells whether the text fits; text and icon
    // thus appear and vanish together.
    if (!placeHelpIcon())
        return;
    painter->save();
    painter->setPen(drawColor());
    painter->setFont(helpFont());
    painter->drawText(rect(), Qt::AlignCenter, helpText());
    painter->restore();
}

bool VqGraphicsRuler::placeHelpIcon()
{
    const qreal textWidth = hasFocus() ? QFontMetricsF(helpFont()).horizontalAdvance(helpText()) : 0;
    // The text may take less than half the ruler: at a width of 800 it must be narrower than 400.
    // The width is part of the cache key, so this choice cannot go stale in a cached picture.
    if (!hasFocus() || rect().width() / 2 <= textWidth) {
        m_moveSvgItem->hide();
        return false;
    }
    m_moveSvgItem->setPos(rect().center().x() + textWidth / 2 + 5,
                          rect().center().y() - m_moveSvgItem->boundingRect().height() / 2);
    m_moveSvgItem->show();
    return true;
}

QString VqGraphicsRuler::helpText()
{
    return tr("use arrow keys for precise moves");
}

std::shared_ptr<VqGraphicsScene> VqGraphicsRuler::ownerScene() const
{
    return pageOf(this);
}

void VqGraphicsRuler::rotateAroundCenter(double angleDeg)
{
    const QPointF centre = rotationCenter();
    // Points pass through these steps from last to first: centre to origin, turn, and back.
    // Because setTransform() combines, the turn comes before the existing transform and can use
    // item coordinates, which leaves the zero mark where it is in the scene.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angleDeg);
    turn.translate(-centre.x(), -centre.y());
    setTransform(turn, true);
}

QPointF VqGraphicsRuler::rotationCenter() const
{
    return QPointF(rect().x() + leftEdgeMargin, rect().y());
}

QRectF VqGraphicsRuler::closeButtonRect() const
{
    QRectF button(QPointF(), closeImageSize());
    // Half a centimetre right of the zero mark: at 40 units per centimetre and a left end at 0,
    // the centre lies at x = 30.
    button.moveCenter(QPointF(rect().left() + leftEdgeMargin + m_pixelsPerCentimeter / 2, rect().center().y()));
    return button;
}

QRectF VqGraphicsRuler::resizeButtonRect() const
{
    const qreal width = resizeImageWidth() * qMax(m_antiScaleRatio, 1.0);
    return QRectF(rect().right() - width, rect().top(), width, rect().height());
}

QRectF VqGraphicsRuler::rotateButtonRect() const
{
    // The rotate handle's hit area takes its size from the close picture, so the two pictures need
    // to be equally large.
    QRectF button(QPointF(), closeImageSize());
    const qreal resizeWidth = resizeButtonRect().width();
    button.moveCenter(QPointF(rect().right() - resizeWidth - m_pixelsPerCentimeter / 2, rect().center().y()));
    return button;
}

VqItem *VqGraphicsRuler::deepCopy()
{
    auto *copy = new VqGraphicsRuler;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsRuler::copyParametersTo(VqItem *copy) const
{
    auto *toolCopy = dynamic_cast<VqGraphicsRuler *>(copy);
    if (!toolCopy)
        return;
    toolCopy->setRect(rect());
    copyInstrumentPlacement(this, toolCopy);
}

qreal VqGraphicsRuler::topEdgeAngle() const
{
    // Only the direction of the edge counts, so any margin the bounding rectangle adds for the pen
    // does no harm.
    const QRectF bounds = boundingRect();
    return QLineF(mapToScene(bounds.topLeft()), mapToScene(bounds.topRight())).angle();
}

void VqGraphicsRuler::updateResizeCursor()
{
    // The turned cursor is kept because hovering asks for it at each move, while the angle changes
    // only by turning; a finished turn calls this again.
    m_resizeCursor = turnedCursor(QStringLiteral(":/images/cursors/resize.png"), topEdgeAngle());
}

QCursor VqGraphicsRuler::resizeCursor() const
{
    return m_resizeCursor;
}

QCursor VqGraphicsRuler::handleCursor(const QPointF &itemPos, bool resizeFirst) const
{
    // Both modes try the resize handle first. They differ in the test: with resizeFirst the point
    // must lie within the rectangle on all sides, otherwise its x alone decides.
    const bool onResize = resizeFirst ? resizeButtonRect().contains(itemPos) : itemPos.x() >= resizeButtonRect().left();
    if (onResize)
        return resizeCursor();
    if (closeButtonRect().contains(itemPos))
        return closeCursor();
    if (rotateButtonRect().contains(itemPos))
        return rotateCursor();
    return moveCursor();
}

void VqGraphicsRuler::attachHandles()
{
    for (QGraphicsItem *handle : {static_cast<QGraphicsItem *>(m_closeSvgItem), static_cast<QGraphicsItem *>(m_resizeSvgItem),
                                  static_cast<QGraphicsItem *>(m_rotateSvgItem)})
        handle->setParentItem(this);
}

void VqGraphicsRuler::setHandlesVisible(bool close, bool resize, bool rotate)
{
    m_closeSvgItem->setVisible(close);
    m_resizeSvgItem->setVisible(resize);
    m_rotateSvgItem->setVisible(rotate);
}

void VqGraphicsRuler::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (VqInstrumentContext::isHandlingTool()) {
        attachHandles();
        m_showButtons = true;
        setHandlesVisible(true, true, true);
        setCursor(handleCursor(event->pos(), false));
        event->accept();
        update();
    } else if (VqPageContext::current().isDrawingTool()) {
        setCursor(drawRulerLineCursor());
        VqPageContext::current().setActiveRuler(this);
        event->accept();
    }
}

void VqGraphicsRuler::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (VqInstrumentContext::isHandlingTool()) {
        setHandlesVisible(m_showButtons, m_showButtons, m_showButtons);
        setCursor(handleCursor(event->pos(), true));
        event->accept();
    } else if (VqPageContext::current().isDrawingTool()) {
        event->accept();
    }
}

void VqGraphicsRuler::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // Both outcomes of hoverEnterEvent are undone whatever the tool is now, since it may have
    // changed while the pointer was over the ruler.
    m_showButtons = false;
    setCursor(Qt::ArrowCursor);
    setHandlesVisible(false, false, false);
    VqPageContext::current().setActiveRuler(nullptr);
    event->accept();
    update();
}

void VqGraphicsRuler::keyPressEvent(QKeyEvent *event)
{
    QGraphicsRectItem::keyPressEvent(event);
    VqArrowKeys::moveItem(this, event);
}

void VqGraphicsRuler::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The close handle has no branch here, as it acts on release; a press on it starts out like a
    // drag.
    if (event->pos().x() > resizeButtonRect().left()) {
        m_resizing = true;
        event->accept();
    } else if (rotateButtonRect().contains(event->pos())) {
        m_rotating = true;
        m_accumulatedAngle = 0;
        m_startAngle = topEdgeAngle();
        event->accept();
    } else {
        m_resizeSvgItem->hide();
        m_rotateSvgItem->hide();
        QGraphicsRectItem::mousePressEvent(event);
    }
    setHandlesVisible(false, m_showButtons && m_resizing, m_showButtons && m_rotating);
}

void VqGraphicsRuler::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing) {
        // Positions are in item coordinates, so dx is measured along the ruler even when it is
        // turned.
        resizeBy(event->pos().x() - event->lastPos().x());
        event->accept();
    } else if (m_rotating) {
        rotateWithPointer(event->pos(), event->lastPos());
        event->accept();
    } else {
        QGraphicsRectItem::mouseMoveEvent(event);
        const std::shared_ptr<VqGraphicsScene> page = ownerScene();
        if (page->isSnapping()) {
            // snapPoint() gives the offset to add, not the snapped position itself.
            const QPointF offset = page->snapPoint(mapToScene(rotationCenter()));
            moveBy(offset.x(), offset.y());
        }
    }
}

void VqGraphicsRuler::resizeBy(qreal dx)
{
    // The left end stays put: 160 units pulled in by 30 would be 130 and become 150.
    const qreal width = qBound(minimumLength, rect().width() + dx, maximumLength);
    setRect(QRectF(rect().topLeft(), QSizeF(width, rect().height())));
}

void VqGraphicsRuler::rotateWithPointer(const QPointF &itemPos, const QPointF &lastItemPos)
{
    const QPointF centre = rotationCenter();
    // angleTo() gives 0 to 360 counter-clockwise, so 2 degrees clockwise counts as 358. From a
    // start angle of 10 that makes 368, which the later fmod() turns into 8.
    const qreal swept = QLineF(centre, lastItemPos).angleTo(QLineF(centre, itemPos));
    m_accumulatedAngle = std::fmod(m_accumulatedAngle + swept, 360);
    qreal target = m_startAngle + m_accumulatedAngle;
    // The total is snapped, not the single step, so that small movements add up until they reach
    // the next stop.
    if (ownerScene()->isSnapping())
        target = snapAngle(target, VqInstrumentContext::rotationStep());
    target = std::fmod(target, 360);
    // Line angles grow counter-clockwise but rotate() turns clockwise, hence current minus target:
    // from 10 to 30 this is -20.
    rotateAroundCenter(topEdgeAngle() - target);
    VqInstrumentContext::showAngle(target);
}

void VqGraphicsRuler::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing) {
        m_resizing = false;
        event->accept();
    } else if (m_rotating) {
        m_rotating = false;
        updateResizeCursor();
        const QPointF centre = rotationCenter();
        // With m_rotating cleared, this repaints the quarter that held the rotation mark and so
        // wipes it.
        update(QRectF(centre, QSizeF(rotationMarkRadius, rotationMarkRadius)));
        event->accept();
    } else if (closeButtonRect().contains(event->pos())) {
        hide();
        event->accept();
    } else {
        QGraphicsRectItem::mouseReleaseEvent(event);
    }
    if (const std::shared_ptr<VqGraphicsScene> page = ownerScene())
        page->setModified(true);
}

QVariant VqGraphicsRuler::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemVisibleHasChanged)
        attachHandles();
    return QGraphicsRectItem::itemChange(change, value);
}

QPointF VqGraphicsRuler::edgePoint(const QPointF &scenePoint) const
{
    QPointF onEdge = mapFromScene(scenePoint);
    // Half the stroke's width outside the edge, so that the line touches the ruler without
    // covering it. A width of 4 gives y = -2 along the top and 98 along the bottom of a ruler from
    // 0 to 96.
    onEdge.setY(m_drawAlongTop ? rect().y() - m_strokeWidth / 2 : rect().y() + rect().height() + m_strokeWidth / 2);
    return mapToScene(onEdge);
}

void VqGraphicsRuler::beginEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(width)
    m_strokeWidth = VqPageContext::current().currentToolWidth();
    // Edge and width are settled once, before edgePoint() reads them, so a stroke keeps to its
    // edge even when the pointer crosses the ruler.
    m_drawAlongTop = mapFromScene(scenePoint).y() <= rect().y() + rect().height() / 2;
    const QPointF start = edgePoint(scenePoint);
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    page->moveTo(start);
    page->drawLineTo(start, m_strokeWidth, true);
}

void VqGraphicsRuler::continueEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(width)
    const bool marker = currentTool() == int(VqStylusTool::Marker);
    ownerScene()->drawLineTo(edgePoint(scenePoint), m_strokeWidth, !marker);
}

void VqGraphicsRuler::endEdgeStroke()
{
    ownerScene()->inputDeviceRelease(currentTool());
}
