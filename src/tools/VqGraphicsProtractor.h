#pragma once
#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsEllipseItem>

/// The protractor: a half disc the pen draws along and measures angles with.
/// Its scale, handles and edge strokes are not built yet; this shell has its
/// type, its z-layer (DrawingTool) and its default half disc of radius 150
/// scene units around (0, 0), placed by its scene bounding rectangle.
class VqGraphicsProtractor final : public VqAbstractDrawRuler, public QGraphicsEllipseItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsProtractor)
public:
    VqGraphicsProtractor();
    ~VqGraphicsProtractor() override;

    int type() const override { return VqItemType::Protractor; }

    // The instrument's scales, handles and turning are not built yet.
    std::shared_ptr<VqGraphicsScene> ownerScene() const override { return pageOf(this); }
    void rotateAroundCenter(double) override {}
    QPointF rotationCenter() const override { return boundingRect().center(); }
    QRectF closeButtonRect() const override { return QRectF(); }
    void paintGraduations(QPainter *) override {}
    void paintHelp(QPainter *) override {}

    /// A new protractor with this one's half disc and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsProtractor: half disc, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
};
