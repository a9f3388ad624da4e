#include "VqPageTools.h"

#include "VqItemEnums.h"

#include "VqGraphicsAxes.h"
#include "VqGraphicsCache.h"
#include "VqGraphicsCompass.h"
#include "VqGraphicsCurtainItem.h"
#include "VqGraphicsProtractor.h"
#include "VqGraphicsRuler.h"
#include "VqGraphicsTriangle.h"

#include "VqMagnifier.h"

#include "VqBoardController.h"

#include "VqApplication.h"

#include <QGraphicsView>
#include <QGuiApplication>

VqPageTools::VqPageTools(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPageTools::~VqPageTools()
{
    // to be implemented
}

void VqPageTools::addRuler(const QPointF &center)
{
    Q_UNUSED(center)
    // to be implemented
}

void VqPageTools::addAxes(const QPointF &center)
{
    Q_UNUSED(center)
    // to be implemented
}

void VqPageTools::addProtractor(const QPointF &center)
{
    Q_UNUSED(center)
    // to be implemented
}

void VqPageTools::addCompass(const QPointF &center)
{
    Q_UNUSED(center)
    // to be implemented
}

void VqPageTools::addTriangle(const QPointF &center)
{
    Q_UNUSED(center)
    // to be implemented
}

void VqPageTools::addCurtain(const QPointF &center)
{
    Q_UNUSED(center)
    // to be implemented
}

VqGraphicsCache *VqPageTools::cacheInstance()
{
    // to be implemented
    return nullptr;
}

void VqPageTools::addCache()
{
    // to be implemented
}

void VqPageTools::addMagnifier(const VqGraphicsScene::MagnifierParams &params)
{
    Q_UNUSED(params)
    // to be implemented
}

void VqPageTools::moveMagnifier()
{
    // to be implemented
}

void VqPageTools::moveMagnifier(const QPoint &newPos, bool forceGrab)
{
    Q_UNUSED(newPos)
    Q_UNUSED(forceGrab)
    // to be implemented
}

void VqPageTools::closeMagnifier()
{
    // to be implemented
}

void VqPageTools::zoomInMagnifier()
{
    // to be implemented
}

void VqPageTools::zoomOutMagnifier()
{
    // to be implemented
}

void VqPageTools::changeMagnifierMode(int mode)
{
    Q_UNUSED(mode)
    // to be implemented
}

void VqPageTools::resizedMagnifier(qreal newPercent)
{
    Q_UNUSED(newPercent)
    // to be implemented
}
