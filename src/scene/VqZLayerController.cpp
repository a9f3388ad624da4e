#include "VqZLayerController.h"

#include "VqGraphicsItem.h"
#include "VqGraphicsScene.h"

#include "VqApplication.h"

VqZLayerController::LayerRange::LayerRange(double bottom, double top, double step)
    : bottom(bottom)
    , top(top)
    , current(bottom)
    , step(step)
{
}

VqZLayerController::VqZLayerController(VqGraphicsScene *scene)
    : m_scene(scene)
{
    // to be implemented
}

VqZLayerController::~VqZLayerController() = default;

double VqZLayerController::errorZValue()
{
    return -20000001.0; // to be implemented
}

double VqZLayerController::generateZLevel(VqZLayer layer)
{
    Q_UNUSED(layer) // to be implemented
    return errorZValue();
}

double VqZLayerController::generateZLevel(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return errorZValue();
}

VqZLayer VqZLayerController::layerTypeOf(const QGraphicsItem *item) const
{
    Q_UNUSED(item) // to be implemented
    return VqZLayer::None;
}

void VqZLayerController::setLayerType(QGraphicsItem *item, VqZLayer layer)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(layer)
}

void VqZLayerController::raiseCurrent(const QGraphicsItem *item, double z)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(z)
}

bool VqZLayerController::zLevelAvailable(const QGraphicsItem *item) const
{
    Q_UNUSED(item) // to be implemented
    return true;
}

double VqZLayerController::changeZLevelTo(QGraphicsItem *item, MoveDestination destination)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(destination)
    return errorZValue();
}
