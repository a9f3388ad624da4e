#pragma once
#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsRectItem>

/// The ruler: a straight edge the pen draws along. Its marks, handles and edge
/// strokes are not built yet; this shell has its type, its z-layer
/// (DrawingTool) and its default rectangle, 800 x 70 scene units from (0, 0).
class VqGraphicsRuler final : public VqAbstractDrawRuler, public QGraphicsRectItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsRuler)
public:
    VqGraphicsRuler();
    ~VqGraphicsRuler() override;

    int type() const override { return VqItemType::Ruler; }

    /// A new ruler with this one's rectangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsRuler: rectangle, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
};
