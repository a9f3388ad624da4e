#pragma once
#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QGraphicsSvgItem;
class QPainter;
class VqGraphicsScene;

/// The protractor: a half disc with two degree scales, an arm that measures an
/// angle from its 0° graduation, and handles to close, reset, resize and turn
/// it. All geometry is in item coordinates, centred on the ellipse rectangle;
/// angles are degrees counter-clockwise on screen. The pen never draws along it.
class VqGraphicsProtractor final : public VqAbstractDrawRuler, public QGraphicsEllipseItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsProtractor)
public:
    /// The gesture a press starts.
    enum class Tool { None, Move, Resize, Rotate, Reset, Close, MoveMarker };

    VqGraphicsProtractor();
    ~VqGraphicsProtractor() override;

    /// Direction of the 0° graduation; also turns the hit shape.
    qreal angle() const { return m_startAngle; }
    void setAngle(qreal angleDeg);
    /// The arm's angle from the 0° graduation, stored as given.
    qreal markerAngle() const { return m_markerAngle; }
    void setMarkerAngle(qreal angleDeg);
    /// Radius of the drawn half disc in item units: 230 for the default rectangle.
    qreal radius() const;
    /// radius() as the page shows it, through the item's transform.
    qreal visibleRadius() const;

    /// Combines a turn by angleDeg about rotationCenter() with the item's transform.
    void rotateAroundCenter(double angleDeg) override;
    QPointF rotationCenter() const override;
    QRectF closeButtonRect() const override;
    std::shared_ptr<VqGraphicsScene> ownerScene() const override;
    void paintGraduations(QPainter *painter) override;
    void paintHelp(QPainter *painter) override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return VqItemType::Protractor; }

    /// A new protractor with this one's geometry, angles and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsProtractor: position, rectangle, transform, angles; nothing to other items.
    void copyParametersTo(VqItem *copy) const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QSizeF buttonSizeReference() const;
    QRectF resetButtonRect() const;
    QRectF resizeButtonRect() const;
    QRectF rotateButtonRect() const;
    QRectF markerButtonRect() const;
    /// The handles' rectangles that turn with the 0° graduation, both marker
    /// placements (0° and 180°) included, relative to the centre.
    QList<QRectF> turningHandleRects() const;
    Tool toolFromPos(const QPointF &itemPos) const;
    QBrush fillBrush() const;
    void adoptHandles();
    void setStartAngleDeg(qreal angleDeg);

    void resize(const QPointF &itemPos);
    void rotate(qreal deltaDeg, const QPointF &itemPos);
    void moveMarker(qreal deltaDeg, const QPointF &itemPos);
    void snapCentreToGrid();

    void paintButtons();
    void paintAngleMarker(QPainter *painter) const;

    QPointF m_previousPos;                   // item coordinates; moved on by rotate and marker drags
    Tool m_currentTool = Tool::None;
    qreal m_markerAngle = 0;
    qreal m_spanAngle = 180;
    qreal m_startAngle = 0;
    qreal m_dragRotation = 0;                // of the current rotate drag, modulo 360
    qreal m_startAngleAtPress = 0;
    QGraphicsSvgItem *m_resetHandle = nullptr; // handles are children of the protractor
    QGraphicsSvgItem *m_resizeHandle = nullptr;
    QGraphicsSvgItem *m_markerHandle = nullptr;
    QGraphicsSvgItem *m_rotateHandle = nullptr;
};
