#include "PDFRenderer.h"

namespace {
constexpr double pointsPerInch = 72.0;
}

PDFRenderer::PDFRenderer(QObject *parent)
    : QObject(parent)
{
}

PDFRenderer::~PDFRenderer() = default;

QSizeF PDFRenderer::scenePageSize(int pageNumber) const
{
    return pointSizeF(pageNumber) * m_displayScaleFactor / pointsPerInch;
}

double PDFRenderer::displayScaleFactor() const
{
    return m_displayScaleFactor;
}

void PDFRenderer::setDisplayScaleFactor(double factor)
{
    m_displayScaleFactor = factor;
}

void PDFRenderer::renderPage(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &rect)
{
    if (isValid())
        drawPage(painter, pageNumber, cacheAllowed, rect);
}

void PDFRenderer::attach()
{
    ++m_references;
}

void PDFRenderer::detach()
{
    if (--m_references == 0)
        delete this;
}
