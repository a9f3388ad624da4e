#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "gui/VqResources.h"

#include <QGraphicsItem>
#include <QGraphicsSvgItem>
#include <QPointF>

#include <cmath>

namespace {

constexpr int drawAlpha = 192;
constexpr int fillAlpha = 127;

QGraphicsSvgItem *hiddenHandle(const QString &image, QGraphicsItem *parent)
{
    auto *handle = new QGraphicsSvgItem(image, parent);
    handle->setVisible(false);
    handle->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    return handle;
}

} // namespace

VqAbstractDrawRuler::VqAbstractDrawRuler(QObject *parent)
    : QObject(parent)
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

std::shared_ptr<VqGraphicsScene> VqAbstractDrawRuler::ownerScene() const
{
    return {};
}

QColor VqAbstractDrawRuler::drawColor() const
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    return page && page->isDarkBackground() ? QColor(255, 255, 255, drawAlpha) : QColor(51, 51, 51, drawAlpha);
}

QColor VqAbstractDrawRuler::edgeFillColor() const
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    return page && page->isDarkBackground() ? QColor(221, 221, 221, fillAlpha) : QColor(195, 195, 195, fillAlpha);
}

QColor VqAbstractDrawRuler::middleFillColor() const
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    return page && page->isDarkBackground() ? QColor(181, 181, 181, fillAlpha) : QColor(114, 114, 114, fillAlpha);
}

QFont VqAbstractDrawRuler::graduationFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    return font;
}

QCursor VqAbstractDrawRuler::moveCursor()
{
    return QCursor(Qt::SizeAllCursor);
}

QCursor VqAbstractDrawRuler::rotateCursor()
{
    return VqResources::instance()->rotateCursor();
}

QCursor VqAbstractDrawRuler::closeCursor()
{
    return QCursor(Qt::ArrowCursor);
}

QCursor VqAbstractDrawRuler::drawRulerLineCursor()
{
    return VqResources::instance()->drawLineRulerCursor();
}

void VqAbstractDrawRuler::create(QGraphicsItem *item)
{
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    item->setAcceptHoverEvents(true);
    mCloseSvgItem = hiddenHandle(QStringLiteral(":/images/closeTool.svg"), item);
    mMoveSvgItem = hiddenHandle(QStringLiteral(":/images/moveTool.svg"), item);
}

qreal VqAbstractDrawRuler::snapAngle(qreal angle, qreal step)
{
    if (!std::isfinite(step) || step <= 0)
        return angle;
    return qRound(angle / step) * step;
}
