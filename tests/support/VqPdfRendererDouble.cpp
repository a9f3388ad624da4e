#include "support/VqPdfRendererDouble.h"

#include <QPainter>

VqPdfRendererDouble::VqPdfRendererDouble(const QList<QSizeF> &pageSizesPt, QObject *parent)
    : PDFRenderer(parent)
    , m_pageSizesPt(pageSizesPt)
{
}

VqPdfRendererDouble::~VqPdfRendererDouble() = default;

bool VqPdfRendererDouble::isValid() const
{
    return m_valid;
}

void VqPdfRendererDouble::setValid(bool valid)
{
    m_valid = valid;
}

QSizeF VqPdfRendererDouble::pointSizeF(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > m_pageSizesPt.size())
        return QSizeF(0, 0);
    return m_pageSizesPt.at(pageNumber - 1);
}

QColor VqPdfRendererDouble::pageColor()
{
    return QColor(30, 90, 200);
}

QList<VqPdfRendererDouble::RenderCall> VqPdfRendererDouble::renderCalls() const
{
    return m_renderCalls;
}

void VqPdfRendererDouble::announceNewPageImages()
{
    emit signalUpdateParent();
}

void VqPdfRendererDouble::drawPage(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &rect)
{
    m_renderCalls.append({pageNumber, cacheAllowed, rect});
    const QRectF page(QPointF(0, 0), scenePageSize(pageNumber));
    painter->fillRect(rect.isNull() ? page : rect.intersected(page), pageColor());
}
