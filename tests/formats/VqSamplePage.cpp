#include "VqSamplePage.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsPDFItem.h"
#include "VqGraphicsPixmapItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStrokesGroup.h"
#include "VqGraphicsSvgItem.h"

#include "VqDocumentProxy.h"

std::shared_ptr<VqGraphicsScene> VqSamplePage::create(const std::shared_ptr<VqDocumentProxy> &document)
{
    Q_UNUSED(document)
    // to be implemented
    return {};
}

std::shared_ptr<VqGraphicsScene> VqSamplePage::createFull(const std::shared_ptr<VqDocumentProxy> &document)
{
    Q_UNUSED(document)
    // to be implemented
    return {};
}

VqGraphicsStrokesGroup *VqSamplePage::addPressureStroke(VqGraphicsScene &page, int pieces, const QColor &color,
                                                        const QPointF &origin)
{
    Q_UNUSED(page)
    Q_UNUSED(pieces)
    Q_UNUSED(color)
    Q_UNUSED(origin)
    // to be implemented
    return nullptr;
}

VqGraphicsStrokesGroup *VqSamplePage::addLineStroke(VqGraphicsScene &page, const QList<QPointF> &points,
                                                    qreal widthPt, const QColor &color)
{
    Q_UNUSED(page)
    Q_UNUSED(points)
    Q_UNUSED(widthPt)
    Q_UNUSED(color)
    // to be implemented
    return nullptr;
}

VqGraphicsStrokesGroup *VqSamplePage::addLine(VqGraphicsScene &page, const QLineF &line, qreal widthPt,
                                              const QColor &color)
{
    Q_UNUSED(page)
    Q_UNUSED(line)
    Q_UNUSED(widthPt)
    Q_UNUSED(color)
    // to be implemented
    return nullptr;
}

VqGraphicsPixmapItem *VqSamplePage::addImage(VqGraphicsScene &page, const QSize &size, const QColor &fill,
                                             const QTransform &transform)
{
    Q_UNUSED(page)
    Q_UNUSED(size)
    Q_UNUSED(fill)
    Q_UNUSED(transform)
    // to be implemented
    return nullptr;
}

VqGraphicsSvgItem *VqSamplePage::addSvg(VqGraphicsScene &page, const QTransform &transform)
{
    Q_UNUSED(page)
    Q_UNUSED(transform)
    // to be implemented
    return nullptr;
}

VqGraphicsPDFItem *VqSamplePage::addPdfPage(VqGraphicsScene &page, const QUuid &pdfUuid, int pageNumber,
                                            const QTransform &transform)
{
    Q_UNUSED(page)
    Q_UNUSED(pdfUuid)
    Q_UNUSED(pageNumber)
    Q_UNUSED(transform)
    // to be implemented
    return nullptr;
}

void VqSamplePage::installPdfRendererDouble()
{
    // to be implemented
}

VqGraphicsGroupContainerItem *VqSamplePage::group(VqGraphicsScene &page, const QList<QGraphicsItem *> &items)
{
    Q_UNUSED(page)
    Q_UNUSED(items)
    // to be implemented
    return nullptr;
}
