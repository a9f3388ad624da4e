#include "VqGraphicsItemDelegate.h"

#include "VqGraphicsDelegateFrame.h"
#include "VqGraphicsToolBarItem.h"

#include "VqGraphicsItem.h"
#include "VqGraphicsItemTransformUndoCommand.h"
#include "VqGraphicsItemUndoCommand.h"
#include "VqGraphicsScene.h"
#include "VqItemEnums.h"
#include "VqResizableGraphicsItem.h"
#include "VqZLayerController.h"

#include "VqBoardController.h"
#include "VqDrawingController.h"
#include "VqStylusTool.h"

#include "VqApplication.h"

#include <QDrag>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

namespace {
void pushOnUndoStack(QUndoCommand *command)
{
    if (VqApplication::undoStack)
        VqApplication::undoStack->push(command);
    else
        delete command;
}
} // namespace

VqGraphicsItemDelegate::VqGraphicsItemDelegate(QGraphicsItem *delegated, QObject *parent,
                                               FeatureFlags flags)
    : QObject(parent)
    , m_delegatedItem(delegated)
{
    setFlags(flags);
}

VqGraphicsItemDelegate::~VqGraphicsItemDelegate()
{
    delete m_frame.data();
    delete m_toolBar.data();
}

QGraphicsItem *VqGraphicsItemDelegate::delegatedItem() const
{
    return m_delegatedItem;
}

QGraphicsItem *VqGraphicsItemDelegate::delegated() const
{
    QGraphicsItem *parent = m_delegatedItem ? m_delegatedItem->parentItem() : nullptr;
    if (parent && parent->type() == VqItemType::GroupContainer)
        return parent;
    return m_delegatedItem;
}

VqGraphicsItemDelegate::FeatureFlags VqGraphicsItemDelegate::flags() const
{
    return m_flags;
}

void VqGraphicsItemDelegate::setFlags(FeatureFlags flags)
{
    m_flags = flags;
    if (!m_delegatedItem)
        return;
    const int bits = m_flags.toInt();
    const int flippable = int(FeatureFlag::Flippable);
    m_delegatedItem->setData(VqItemDataKey::Flippable, (bits & flippable) == flippable);
    m_delegatedItem->setData(VqItemDataKey::Rotatable, (bits & int(FeatureFlag::Rotatable)) != 0);
}

void VqGraphicsItemDelegate::setFlag(FeatureFlag flag, bool on)
{
    FeatureFlags changed = m_flags;
    changed.setFlag(flag, on);
    setFlags(changed);
}

bool VqGraphicsItemDelegate::isLocked() const
{
    return m_delegatedItem && VqGraphicsItem::isLocked(m_delegatedItem);
}

void VqGraphicsItemDelegate::setLocked(bool locked)
{
    if (m_delegatedItem)
        m_delegatedItem->setData(VqItemDataKey::Locked, locked);
}

void VqGraphicsItemDelegate::connectToScene(VqGraphicsScene *scene)
{
    if (m_connectedScene)
        disconnect(m_connectedScene, &VqGraphicsScene::zoomChanged, this, &VqGraphicsItemDelegate::onZoomChanged);
    m_connectedScene = scene;
    if (scene)
        connect(scene, &VqGraphicsScene::zoomChanged, this, &VqGraphicsItemDelegate::onZoomChanged);
}

double VqGraphicsItemDelegate::antiScaleRatio() const
{
    return m_antiScaleRatio;
}

void VqGraphicsItemDelegate::updateAntiScale()
{
    const VqBoardController *board = VqApplication::boardController;
    m_antiScaleRatio = board ? 1.0 / (board->systemScaleFactor() * board->currentZoom()) : 1.0;
    positionHandles();
}

void VqGraphicsItemDelegate::createControls()
{
    QGraphicsScene *scene = m_delegatedItem ? m_delegatedItem->scene() : nullptr;
    if (!scene)
        return;
    // Controls are not page content: they enter through QGraphicsScene's own
    // addItem, so the page neither owns nor counts them.
    if (!m_frame) {
        m_frame = new VqGraphicsDelegateFrame;
        m_frame->hide();
        scene->QGraphicsScene::addItem(m_frame);
    }
    if (!m_toolBar && m_flags.testFlag(FeatureFlag::HasToolBar)) {
        m_toolBar = new VqGraphicsToolBarItem;
        m_toolBar->hide();
        scene->QGraphicsScene::addItem(m_toolBar);
    }
}

void VqGraphicsItemDelegate::positionHandles()
{
    const bool selected = delegated() && delegated()->isSelected();
    if (selected && m_frame)
        m_frame->setRect(m_delegatedItem->sceneBoundingRect());
    showControls(selected);
}

VqGraphicsDelegateFrame *VqGraphicsItemDelegate::frame() const
{
    return m_frame;
}

VqGraphicsToolBarItem *VqGraphicsItemDelegate::toolBarItem() const
{
    return m_toolBar;
}

void VqGraphicsItemDelegate::setMimeData(QMimeData *mimeData)
{
    m_mimeData.reset(mimeData);
}

void VqGraphicsItemDelegate::setDragPixmap(const QPixmap &pixmap)
{
    m_dragPixmap = pixmap;
}

bool VqGraphicsItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    startUndoStep();
    QGraphicsItem *target = delegated();
    if (!target || target->isSelected())
        return false;
    target->setSelected(true);
    return true;
}

bool VqGraphicsItemDelegate::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_mimeData)
        return false;
    auto *drag = new QDrag(event->widget());
    drag->setMimeData(m_mimeData.release());
    if (!m_dragPixmap.isNull()) {
        drag->setPixmap(m_dragPixmap);
        drag->setHotSpot(QPoint(m_dragPixmap.width() / 2, m_dragPixmap.height() / 2));
    }
    drag->exec(Qt::MoveAction);
    m_dragPixmap = QPixmap();
    return true;
}

bool VqGraphicsItemDelegate::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene *scene = m_delegatedItem ? m_delegatedItem->scene() : nullptr;
    if (scene && (event->modifiers() & Qt::ControlModifier)) {
        const QList<QGraphicsItem *> selected = scene->selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item != delegated())
                item->setSelected(false);
        }
    }
    commitUndoStep();
    return true;
}

bool VqGraphicsItemDelegate::keyPressEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    return true;
}

bool VqGraphicsItemDelegate::keyReleaseEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    return true;
}

QVariant VqGraphicsItemDelegate::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    auto *page = m_delegatedItem ? qobject_cast<VqGraphicsScene *>(m_delegatedItem->scene()) : nullptr;
    if (!page)
        return value;
    switch (change) {
    case QGraphicsItem::ItemSelectedHasChanged:
        positionHandles();
        if (value.toBool())
            page->setSelectedZLevel(m_delegatedItem);
        else
            page->restoreZLevel(m_delegatedItem);
        break;
    case QGraphicsItem::ItemPositionHasChanged:
    case QGraphicsItem::ItemTransformHasChanged:
    case QGraphicsItem::ItemZValueHasChanged:
        page->setModified(true);
        break;
    default:
        break;
    }
    return value;
}

void VqGraphicsItemDelegate::paintSelection(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                            QWidget *widget)
{
    Q_UNUSED(widget)
    const bool controlsShown = m_frame && m_frame->isVisible();
    const bool playing = VqDrawingController::instance()->stylusTool() == int(VqStylusTool::Play);
    if (!(option->state & QStyle::State_Selected) || controlsShown || playing)
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(136, 136, 136, 119));
    painter->drawRect(option->rect);
    painter->restore();
}

void VqGraphicsItemDelegate::startUndoStep()
{
    if (!m_delegatedItem)
        return;
    m_undoStartPos = m_delegatedItem->pos();
    m_undoStartTransform = m_delegatedItem->transform();
    m_undoStartZValue = m_delegatedItem->zValue();
    const auto *resizable = dynamic_cast<const VqResizableGraphicsItem *>(m_delegatedItem);
    m_undoStartSize = resizable ? resizable->size() : QSizeF();
}

void VqGraphicsItemDelegate::commitUndoStep()
{
    if (!m_delegatedItem)
        return;
    const auto *resizable = dynamic_cast<const VqResizableGraphicsItem *>(m_delegatedItem);
    const QSizeF size = resizable ? resizable->size() : QSizeF();
    if (m_delegatedItem->pos() == m_undoStartPos && m_delegatedItem->transform() == m_undoStartTransform
        && size == m_undoStartSize)
        return;
    pushOnUndoStack(new VqGraphicsItemTransformUndoCommand(m_delegatedItem, m_undoStartPos,
                                                           m_undoStartTransform, m_undoStartZValue,
                                                           m_undoStartSize, false));
}

void VqGraphicsItemDelegate::remove(bool canUndo)
{
    const std::shared_ptr<VqGraphicsScene> page = pageScene();
    if (!page)
        return;
    showControls(false);
    page->removeItem(m_delegatedItem);
    if (canUndo)
        pushOnUndoStack(new VqGraphicsItemUndoCommand(page, m_delegatedItem, nullptr));
}

void VqGraphicsItemDelegate::increaseZLevelUp()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Up));
}

void VqGraphicsItemDelegate::increaseZLevelDown()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Down));
}

void VqGraphicsItemDelegate::increaseZlevelTop()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Top));
}

void VqGraphicsItemDelegate::increaseZlevelBottom()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Bottom));
}

void VqGraphicsItemDelegate::onZoomChanged(double zoomFactor)
{
    Q_UNUSED(zoomFactor)
    updateAntiScale();
}

void VqGraphicsItemDelegate::setAsBackground()
{
    const std::shared_ptr<VqGraphicsScene> page = pageScene();
    if (!page)
        return;
    startUndoStep();
    m_delegatedItem->resetTransform();
    const QRectF bounds = m_delegatedItem->boundingRect();
    m_delegatedItem->setPos(-bounds.center());
    page->setAsBackgroundObject(m_delegatedItem, true, false);
    pushOnUndoStack(new VqGraphicsItemTransformUndoCommand(m_delegatedItem, m_undoStartPos,
                                                           m_undoStartTransform, m_undoStartZValue,
                                                           m_undoStartSize, true));
}

std::shared_ptr<VqGraphicsScene> VqGraphicsItemDelegate::pageScene() const
{
    return m_delegatedItem ? VqItem::sharedSceneOf(m_delegatedItem) : nullptr;
}

void VqGraphicsItemDelegate::changeZLevel(int destination)
{
    QGraphicsItem *target = delegated();
    auto *page = target ? qobject_cast<VqGraphicsScene *>(target->scene()) : nullptr;
    if (page)
        page->changeZLevelTo(target, VqZLayerController::MoveDestination(destination), true);
}

void VqGraphicsItemDelegate::showControls(bool show)
{
    if (m_frame)
        m_frame->setVisible(show);
    if (m_toolBar)
        m_toolBar->setVisible(show);
}
