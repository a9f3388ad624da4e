#pragma once
#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QTransform>
#include <QUuid>

#include <memory>

class QGraphicsItem;
class VqDocumentProxy;
class VqGraphicsGroupContainerItem;
class VqGraphicsPDFItem;
class VqGraphicsPixmapItem;
class VqGraphicsScene;
class VqGraphicsStrokesGroup;
class VqGraphicsSvgItem;

/// Pages built in code for the page file tests, holding each thing a page file
/// stores, as the program's tools would leave them. Items are added to the
/// page (which owns them) with their files in the page's document folder.
/// Positions and sizes are scene units.
class VqSamplePage final
{
public:
    VqSamplePage() = delete;

    /// A light, plain 800 x 600 page of document (whose folder exists), not
    /// modified, recording no undo.
    static std::shared_ptr<VqGraphicsScene> create(const std::shared_ptr<VqDocumentProxy> &document);
    /// Everything below once: a pressure stroke, a translucent pressure stroke,
    /// a stroke without pressure, a line, a raster image, an SVG image, two
    /// pages of one PDF (needs installPdfRendererDouble()), and a group of the
    /// raster image and the stroke without pressure; distinct stored z values.
    static std::shared_ptr<VqGraphicsScene> createFull(const std::shared_ptr<VqDocumentProxy> &document);

    /// A stroke drawn with pressure: pieces polygons (not made from lines) of
    /// color, with both page colours set, in one stroke and a new strokes group
    /// whose top-left lies near origin. Returns the group.
    static VqGraphicsStrokesGroup *addPressureStroke(VqGraphicsScene &page, int pieces, const QColor &color,
                                                     const QPointF &origin);
    /// A stroke without pressure: one line polygon of widthPt per pair of
    /// consecutive points (three pieces or more make it pressure-free).
    static VqGraphicsStrokesGroup *addLineStroke(VqGraphicsScene &page, const QList<QPointF> &points, qreal widthPt,
                                                 const QColor &color);
    /// A polygon made from line, belonging to no stroke, in a strokes group of its own.
    static VqGraphicsStrokesGroup *addLine(VqGraphicsScene &page, const QLineF &line, qreal widthPt,
                                           const QColor &color);
    /// A raster image of size filled with fill, its PNG file written as
    /// "images/{uuid}.png", placed by transform.
    static VqGraphicsPixmapItem *addImage(VqGraphicsScene &page, const QSize &size, const QColor &fill,
                                          const QTransform &transform);
    /// A small SVG image, its file written as "images/{uuid}.svg", placed by transform.
    static VqGraphicsSvgItem *addSvg(VqGraphicsScene &page, const QTransform &transform);
    /// Page pageNumber of the PDF registered under pdfUuid, read from a file
    /// "<pdfUuid>.pdf" made outside the document folder (the page writer puts
    /// its copy into "objects"), placed by transform.
    static VqGraphicsPDFItem *addPdfPage(VqGraphicsScene &page, const QUuid &pdfUuid, int pageNumber,
                                         const QTransform &transform);
    /// Makes PDFRenderer::rendererForUuid() create VqPdfRendererDouble
    /// renderers of two A4 pages.
    static void installPdfRendererDouble();
    /// A group container of items, put on the page with addGroup().
    static VqGraphicsGroupContainerItem *group(VqGraphicsScene &page, const QList<QGraphicsItem *> &items);
};
