#pragma once
#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QString>

class QPainterPath;

/// The ruler: a translucent bar, (0, 0, 800, 96) at first, with centimetre and
/// millimetre graduations along both long edges, its zero mark 10 units from
/// the left end on the top edge. Moved by dragging (its zero mark snapped to
/// the grid while the page snaps) and by the arrow keys, resized to 150-35000
/// units from its right end, turned about its zero mark, hidden by its close
/// handle; pen strokes started on it run along its top or bottom edge.
class VqGraphicsRuler final : public VqAbstractDrawRuler, public QGraphicsRectItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsRuler)
public:
    static constexpr qreal minimumLength = 150;
    static constexpr qreal maximumLength = 35000;

    VqGraphicsRuler();
    ~VqGraphicsRuler() override;

    int type() const override { return VqItemType::Ruler; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void beginEdgeStroke(const QPointF &scenePoint, double width) override;
    void continueEdgeStroke(const QPointF &scenePoint, double width) override;
    void endEdgeStroke() override;
    std::shared_ptr<VqGraphicsScene> ownerScene() const override;
    void rotateAroundCenter(double angleDeg) override;
    QPointF rotationCenter() const override;
    QRectF closeButtonRect() const override;
    void paintGraduations(QPainter *painter) override;
    void paintHelp(QPainter *painter) override;
    virtual QRectF resizeButtonRect() const;
    virtual QRectF rotateButtonRect() const;

    /// A new ruler, in no page, with this one's rectangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsRuler: rectangle, position, transform, z value, LayerKind and ZLayer.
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
    void updateResizeCursor();
    QCursor resizeCursor() const;
    /// What the painting shows besides its transform, as a cache key.
    QString appearance() const;
    /// Body, outline, help text, scales and rotation mark, in item coordinates.
    void paintBody(QPainter *painter);
    void fillBackground(QPainter *painter, const QPainterPath &path) const;
    /// Shows the arrow-key icon beside the help text while the text shows, and returns whether it does.
    bool placeHelpIcon();
    static QString helpText();
    void paintRotationCenter(QPainter *painter) const;
    /// The handle's cursor under itemPos; resizeFirst: the resize handle is
    /// tested before the close handle, as while hovering.
    QCursor handleCursor(const QPointF &itemPos, bool resizeFirst) const;
    void attachHandles();
    void setHandlesVisible(bool close, bool resize, bool rotate);
    /// The scene angle of the top edge, counter-clockwise in degrees, 0 to 360.
    qreal topEdgeAngle() const;
    void resizeBy(qreal dx);
    void rotateWithPointer(const QPointF &itemPos, const QPointF &lastItemPos);
    /// scenePoint moved onto the line just outside the edge of the current stroke.
    QPointF edgePoint(const QPointF &scenePoint) const;

    bool m_resizing = false;
    bool m_rotating = false;
    qreal m_accumulatedAngle = 0;   // swept since the rotate press, -360 to 360
    qreal m_startAngle = 0;         // topEdgeAngle() at the rotate press
    QGraphicsSvgItem *m_rotateSvgItem = nullptr;
    QGraphicsSvgItem *m_resizeSvgItem = nullptr;
    QCursor m_resizeCursor;
    bool m_drawAlongTop = true;     // of the edge stroke under way
    double m_strokeWidth = 0;       // of the edge stroke under way
};
