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

    /// Paints exposedRect (scene coordinates): the page's dark or light fill
    /// and the lines of its kind (square grid, rules or Seyes ruling) on
    /// multiples of the grid size, fading out as the board zooms out. Pages in
    /// desktop mode are not painted here.
    void drawBackground(QPainter *painter, const QRectF &exposedRect);

    /// Screen at first. Code that renders a page sets a target, renders and
    /// sets Screen again.
    VqGraphicsScene::RenderTarget renderTarget() const;
    void setRenderTarget(VqGraphicsScene::RenderTarget target);
    /// Whether a render for the current target draws item: Screen draws
    /// everything; Offscreen and MergeOverlay leave out the page's tools and
    /// their controls, and MergeOverlay also PDF pages (the PDF itself lies
    /// under the overlay); Recording leaves out controls and items without a
    /// layer kind.
    bool isDrawn(const QGraphicsItem *item) const;

private:
    VqGraphicsScene &m_page;
    VqGraphicsScene::RenderTarget m_renderTarget = VqGraphicsScene::RenderTarget::Screen;
};
