#include "VqBoardController.h"

#include "VqGraphicsScene.h"

#include "VqGraphicsWidgetItem.h"

#include "VqSetting.h"
#include "VqSettings.h"

VqBoardController::VqBoardController(QObject *parent)
    : VqDocumentContainer(parent)
{
}

VqBoardController::~VqBoardController() = default;

double VqBoardController::systemScaleFactor() const
{
    return m_systemScaleFactor;
}

void VqBoardController::setSystemScaleFactor(double factor)
{
    m_systemScaleFactor = factor;
}

double VqBoardController::currentZoom() const
{
    return m_currentZoom;
}

void VqBoardController::setCurrentZoom(double zoom)
{
    if (qFuzzyCompare(zoom, m_currentZoom))
        return;
    m_currentZoom = zoom;
    emit zoomChanged(zoom);
}

QGraphicsView *VqBoardController::controlView() const
{
    return m_controlView;
}

void VqBoardController::setControlView(QGraphicsView *view)
{
    m_controlView = view;
}

std::shared_ptr<VqGraphicsScene> VqBoardController::activeScene() const
{
    return m_activeScene;
}

void VqBoardController::setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene)
{
    if (scene == m_activeScene)
        return;
    m_activeScene = scene;
    emit activeSceneChanged();
}

bool VqBoardController::changePageSize(const QSize &size)
{
    if (!m_activeScene || size == m_activeScene->nominalSize())
        return false;
    m_activeScene->setNominalSize(size);
    m_activeScene->setDocumentUpdated();
    VqSettings::instance()->boardDefaultPageSize->set(size);
    return true;
}

QColor VqBoardController::penColorOnDarkBackground() const
{
    return VqSettings::instance()->penColor(true);
}

QColor VqBoardController::penColorOnLightBackground() const
{
    return VqSettings::instance()->penColor(false);
}

QColor VqBoardController::markerColorOnDarkBackground() const
{
    return VqSettings::instance()->markerColor(true);
}

QColor VqBoardController::markerColorOnLightBackground() const
{
    return VqSettings::instance()->markerColor(false);
}

void VqBoardController::freezeW3CWidget(QGraphicsItem *item, bool freeze)
{
    if (item && item->type() == VqItemType::Widget)
        static_cast<VqGraphicsWidgetItem *>(item)->setFrozen(freeze);
}

void VqBoardController::moveGraphicsWidgetToControlView(VqGraphicsWidgetItem *item)
{
    if (auto *page = qobject_cast<VqGraphicsScene *>(item->scene()))
        page->removeItem(item);
}
