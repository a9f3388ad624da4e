#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "gui/VqResources.h"

#include <QGraphicsItem>
#include <QGraphicsSvgItem>

#include <cmath>

namespace {
QGraphicsSvgItem *makeHiddenControl(const QString &file, QGraphicsItem *parent)
{
    auto *control = new QGraphicsSvgItem(file, parent);
    control->setVisible(false);
    control->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    return control;
}

std::shared_ptr<VqGraphicsScene> boardPage()
{
    const VqBoardController *board = VqApplication::boardController;
    return board ? board->activeScene() : nullptr;
}
} // namespace

VqAbstractDrawRuler::VqAbstractDrawRuler(QObject *parent)
    : QObject(parent)
{
    if (const std::shared_ptr<VqGraphicsScene> page = boardPage())
        m_pixelsPerCentimeter = page->backgroundGridSize();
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
    item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    item->setAcceptHoverEvents(true);
    m_closeSvgItem = makeHiddenControl(QStringLiteral(":/images/closeTool.svg"), item);
    m_moveSvgItem = makeHiddenControl(QStringLiteral(":/images/moveTool.svg"), item);
}

void VqAbstractDrawRuler::preparePaint()
{
    const VqBoardController *board = VqApplication::boardController;
    if (board)
        m_antiScaleRatio = 1 / (board->systemScaleFactor() * board->currentZoom());
    m_closeSvgItem->setPos(closeButtonRect().topLeft());
}

double VqAbstractDrawRuler::currentPixelsPerCentimeter() const
{
    std::shared_ptr<VqGraphicsScene> page = boardPage();
    if (!page)
        page = ownerScene();
    return page ? page->backgroundGridSize() : 0;
}

QCursor VqAbstractDrawRuler::moveCursor()
{
    return QCursor(Qt::SizeAllCursor);
}

QCursor VqAbstractDrawRuler::rotateCursor()
{
    return VqResources::instance()->rotateCursor;
}

QCursor VqAbstractDrawRuler::closeCursor()
{
    return QCursor(Qt::ArrowCursor);
}

QCursor VqAbstractDrawRuler::drawRulerLineCursor()
{
    return VqResources::instance()->drawLineRulerCursor;
}

bool VqAbstractDrawRuler::isOnDarkPage() const
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    return page && page->isDarkBackground();
}

QColor VqAbstractDrawRuler::drawColor() const
{
    return isOnDarkPage() ? QColor(255, 255, 255, drawingAlpha) : QColor(51, 51, 51, drawingAlpha);
}

QColor VqAbstractDrawRuler::edgeFillColor() const
{
    return isOnDarkPage() ? QColor(221, 221, 221, fillAlpha) : QColor(195, 195, 195, fillAlpha);
}

QColor VqAbstractDrawRuler::middleFillColor() const
{
    return isOnDarkPage() ? QColor(181, 181, 181, fillAlpha) : QColor(114, 114, 114, fillAlpha);
}

QFont VqAbstractDrawRuler::graduationFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    return font;
}

std::shared_ptr<VqGraphicsScene> VqAbstractDrawRuler::pageOf(const QGraphicsItem *item)
{
    auto *page = dynamic_cast<VqGraphicsScene *>(item->scene());
    return page ? page->shared_from_this() : nullptr;
}

qreal VqAbstractDrawRuler::snapAngle(qreal angle, qreal step)
{
    if (!std::isfinite(step) || step <= 0)
        return angle;
    return qRound(angle / step) * step;
}
