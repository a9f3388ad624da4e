#include "VqPageGeometry.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStrokesGroup.h"
#include "VqItem.h"
#include "VqItemEnums.h"
#include "VqItemFiles.h"

#include "VqGraphicsAudioItem.h"
#include "VqGraphicsMediaItem.h"
#include "VqGraphicsVideoItem.h"

#include "VqGraphicsWidgetItem.h"

#include "VqBoardController.h"
#include "VqBoardView.h"

#include "VqApplication.h"
#include "VqMainWindow.h"

#include <QAction>
#include <QDir>

VqPageGeometry::VqPageGeometry(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPageGeometry::~VqPageGeometry() = default;

QRectF VqPageGeometry::normalizedSceneRect(double aspectRatio)
{
    Q_UNUSED(aspectRatio)
    // to be implemented
    return {};
}

QRectF VqPageGeometry::itemRect(const QGraphicsItem *item)
{
    Q_UNUSED(item)
    // to be implemented
    return {};
}

bool VqPageGeometry::isSnapping() const
{
    // to be implemented
    return false;
}

QPointF VqPageGeometry::snapPoint(const QPointF &point, double *strength, const std::optional<QPointF> &candidate,
                                  QPointF *gridPoint) const
{
    Q_UNUSED(point)
    Q_UNUSED(strength)
    Q_UNUSED(candidate)
    Q_UNUSED(gridPoint)
    // to be implemented
    return {};
}

QPointF VqPageGeometry::snapPoints(const QList<QPointF> &points, int *index) const
{
    Q_UNUSED(points)
    Q_UNUSED(index)
    // to be implemented
    return {};
}

QPointF VqPageGeometry::snapRect(const QRectF &rect, Qt::Corner *corner) const
{
    Q_UNUSED(rect)
    Q_UNUSED(corner)
    // to be implemented
    return {};
}

QList<QUrl> VqPageGeometry::fileDependencies() const
{
    // to be implemented
    return {};
}

QList<QUrl> VqPageGeometry::relativeDependencies(const QGraphicsItem *item) const
{
    Q_UNUSED(item)
    // to be implemented
    return {};
}
