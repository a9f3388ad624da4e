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
    /// Adds the pointer spot and the circles the settings ask for now to page,
    /// as tools. page outlives this object.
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
    /// The pen circle centred on point while the settings show it for the pen's
    /// width, the control view then hiding its cursor; otherwise the control
    /// view shows the pen cursor. With a ruler active the cursor is the ruler's.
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
