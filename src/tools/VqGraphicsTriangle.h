#pragma once
#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsPolygonItem>

/// The set square: a right triangle the pen draws along. Its marks, handles and
/// edge strokes are not built yet; this shell has its type, its z-layer
/// (DrawingTool) and its default triangle with the right angle at (0, 200) and
/// legs of 200 and 400 scene units, placed by its scene bounding rectangle.
class VqGraphicsTriangle final : public VqAbstractDrawRuler, public QGraphicsPolygonItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsTriangle)
public:
    VqGraphicsTriangle();
    ~VqGraphicsTriangle() override;

    int type() const override { return VqItemType::Triangle; }

    // The instrument's scales, handles and turning are not built yet.
    std::shared_ptr<VqGraphicsScene> ownerScene() const override { return pageOf(this); }
    void rotateAroundCenter(double) override {}
    QPointF rotationCenter() const override { return boundingRect().center(); }
    QRectF closeButtonRect() const override { return QRectF(); }
    void paintGraduations(QPainter *) override {}
    void paintHelp(QPainter *) override {}

    /// A new triangle with this one's triangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsTriangle: triangle, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
};
