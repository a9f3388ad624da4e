#pragma once
#include "scene/VqItemEnums.h"

#include <QPointF>
#include <QtGlobal>

class QGraphicsEllipseItem;
class VqGraphicsScene;

/// The tool cursors of one page: circles the size of the eraser, the marker
/// and the pen that follow the pointing device, and the pointer tool's red
/// spot. They are items of the page's tools (not content), hidden until drawn,
/// sized in scene units so that they keep their screen size at any zoom (the
/// width setting / (system scale factor x current zoom)). The page
/// (VqGraphicsScene) owns this object and forwards the operations of the same
/// names here. Every operation on a circle that was not created does nothing.
class VqPageCursors final
{
public:
    /// Creates, in this order, the eraser circle, the pointer spot, the marker
    /// circle and the pen circle, and adds them to page as tools; the circles
    /// only when Board/ShowEraserPreviewCircle, Board/ShowMarkerPreviewCircle
    /// and Board/ShowPenPreviewCircle are on now. page outlives this object.
    explicit VqPageCursors(VqGraphicsScene &page);
    ~VqPageCursors();
    Q_DISABLE_COPY_MOVE(VqPageCursors)

    /// Outline and fill of the eraser, marker and pen circles for the page's
    /// current background (a half-transparent white outline on dark pages,
    /// black on light ones).
    void updateColors();

    /// The eraser circle: the eraser width's diameter centred on point, then redrawEraser(pressed).
    void drawEraser(const QPointF &point, bool pressed);
    /// Solid outline while pressed, dotted otherwise; shown.
    void redrawEraser(bool pressed);
    void hideEraser();
    /// The pointer spot: VqSettings::pointerDiameter centred on point, shown
    /// when show is true. Returns its radius in scene units.
    double drawPointer(const QPointF &point, bool show);
    void hidePointer();
    /// The marker circle: the marker width's diameter centred on point; shown.
    void drawMarkerCircle(const QPointF &point);
    void hideMarkerCircle();
    /// The pen circle, when it exists, Board/ShowPenPreviewCircle is on and the
    /// pen width is at least Board/PenPreviewFromSize: the pen width's diameter
    /// centred on point, shown, with a blank cursor; otherwise the cross cursor
    /// (VqResources::penCursor) and the circle is left as it is. The control
    /// view's viewport takes that cursor unless a ruler is active.
    void drawPenCircle(const QPointF &point);
    void hidePenCircle();

private:
    /// A hidden ellipse of the page's tools with that layer kind and z-layer, added.
    QGraphicsEllipseItem *addCursorItem(VqItemLayer layerKind, VqZLayer zLayer);

    VqGraphicsScene &m_page;
    // Items of the page, in its tools; null when not created.
    QGraphicsEllipseItem *m_eraserCircle = nullptr;
    QGraphicsEllipseItem *m_pointerCircle = nullptr;
    QGraphicsEllipseItem *m_markerCircle = nullptr;
    QGraphicsEllipseItem *m_penCircle = nullptr;
};
