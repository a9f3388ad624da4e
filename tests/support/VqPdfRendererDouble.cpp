/*
 * Acts as a PDF renderer without a PDF: the sizes given to the constructor answer the page
 * queries, and render() logs the request and fills a rectangle with one colour. After
 * setValid(false), render() neither paints nor logs, while the page count and sizes stay as they
 * were.
 */
#include "support/VqPdfRendererDouble.h"

#include <QPainter>

VqPdfRendererDouble::VqPdfRendererDouble(const QList<QSizeF> &pageSizesPt, QObject *parent)
    : PDFRenderer(parent)
    , m_pageSizesPt(pageSizesPt)
{
    setDpi(72);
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

int VqPdfRendererDouble::pageCount() const
{
    return m_pageSizesPt.size();
}

QSizeF VqPdfRendererDouble::pagePointSize(int pageNumber) const
{
    // Pages count from 1: of two sizes, pages 1 and 2 are at indexes 0 and 1.
    if (pageNumber < 1 || pageNumber > m_pageSizesPt.size())
        return QSizeF(0, 0);
    return m_pageSizesPt.at(pageNumber - 1);
}

int VqPdfRendererDouble::pageRotation(int pageNumber) const
{
    Q_UNUSED(pageNumber)
    return 0;
}

QString VqPdfRendererDouble::title() const
{
    return QString();
}

void VqPdfRendererDouble::render(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &exposedRect)
{
    if (!m_valid)
        return;
    m_renderCalls.append({pageNumber, cacheAllowed, exposedRect});
    const QRectF page(QPointF(0, 0), pageSize(pageNumber));
    // Cutting to the page keeps the fill from spilling over its edges.
    painter->fillRect(exposedRect.isNull() ? page : exposedRect.intersected(page), pageColor());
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
