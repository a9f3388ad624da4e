#include "VqPagePainter.h"

#include "VqItemEnums.h"

#include "VqSetting.h"
#include "VqSettings.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QRectF>

VqPagePainter::VqPagePainter(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPagePainter::~VqPagePainter() = default;

void VqPagePainter::drawBackground(QPainter *painter, const QRectF &exposedRect)
{
    Q_UNUSED(painter)
    Q_UNUSED(exposedRect)
    // to be implemented
}

VqGraphicsScene::RenderTarget VqPagePainter::renderTarget() const
{
    return m_renderTarget;
}

void VqPagePainter::setRenderTarget(VqGraphicsScene::RenderTarget target)
{
    m_renderTarget = target;
}

bool VqPagePainter::isDrawn(const QGraphicsItem *item) const
{
    Q_UNUSED(item)
    // to be implemented
    return true;
}
