#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsRectItem>
#include <QObject>

/// The compass, which draws arcs through VqGraphicsScene::drawArcTo. Its legs,
/// handles and arc drawing are not built yet; this shell has its type, its
/// z-layer (DrawingTool) and its default rectangle, 300 x 36 scene units from
/// (0, 0).
class VqGraphicsCompass final : public QObject, public QGraphicsRectItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsCompass)
public:
    VqGraphicsCompass();
    ~VqGraphicsCompass() override;

    int type() const override { return VqItemType::Compass; }

    /// A new compass with this one's rectangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsCompass: rectangle, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
};
