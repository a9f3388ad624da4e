/*
 * Puts a page scene into export state on construction, paints it in render() and puts it back on
 * destruction. The scene is held by reference and must outlive this object.
 */
#include "adaptors/VqExportPageRendering.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QPainter>
#include <QRectF>

// The dark flag and the page background are read before the body overwrites them, as the
// destructor restores both from these copies.
VqExportPageRendering::VqExportPageRendering(VqGraphicsScene &scene, VqGraphicsScene::RenderTarget target,
                                             bool transparentBackground)
    : m_scene(scene)
    , m_wasDark(scene.isDarkBackground())
    , m_background(scene.pageBackground())
{
    m_scene.setRenderingQuality(VqItem::RenderingQuality::Exact, VqItem::CacheBehavior::CacheDisabled);
    m_scene.setRenderTarget(target);
    if (transparentBackground) {
        m_scene.setDrawingMode(true);
        m_scene.setBackground(false, VqPageBackground::Plain);
        return;
    }
    VqSettings *settings = VqSettings::instance();
    // The setting can only keep a dark page dark; a light page stays light either way.
    const bool dark = m_wasDark && settings->pdfExportBackgroundColor->get().toBool();
    const bool keepGrid = settings->pdfExportBackgroundGrid->get().toBool();
    m_scene.setBackground(dark, keepGrid ? m_background : VqPageBackground::Plain);
}

VqExportPageRendering::~VqExportPageRendering()
{
    // Target, quality and drawing mode return to fixed screen values; only the background is
    // restored from remembered state.
    m_scene.setRenderTarget(VqGraphicsScene::RenderTarget::Screen);
    m_scene.setRenderingQuality(VqItem::RenderingQuality::Fast, VqItem::CacheBehavior::CacheEnabled);
    m_scene.setDrawingMode(false);
    m_scene.setBackground(m_wasDark, m_background);
}

void VqExportPageRendering::render(QPainter &painter)
{
    m_scene.render(&painter, QRectF(), m_scene.normalizedSceneRect(), Qt::KeepAspectRatio);
}
