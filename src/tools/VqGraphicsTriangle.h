#pragma once
#include "tools/VqAbstractDrawRuler.h"

#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QCursor>
#include <QPolygonF>
#include <QGraphicsPolygonItem>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

class QGraphicsSvgItem;

/// The set square: a right triangle lying in its rectangle, with a millimetre
/// scale on its horizontal leg and, when it fits, a triangular hole whose
/// sides lie 70 units inside its own. The user moves it, turns it about the
/// right-angle corner, resizes each leg, mirrors it and draws along its three
/// edges. All geometry is in item coordinates.
class VqGraphicsTriangle final : public VqAbstractDrawRuler, public QGraphicsPolygonItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsTriangle)
public:
    /// The corner of the rectangle that holds the right angle.
    enum class Orientation : int { BottomLeft = 0, BottomRight = 1, TopLeft = 2, TopRight = 3 };

    static constexpr double minimumWidth = 240;
    static constexpr double minimumHeight = 120;

    /// (0, 0, 800, 400), BottomLeft.
    VqGraphicsTriangle();
    ~VqGraphicsTriangle() override;

    /// Any rectangle is taken, kept within maximumExtent, but one with a side
    /// that is not a finite number above 0 becomes minimumWidth x minimumHeight
    /// at the same corner.
    void setRect(const QRectF &rect, Orientation orientation);
    void setRect(double x, double y, double width, double height, Orientation orientation);
    void setOrientation(Orientation orientation);
    Orientation orientation() const { return m_orientation; }
    QRectF rect() const { return m_rect; }

    /// The page file's names: "BottomLeft", "BottomRight", "TopLeft", "TopRight".
    /// Any other text, letter case included, is BottomLeft.
    static Orientation orientationFromText(const QString &text);
    /// Empty for a value outside the four.
    static QString orientationToText(Orientation orientation);

    /// The right-angle corner B.
    QPointF rotationCenter() const override;
    /// Turns the set square by angleDeg (clockwise on screen) about B.
    void rotateAroundCenter(double angleDeg) override;

    QRectF closeButtonRect() const override;
    QRectF hFlipButtonRect() const;
    QRectF vFlipButtonRect() const;
    QRectF rotateButtonRect() const;
    /// The small triangles at C and at A that resize the width and the height.
    QPolygonF widthResizePolygon() const;
    QPolygonF heightResizePolygon() const;
    /// The distance from the horizontal leg's line to the hypotenuse's at abscissa x.
    double heightAt(double x) const;
    /// Whether all (or any) corners of rect lie inside the outer triangle.
    bool containsRect(const QRectF &rect, bool allCorners) const;

    std::shared_ptr<VqGraphicsScene> ownerScene() const override;
    /// Draws with the drawing controller's current tool width, not width.
    void beginEdgeStroke(const QPointF &scenePoint, double width) override;
    void continueEdgeStroke(const QPointF &scenePoint, double width) override;
    /// The millimetre scale along the horizontal leg, as far as the hypotenuse leaves room.
    void paintGraduations(QPainter *painter) override;
    void paintHelp(QPainter *painter) override;

    /// The triangle, less the hole while it has one.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return VqItemType::Triangle; }

    /// A new set square with this one's rectangle, orientation and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsTriangle: rectangle, orientation, position, transform, z value, LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    enum class Edge { HorizontalLeg = 0, VerticalLeg = 1, Hypotenuse = 2 };

    void calculatePoints(const QRectF &rect);
    void updateResizeCursors();
    void paintBody(QPainter *painter);
    void placeHandles();
    /// The stacked handle k units beyond the close handle, away from the horizontal leg.
    QRectF stackedButtonRect(const QGraphicsSvgItem *image, double k) const;
    void showHandles(bool show);
    QCursor handleCursorAt(const QPointF &position) const;
    /// p moved onto the edge being drawn, outside the set square by half the
    /// stroke width; beyondC lets the hypotenuse continue past C.
    QPointF projectOntoEdge(QPointF p, bool beyondC) const;
    /// Scene angle of the top edge of the rectangle.
    double topEdgeSceneAngle() const;
    /// The press or move position for resizing, in whole units.
    QPoint resizePoint(const QGraphicsSceneMouseEvent *event) const;
    void resizeTo(const QPoint &point);
    void rotateTo(const QGraphicsSceneMouseEvent *event);
    bool isLeftOriented() const;
    bool isBottomOriented() const;

    QRectF m_rect;
    Orientation m_orientation = Orientation::BottomLeft;
    QPointF m_a, m_b, m_c, m_d, m_e, m_f, m_g;
    double m_hypotenuse = 0;
    bool m_holeValid = true;
    bool m_resizingWidth = false;
    bool m_resizingHeight = false;
    bool m_rotating = false;
    double m_accumulatedAngle = 0;
    double m_startAngle = 0;
    QRect m_pressRect;
    QPoint m_pressPoint;
    Edge m_edge = Edge::HorizontalLeg;
    double m_strokeWidth = 0;
    QCursor m_widthResizeCursor;
    QCursor m_heightResizeCursor;
    QGraphicsSvgItem *m_hFlipSvgItem = nullptr;  // children of this item
    QGraphicsSvgItem *m_vFlipSvgItem = nullptr;
    QGraphicsSvgItem *m_rotateSvgItem = nullptr;
};
