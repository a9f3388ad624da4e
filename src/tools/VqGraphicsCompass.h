#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QObject>
#include <QPointF>
#include <QRect>

#include <memory>

class QGraphicsSvgItem;
class QPainterPath;
class VqGraphicsScene;

/// The compass: two arms joined by a hinge, the needle tip at the left end of
/// its rectangle and the pencil tip at the right end, so that the width is the
/// radius. Under the selector or play tool the user moves it, opens it from
/// the resize handle, turns it about the needle from the hinge and draws arcs
/// from the pencil end; under other tools it ignores the mouse. Geometry is in
/// item coordinates unless a name says scene.
class VqGraphicsCompass final : public QObject, public QGraphicsRectItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsCompass)
public:
    static const QRect defaultRect;
    static const int minimumRadius;

    /// defaultRect: (0, -20, 300, 36).
    VqGraphicsCompass();
    ~VqGraphicsCompass() override;

    QRectF hingeRect() const;
    QPointF needlePosition() const;
    QPointF pencilPosition() const;
    QRectF closeButtonRect() const;
    QRectF resizeButtonRect() const;
    /// The compass's direction on the scene, counter-clockwise on screen, 0 to 360.
    double angleInDegrees() const;
    /// The page holding the compass; empty when none.
    std::shared_ptr<VqGraphicsScene> ownerScene() const;

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return VqItemType::Compass; }

    /// The rightmost 12 units, where the lead shows the pen's colour and width.
    QRect pencilStripRect() const;

    /// A new compass with this one's rectangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsCompass: rectangle, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;

public Q_SLOTS:
    /// Repaint the pencil strip with the board's new pen colour or width.
    void penColorChanged();
    void lineWidthChanged();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QColor edgeFillColor() const;
    QColor middleFillColor() const;
    QColor drawColor() const;
    bool isOnDarkPage() const;

    QPainterPath needleShape() const;
    QPainterPath needleBaseShape() const;
    QPainterPath needleArmShape() const;
    QPainterPath hingeShape() const;
    QPainterPath pencilArmShape() const;
    QPainterPath pencilBaseShape() const;
    QPainterPath pencilShape() const;
    /// Whether x lies on the pencil end, where a press starts drawing.
    bool isOnPencilEnd(double x) const;

    void placeButton(QGraphicsSvgItem *button, const QPointF &centre) const;
    void paintAngleValue(QPainter *painter) const;
    void paintRadiusValue(QPainter *painter) const;
    void updateResizeCursor();
    void updateDrawCursor();
    void chooseCursor(const QPointF &position);

    void moveWithSnapping(QGraphicsSceneMouseEvent *event);
    void resize(const QGraphicsSceneMouseEvent *event);
    void turn(const QGraphicsSceneMouseEvent *event);
    void rotateAroundNeedle(double angle);
    void drawArc();
    void paintCenterCross();

    QCursor savedCursor;
    QCursor resizeCursor;
    QCursor drawCursor;
    bool resizing = false;
    bool rotating = false;
    bool drawing = false;
    bool showButtons = false;
    bool closeButtonPressed = false;
    double spanAngle = 0;
    QPointF drawStartPoint;   // scene
    bool fullCircleDrawn = false;
    QGraphicsSvgItem *closeButtonItem = nullptr;   // children of this item
    QGraphicsSvgItem *resizeButtonItem = nullptr;
    QGraphicsSvgItem *moveIndicatorItem = nullptr;
    double antiScaleRatio = 1.0;
    bool arcStarted = false;
    double accumulatedRotation = 0;
    double startAngle = 0;
};
