#pragma once
#include "scene/VqGraphicsScene.h"

#include "foundation/VqPageBackground.h"

class QPainter;

/// A page set up for rendering into an exported PDF for the life of this
/// object: exact rendering without cached PDF images, the render target, and
/// the background the PDF settings ask for (light unless PDF/ExportBackgroundColor,
/// plain unless PDF/ExportBackgroundGrid). The page's own state comes back when
/// it is destroyed.
class VqExportPageRendering final
{
public:
    /// transparentBackground leaves the page background unpainted, so that what
    /// lies under the page (a merged PDF page) shows through.
    VqExportPageRendering(VqGraphicsScene &scene, VqGraphicsScene::RenderTarget target, bool transparentBackground);
    ~VqExportPageRendering();
    Q_DISABLE_COPY_MOVE(VqExportPageRendering)

    /// Draws every visible item of the page, scaled to fit the painter's whole
    /// device with the aspect ratio kept, from its top-left corner.
    void render(QPainter &painter);

private:
    VqGraphicsScene &m_scene;
    bool m_wasDark;
    VqPageBackground m_background;
};
