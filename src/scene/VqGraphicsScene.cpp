#include "VqGraphicsScene.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsItem.h"
#include "VqGraphicsItemGroupUndoCommand.h"
#include "VqGraphicsItemUndoCommand.h"
#include "VqGraphicsItemZLevelUndoCommand.h"
#include "VqGraphicsPixmapItem.h"
#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsStrokesGroup.h"
#include "VqItemEnums.h"
#include "VqItemFiles.h"

#include "VqGraphicsAudioItem.h"
#include "VqGraphicsItemDelegate.h"
#include "VqGraphicsMediaItem.h"
#include "VqGraphicsVideoItem.h"
#include "VqSelectionFrame.h"

#include "VqDocumentProxy.h"

#include "VqGraphicsAppleWidgetItem.h"
#include "VqGraphicsW3CWidgetItem.h"
#include "VqGraphicsWidgetItem.h"

#include "VqBoardController.h"
#include "VqDrawingController.h"

#include "VqApplication.h"
#include "VqApplicationController.h"

#include "VqLog.h"
#include "VqSetting.h"
#include "VqSettings.h"
#include "VqTextUtils.h"

#include <QGraphicsEllipseItem>
#include <QKeyEvent>

std::shared_ptr<VqGraphicsScene> VqGraphicsScene::create(std::shared_ptr<VqDocumentProxy> document,
                                                         bool undoRedoStackEnabled)
{
    return std::shared_ptr<VqGraphicsScene>(new VqGraphicsScene(std::move(document), undoRedoStackEnabled));
}

VqGraphicsScene::VqGraphicsScene(std::shared_ptr<VqDocumentProxy> document, bool undoRedoStackEnabled)
    : m_document(std::move(document))
    , m_undoRedoStackEnabled(undoRedoStackEnabled)
{
    // to be implemented
}

VqGraphicsScene::~VqGraphicsScene() = default; // to be implemented

VqItem *VqGraphicsScene::deepCopy()
{
    return nullptr; // to be implemented
}

void VqGraphicsScene::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy) // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqGraphicsScene::sceneDeepCopy() const
{
    return {}; // to be implemented
}

void VqGraphicsScene::clearContent(ClearMode mode)
{
    Q_UNUSED(mode) // to be implemented
}

void VqGraphicsScene::saveWidgetSnapshots()
{
    // to be implemented
}

std::shared_ptr<VqDocumentProxy> VqGraphicsScene::document() const
{
    return m_document; // to be implemented
}

void VqGraphicsScene::setDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    Q_UNUSED(document) // to be implemented
}

QString VqGraphicsScene::documentFolder() const
{
    return {}; // to be implemented
}

bool VqGraphicsScene::isEmpty() const
{
    return true; // to be implemented
}

QSize VqGraphicsScene::nominalSize()
{
    return m_nominalSize; // to be implemented
}

QSize VqGraphicsScene::sceneSize()
{
    return {}; // to be implemented
}

QSizeF VqGraphicsScene::sceneSizeF() const
{
    return {}; // to be implemented
}

void VqGraphicsScene::setNominalSize(const QSize &size)
{
    Q_UNUSED(size) // to be implemented
}

void VqGraphicsScene::setNominalSize(int width, int height)
{
    Q_UNUSED(width) // to be implemented
    Q_UNUSED(height)
}

void VqGraphicsScene::setRenderingQuality(RenderingQuality quality, CacheBehavior cacheBehavior)
{
    Q_UNUSED(quality) // to be implemented
    Q_UNUSED(cacheBehavior)
}

void VqGraphicsScene::setViewState(const ViewState &state)
{
    Q_UNUSED(state) // to be implemented
}

VqGraphicsScene::ViewState VqGraphicsScene::viewState() const
{
    return m_viewState; // to be implemented
}

void VqGraphicsScene::leaveEvent(QEvent *event)
{
    Q_UNUSED(event) // to be implemented
}

bool VqGraphicsScene::isDarkBackground() const
{
    return m_darkBackground; // to be implemented
}

VqPageBackground VqGraphicsScene::pageBackground() const
{
    return m_pageBackground; // to be implemented
}

int VqGraphicsScene::backgroundGridSize() const
{
    return m_backgroundGridSize; // to be implemented
}

QGraphicsItem *VqGraphicsScene::backgroundObject() const
{
    return m_backgroundObject; // to be implemented
}

bool VqGraphicsScene::isBackgroundObject(const QGraphicsItem *item) const
{
    Q_UNUSED(item) // to be implemented
    return false;
}

void VqGraphicsScene::resetViewsCachedContent()
{
    // to be implemented
}

void VqGraphicsScene::addItem(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsScene::removeItem(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

QGraphicsItem *VqGraphicsScene::itemForUuid(const QUuid &uuid) const
{
    Q_UNUSED(uuid) // to be implemented
    return nullptr;
}

QUuid VqGraphicsScene::itemUuid(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return {};
}

VqGraphicsWidgetItem *VqGraphicsScene::addAppleWidget(const QUrl &widgetUrl, const QPointF &pos)
{
    Q_UNUSED(widgetUrl) // to be implemented
    Q_UNUSED(pos)
    return nullptr;
}

VqGraphicsWidgetItem *VqGraphicsScene::addW3CWidget(const QUrl &widgetUrl, const QPointF &pos)
{
    Q_UNUSED(widgetUrl) // to be implemented
    Q_UNUSED(pos)
    return nullptr;
}

void VqGraphicsScene::addGraphicsWidget(VqGraphicsWidgetItem *item, const QPointF &pos)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(pos)
}

VqGraphicsMediaItem *VqGraphicsScene::addMedia(const QUrl &mediaFileUrl, bool shouldPlayAsap, const QPointF &pos)
{
    Q_UNUSED(mediaFileUrl) // to be implemented
    Q_UNUSED(shouldPlayAsap)
    Q_UNUSED(pos)
    return nullptr;
}

VqGraphicsMediaItem *VqGraphicsScene::addVideo(const QUrl &videoFileUrl, bool shouldPlayAsap, const QPointF &pos)
{
    Q_UNUSED(videoFileUrl) // to be implemented
    Q_UNUSED(shouldPlayAsap)
    Q_UNUSED(pos)
    return nullptr;
}

VqGraphicsMediaItem *VqGraphicsScene::addAudio(const QUrl &audioFileUrl, bool shouldPlayAsap, const QPointF &pos)
{
    Q_UNUSED(audioFileUrl) // to be implemented
    Q_UNUSED(shouldPlayAsap)
    Q_UNUSED(pos)
    return nullptr;
}

VqGraphicsGroupContainerItem *VqGraphicsScene::createGroup(const QList<QGraphicsItem *> &items)
{
    Q_UNUSED(items) // to be implemented
    return nullptr;
}

void VqGraphicsScene::addGroup(VqGraphicsGroupContainerItem *group)
{
    Q_UNUSED(group) // to be implemented
}

QGraphicsItem *VqGraphicsScene::setAsBackgroundObject(QGraphicsItem *item, bool pAdaptTransformation,
                                                      bool pExpand)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(pAdaptTransformation)
    Q_UNUSED(pExpand)
    return nullptr;
}

void VqGraphicsScene::unsetBackgroundObject()
{
    // to be implemented
}

QGraphicsItem *VqGraphicsScene::scaleToFitDocumentSize(QGraphicsItem *item, bool center, int margin, bool expand)
{
    Q_UNUSED(center) // to be implemented
    Q_UNUSED(margin)
    Q_UNUSED(expand)
    return item;
}

double VqGraphicsScene::changeZLevelTo(QGraphicsItem *item, VqZLayerController::MoveDestination destination,
                                       bool addUndo)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(destination)
    Q_UNUSED(addUndo)
    return VqZLayerController::errorZValue();
}

void VqGraphicsScene::setSelectedZLevel(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsScene::restoreZLevel(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsScene::raiseCurrentZLevel(QGraphicsItem *item, double z)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(z)
}

void VqGraphicsScene::deselectAllItemsExcept(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqGraphicsScene::setDocumentUpdated()
{
    // to be implemented
}

VqGraphicsPolygonItem *VqGraphicsScene::polygonToPolygonItem(const QPolygonF &polygon)
{
    Q_UNUSED(polygon) // to be implemented
    return nullptr;
}

void VqGraphicsScene::initPolygonItem(VqGraphicsPolygonItem *polygon)
{
    Q_UNUSED(polygon) // to be implemented
}

void VqGraphicsScene::hideEraser()
{
    // to be implemented
}

void VqGraphicsScene::hideMarkerCircle()
{
    // to be implemented
}

void VqGraphicsScene::hidePenCircle()
{
    // to be implemented
}

void VqGraphicsScene::updateSelectionFrame()
{
    // to be implemented
}

void VqGraphicsScene::updateSelectionFrameWrapper(int)
{
    // to be implemented
}

void VqGraphicsScene::deselectAllItems()
{
    // to be implemented
}

void VqGraphicsScene::selectionChangedProcessing()
{
    // to be implemented
}

void VqGraphicsScene::controlViewportChanged()
{
    // to be implemented
}

void VqGraphicsScene::hideTool()
{
    // to be implemented
}

void VqGraphicsScene::setBackground(bool pIsDark, VqPageBackground pBackground)
{
    Q_UNUSED(pIsDark) // to be implemented
    Q_UNUSED(pBackground)
}

void VqGraphicsScene::setBackgroundZoomFactor(double zoom)
{
    Q_UNUSED(zoom) // to be implemented
}

void VqGraphicsScene::setBackgroundGridSize(int pSize)
{
    Q_UNUSED(pSize) // to be implemented
}

void VqGraphicsScene::setIntermediateLines(bool checked)
{
    Q_UNUSED(checked) // to be implemented
}

void VqGraphicsScene::setDrawingMode(bool bModeDesktop)
{
    Q_UNUSED(bModeDesktop) // to be implemented
}

VqGraphicsPixmapItem *VqGraphicsScene::addPixmap(const QPixmap &pPixmap, QGraphicsItem *replaceFor,
                                                 const QPointF &pPos, double scaleFactor, bool pUseAnimation,
                                                 bool useProxyForDocumentPath)
{
    Q_UNUSED(pPixmap) // to be implemented
    Q_UNUSED(replaceFor)
    Q_UNUSED(pPos)
    Q_UNUSED(scaleFactor)
    Q_UNUSED(pUseAnimation)
    Q_UNUSED(useProxyForDocumentPath)
    return nullptr;
}

VqGraphicsPixmapItem *VqGraphicsScene::addImage(const QByteArray &pData, QGraphicsItem *replaceFor,
                                                const QPointF &pPos, double scaleFactor, bool pUseAnimation,
                                                bool useProxyForDocumentPath)
{
    Q_UNUSED(pData) // to be implemented
    Q_UNUSED(replaceFor)
    Q_UNUSED(pPos)
    Q_UNUSED(scaleFactor)
    Q_UNUSED(pUseAnimation)
    Q_UNUSED(useProxyForDocumentPath)
    return nullptr;
}

void VqGraphicsScene::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsScene::keyReleaseEvent(event); // to be implemented
}

void VqGraphicsScene::createEraser()
{
    // to be implemented
}

void VqGraphicsScene::createPointer()
{
    // to be implemented
}

void VqGraphicsScene::createMarkerCircle()
{
    // to be implemented
}

void VqGraphicsScene::createPenCircle()
{
    // to be implemented
}

void VqGraphicsScene::updateEraserColor()
{
    // to be implemented
}

void VqGraphicsScene::updateMarkerCircleColor()
{
    // to be implemented
}

void VqGraphicsScene::updatePenCircleColor()
{
    // to be implemented
}

void VqGraphicsScene::recolorItemsForBackground()
{
    // to be implemented
}

bool VqGraphicsScene::isToolItem(const QGraphicsItem *item) const
{
    Q_UNUSED(item) // to be implemented
    return false;
}

void VqGraphicsScene::pushUndoCommand(QUndoCommand *command)
{
    delete command; // to be implemented
}
