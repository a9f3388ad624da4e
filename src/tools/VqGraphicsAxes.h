#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsPolygonItem>
#include <QObject>

/// The axes: a horizontal and a vertical axis crossing at the item's origin.
/// Unlike the other instruments they are page content (not in the page's
/// tools). Their scales and handles are not built yet; this shell has its type,
/// its z-layer (DrawingTool) and its default axes, 400 scene units wide and 300
/// high, placed by its scene bounding rectangle.
class VqGraphicsAxes final : public QObject, public QGraphicsPolygonItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsAxes)
public:
    VqGraphicsAxes();
    ~VqGraphicsAxes() override;

    int type() const override { return VqItemType::Axes; }

    /// New axes with the same shape and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsAxes: shape, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
};
