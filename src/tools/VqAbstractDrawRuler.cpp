#include "tools/VqAbstractDrawRuler.h"

#include <QPointF>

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
