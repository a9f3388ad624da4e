#pragma once
#include "scene/VqGraphicsScene.h"

#include <QtGlobal>

class QGraphicsItem;
class QPainter;
class QRectF;

/// Paints a page's background and decides which items a render of the page
/// shows. Owns the render target. The page (VqGraphicsScene) owns it and
/// forwards drawBackground() and its render-target accessors here; the
/// background state itself (darkness, kind, grid size, intermediate lines,
/// zoom) stays the page's and is read through its getters.
class VqPagePainter final
{
public:
    /// page owns this object and outlives it.
    explicit VqPagePainter(VqGraphicsScene &page);
    ~VqPagePainter();
    Q_DISABLE_COPY_MOVE(VqPagePainter)

    /// Paints exposedRect (scene coordinates) of a page that is not in desktop
    /// mode (the page leaves its desktop layer to QGraphicsScene): a black or
    /// white fill, then, above a background zoom of 0.5, the lines of the page's kind with
    /// integer end points on multiples of the grid size (crossed: square grid;
    /// ruled: horizontal rules, or the Seyes ruling with its red margin when
    /// Board/SeyesRuledBackground is on; intermediate lines half a step before
    /// each line at half alpha, not for Seyes). Below a zoom of 0.7 the line
    /// colour's alpha is int(255 x zoom / 2). Colours: Board/CrossColorDarkBackground
    /// or Board/CrossColorLightBackground.
    void drawBackground(QPainter *painter, const QRectF &exposedRect);

    /// Screen at first. Code that renders a page sets a target, renders and
    /// sets Screen again.
    VqGraphicsScene::RenderTarget renderTarget() const;
    void setRenderTarget(VqGraphicsScene::RenderTarget target);
    /// Whether a render for the current target draws item: Screen draws every
    /// item; Offscreen and MergeOverlay leave out items whose top-level item is
    /// a tool of the page, and MergeOverlay also PDF page items; Recording
    /// draws only items whose LayerKind is an int from -2000 to 1000 (no
    /// controls, no items without a layer kind).
    bool isDrawn(const QGraphicsItem *item) const;

private:
    VqGraphicsScene &m_page;
    VqGraphicsScene::RenderTarget m_renderTarget = VqGraphicsScene::RenderTarget::Screen;
};
