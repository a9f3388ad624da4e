/*
 * Holds what the drawing instruments share: their handles, cursors, colours, scale and limits. A
 * concrete instrument is also a graphics item; it passes itself to create() once, and only then
 * may preparePaint() run, since that places the close handle create() made. While painting,
 * beginGraduations() reads the page's scale into m_pixelsPerCentimeter, and hasDenseScale() judges
 * by that value. Colours follow the background of the page the instrument is on.
 */
#include "tools/VqAbstractDrawRuler.h"

#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include "foundation/VqLog.h"

#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsSvgItem>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {
// Without a page the answer is false, so an instrument on no page gets the colours for a light
// one.
bool isDark(const std::shared_ptr<VqGraphicsScene> &page)
{
    return page && page->isDarkBackground();
}
} // namespace

// Starts with the scale given for no page; beginGraduations() replaces it with the page's own.
VqAbstractDrawRuler::VqAbstractDrawRuler(QObject *parent)
    : QObject(parent)
    , m_pixelsPerCentimeter(VqInstrumentContext::unitsPerCentimetre(nullptr))
{
}

VqAbstractDrawRuler::~VqAbstractDrawRuler() = default;

void VqAbstractDrawRuler::beginEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(scenePoint)
    Q_UNUSED(width)
}

void VqAbstractDrawRuler::continueEdgeStroke(const QPointF &scenePoint, double width)
{
    Q_UNUSED(scenePoint)
    Q_UNUSED(width)
}

void VqAbstractDrawRuler::endEdgeStroke()
{
}

void VqAbstractDrawRuler::create(QGraphicsItem *item)
{
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    // Without this flag Qt does not tell the item's itemChange() about changes of position.
    item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    item->setAcceptHoverEvents(true);
    m_closeSvgItem = newHiddenHandle(QStringLiteral(":/images/closeTool.svg"), item);
    m_moveSvgItem = newHiddenHandle(QStringLiteral(":/images/moveTool.svg"), item);
}

void VqAbstractDrawRuler::preparePaint()
{
    m_antiScaleRatio = VqPageContext::current().antiScaleRatio();
    // Only the close handle is placed here; the move handle's position has to be set elsewhere.
    m_closeSvgItem->setPos(closeButtonRect().topLeft());
}

double VqAbstractDrawRuler::currentPixelsPerCentimeter() const
{
    return VqInstrumentContext::unitsPerCentimetre(ownerScene());
}

QCursor VqAbstractDrawRuler::moveCursor()
{
    return QCursor(Qt::SizeAllCursor);
}

QCursor VqAbstractDrawRuler::rotateCursor()
{
    return VqPageContext::current().rotateCursor();
}

QCursor VqAbstractDrawRuler::closeCursor()
{
    return QCursor(Qt::ArrowCursor);
}

QCursor VqAbstractDrawRuler::drawRulerLineCursor()
{
    return VqPageContext::current().drawLineRulerCursor();
}

QCursor VqAbstractDrawRuler::turnedCursor(const QString &image, double angleDeg)
{
    const QPixmap picture(image);
    // QTransform turns clockwise on screen for positive angles, so the minus sign makes angleDeg
    // count counter-clockwise.
    const QPixmap turned = picture.transformed(QTransform().rotate(-angleDeg), Qt::SmoothTransformation);
    return QCursor(turned, picture.width() / 2, picture.height() / 2);
}

QColor VqAbstractDrawRuler::drawColorOn(const std::shared_ptr<VqGraphicsScene> &page)
{
    return isDark(page) ? QColor(255, 255, 255, drawingAlpha) : QColor(51, 51, 51, drawingAlpha);
}

QColor VqAbstractDrawRuler::edgeFillColorOn(const std::shared_ptr<VqGraphicsScene> &page)
{
    return isDark(page) ? QColor(221, 221, 221, fillAlpha) : QColor(195, 195, 195, fillAlpha);
}

QColor VqAbstractDrawRuler::middleFillColorOn(const std::shared_ptr<VqGraphicsScene> &page)
{
    return isDark(page) ? QColor(181, 181, 181, fillAlpha) : QColor(114, 114, 114, fillAlpha);
}

QColor VqAbstractDrawRuler::drawColor() const
{
    return drawColorOn(ownerScene());
}

QColor VqAbstractDrawRuler::edgeFillColor() const
{
    return edgeFillColorOn(ownerScene());
}

QColor VqAbstractDrawRuler::middleFillColor() const
{
    return middleFillColorOn(ownerScene());
}

QFont VqAbstractDrawRuler::graduationFont()
{
    QFont font(QStringLiteral("Arial"));
    // A size in pixels, not points, keeps the labels independent of the screen's resolution.
    font.setPixelSize(16);
    return font;
}

bool VqAbstractDrawRuler::beginGraduations(QPainter *painter)
{
    m_pixelsPerCentimeter = currentPixelsPerCentimeter();
    // On false the painter has not been saved, so the caller must not restore it. After true the
    // caller owes one restore().
    if (m_pixelsPerCentimeter <= 0)
        return false;
    painter->save();
    painter->setFont(graduationFont());
    return true;
}

bool VqAbstractDrawRuler::hasDenseScale(const QFontMetricsF &metrics) const
{
    // Asks whether a two-digit label fits in one centimetre with 5 to spare: at 30 pixels per
    // centimetre, "00" may be 25 wide. Call it after beginGraduations(), or it judges by an older
    // scale.
    return metrics.horizontalAdvance(QStringLiteral("00")) <= m_pixelsPerCentimeter - 5;
}

std::shared_ptr<VqGraphicsScene> VqAbstractDrawRuler::pageOf(const QGraphicsItem *item)
{
    return VqItem::sharedSceneOf(item);
}

QGraphicsSvgItem *VqAbstractDrawRuler::newHiddenHandle(const QString &image, QGraphicsItem *instrument)
{
    // The instrument is the parent item, so it deletes the handle and the handle moves with it.
    auto *handle = new QGraphicsSvgItem(image, instrument);
    handle->setVisible(false);
    handle->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    return handle;
}

void VqAbstractDrawRuler::copyInstrumentPlacement(const QGraphicsItem *instrument, QGraphicsItem *copy)
{
    VqGraphicsItem::copyPlacement(instrument, copy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
    // create() makes the instrument selectable; its copy must not be.
    copy->setFlag(QGraphicsItem::ItemIsSelectable, false);
}

QRectF VqAbstractDrawRuler::withinExtent(const QRectF &rect, const char *instrument)
{
    // Each edge is limited by itself, so the rectangle may shrink: one from twice the limit on the
    // left to 0 keeps half its width, and one wholly beyond the limit ends with no width.
    const auto bounded = [](double side) { return std::clamp(side, -maximumExtent, maximumExtent); };
    const QRectF within(QPointF(bounded(rect.left()), bounded(rect.top())),
                        QPointF(bounded(rect.right()), bounded(rect.bottom())));
    // QRectF compares with a tolerance, so rounding alone does not cause the warning.
    if (within != rect)
        qCWarning(lcTools) << "The" << instrument << rect << "reaches beyond what a page can show; kept to" << within;
    return within;
}

VqAbstractDrawRuler *VqAbstractDrawRuler::ifShown(VqAbstractDrawRuler *ruler)
{
    // The ruler class is no QGraphicsItem, so the cast goes across to the concrete instrument's
    // other base. A null ruler, or one that is no item, gives null.
    const auto *item = dynamic_cast<const QGraphicsItem *>(ruler);
    return item && item->isVisible() ? ruler : nullptr;
}

qreal VqAbstractDrawRuler::snapAngle(qreal angle, qreal step)
{
    // A zero step would divide by zero; such steps leave the angle as it is.
    if (!std::isfinite(step) || step <= 0)
        return angle;
    // With a step of 15, 52 degrees becomes 45 and 53 becomes 60.
    return qRound(angle / step) * step;
}
