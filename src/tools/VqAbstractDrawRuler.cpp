#include "tools/VqAbstractDrawRuler.h"

#include <QPointF>
#include <QtGlobal>

#include <cmath>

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

qreal VqAbstractDrawRuler::snapAngle(qreal angle, qreal step)
{
    if (!std::isfinite(step) || step <= 0)
        return angle;
    return qRound(angle / step) * step;
}
