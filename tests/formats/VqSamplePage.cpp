/*
 * Builds sample pages through the scene classes, so that tests have known content to write, read
 * and compare. Strokes and lines share one path: polygons are coloured and put on the page by
 * placeAsDrawn(), then moved into a strokes group by groupAsFinished(). Images, SVG and PDF pages
 * go through placed() instead, and image and SVG bytes are also stored under the item's uuid.
 * createFull() runs the builders, then groups two of the results. installPdfRendererDouble() has
 * to come before addPdfPage(), because the PDF files written here hold one line of text and no
 * pages.
 */
#include "formats/VqSamplePage.h"

#include "support/VqPdfRendererDouble.h"
#include "support/VqTestFiles.h"

#include "formats/VqPageFileSettings.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemFiles.h"

#include "formats/VqDocumentProxy.h"

#include "pdf/PDFRenderer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace {
const QSize pageSize(800, 600);
// The size in points that the renderer double reports for both of its pages.
const QSizeF a4Pt(595, 842);

// Mirrors the three colour channels and keeps alpha: (20, 200, 90, 128) becomes (235, 55, 165,
// 128). Applied twice it gives the first colour back.
QColor inverted(const QColor &color)
{
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
}

// As the pen leaves a polygon: coloured for the page's background, remembering
// both page colours, on the page first (which gives it its drawing z value).
void placeAsDrawn(VqGraphicsScene &page, VqGraphicsPolygonItem *polygon, const QColor &color)
{
    // The colour shown has to equal the page colour set below for the same background, or
    // switching the background and back would change the polygon.
    polygon->setColor(page.isDarkBackground() ? inverted(color) : color);
    polygon->setColorOnDarkBackground(inverted(color));
    polygon->setColorOnLightBackground(color);
    polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
    page.addItem(polygon);
}

// The finished stroke: its polygons leave the page for a new strokes group, which the page shows.
VqGraphicsStrokesGroup *groupAsFinished(VqGraphicsScene &page, const QList<VqGraphicsPolygonItem *> &polygons)
{
    auto *group = new VqGraphicsStrokesGroup;
    for (VqGraphicsPolygonItem *polygon : polygons) {
        // Each polygon leaves both the scene and the page's list of owned items before it joins
        // the group; otherwise page and group would both count it as theirs.
        page.removeItem(polygon);
        page.removeFromOwnedItems(polygon);
        polygon->setStrokesGroup(group);
        group->addToGroup(polygon);
    }
    group->setFlag(QGraphicsItem::ItemIsMovable, true);
    group->setFlag(QGraphicsItem::ItemIsSelectable, true);
    // Added only when filled, so the page receives the complete group.
    page.addItem(group);
    return group;
}

// Returns the item with its own type, so that a builder can create, place and return it in one
// statement.
template<typename Item>
Item *placed(VqGraphicsScene &page, Item *item, const QTransform &transform)
{
    item->setTransform(transform);
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    page.addItem(item);
    return item;
}

QByteArray pngOf(const QSize &size, const QColor &fill)
{
    // A format with alpha, so that a translucent fill survives. The pixels of a new QImage are
    // undefined until fill() sets them.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The file name comes from the item's uuid, which ties the two together. A failure ends the test
// program through qFatal(), so callers have no error to check.
void storeImage(VqGraphicsScene &page, const QUuid &uuid, const QString &extension, const QByteArray &data)
{
    QString error;
    if (!VqItemFiles::writeImageFile(page.documentFolder(), uuid, extension, data, &error))
        qFatal("sample image not written: %s", qPrintable(error));
}
} // namespace

std::shared_ptr<VqGraphicsScene> VqSamplePage::create(const std::shared_ptr<VqDocumentProxy> &document)
{
    std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(document, false);
    page->setNominalSize(pageSize);
    page->setBackground(false, VqPageBackground::Plain);
    // Comes after the setters, so that the page starts unmodified whatever they did to the flag.
    page->setModified(false);
    return page;
}

std::shared_ptr<VqGraphicsScene> VqSamplePage::createFull(const std::shared_ptr<VqDocumentProxy> &document)
{
    std::shared_ptr<VqGraphicsScene> page = create(document);
    // One uuid for both PDF pages, so they share one file and one renderer.
    const QUuid pdfUuid = QUuid::createUuid();
    // PDF pages share the page's bottom band, one z value for all: they get their own.
    VqGraphicsItem::assignZValue(addPdfPage(*page, pdfUuid, 1, QTransform::fromTranslate(-300, -280)), -1000003);
    // The shift is applied before the scaling, so the item's origin lands at (50, -140), not at
    // (100, -280).
    VqGraphicsItem::assignZValue(addPdfPage(*page, pdfUuid, 2, QTransform::fromScale(0.5, 0.5).translate(100, -280)),
                                 -1000002);
    VqGraphicsPixmapItem *image = addImage(*page, QSize(40, 30), Qt::darkCyan, QTransform::fromTranslate(-120.5, 40));
    // A pure rotation by about 36.87 degrees with no scaling, since 0.8² + 0.6² = 1, followed by a
    // shift to (150, 120).
    addSvg(*page, QTransform(0.8, 0.6, -0.6, 0.8, 150, 120));
    addPressureStroke(*page, 4, QColor(200, 30, 40), QPointF(-250.25, -100.5));
    addPressureStroke(*page, 3, QColor(20, 200, 90, 128), QPointF(50, -150));
    // Four points give three line polygons, just enough for the stroke to count as pressure-free.
    VqGraphicsStrokesGroup *withoutPressure =
        addLineStroke(*page, {{-200, 200}, {-150.5, 210}, {-100, 190.75}, {-50, 220}}, 3.5, QColor(10, 10, 160));
    addLine(*page, QLineF(100, 250, 300.5, 180), 6, QColor(250, 160, 0));
    group(*page, {image, withoutPressure});
    page->setModified(false);
    return page;
}

// Piece i starts 12.5 * i to the right and 3.25 * i down and is 14 long, so neighbours overlap by
// 1.5. With origin (0, 0), piece 0 has the corners (0, 0), (14, 3), (14, 5), (0, 2), and piece 1
// starts at (12.5, 3.25) with width 2.5.
VqGraphicsStrokesGroup *VqSamplePage::addPressureStroke(VqGraphicsScene &page, int pieces, const QColor &color,
                                                        const QPointF &origin)
{
    auto *stroke = new VqGraphicsStroke(nullptr); // owned by its polygons
    QList<VqGraphicsPolygonItem *> polygons;
    for (int i = 0; i < pieces; ++i) {
        // Each piece a little wider than the last, as under rising pressure.
        const QPointF start = origin + QPointF(12.5 * i, 3.25 * i);
        const qreal width = 2 + 0.5 * i;
        auto *polygon = new VqGraphicsPolygonItem(
            QPolygonF({start, start + QPointF(14, 3), start + QPointF(14, 3 + width), start + QPointF(0, width)}));
        placeAsDrawn(page, polygon, color);
        polygon->setStroke(stroke);
        polygons.append(polygon);
    }
    return groupAsFinished(page, polygons);
}

VqGraphicsStrokesGroup *VqSamplePage::addLineStroke(VqGraphicsScene &page, const QList<QPointF> &points,
                                                    qreal widthPt, const QColor &color)
{
    auto *stroke = new VqGraphicsStroke(nullptr); // owned by its polygons
    QList<VqGraphicsPolygonItem *> polygons;
    // Starts at the second point, so n points give n - 1 polygons and neighbours share an end
    // point.
    for (int i = 1; i < points.size(); ++i) {
        auto *polygon = new VqGraphicsPolygonItem(QLineF(points.at(i - 1), points.at(i)), widthPt);
        placeAsDrawn(page, polygon, color);
        polygon->setStroke(stroke);
        polygons.append(polygon);
    }
    return groupAsFinished(page, polygons);
}

VqGraphicsStrokesGroup *VqSamplePage::addLine(VqGraphicsScene &page, const QLineF &line, qreal widthPt,
                                              const QColor &color)
{
    // No setStroke() here: that is what sets a line apart from a one-piece stroke, though it still
    // gets a strokes group.
    auto *polygon = new VqGraphicsPolygonItem(line, widthPt);
    placeAsDrawn(page, polygon, color);
    return groupAsFinished(page, {polygon});
}

VqGraphicsPixmapItem *VqSamplePage::addImage(VqGraphicsScene &page, const QSize &size, const QColor &fill,
                                             const QTransform &transform)
{
    auto *item = new VqGraphicsPixmapItem;
    const QByteArray png = pngOf(size, fill);
    // Decoded from the PNG bytes that are also stored, so the item shows just what a reader will
    // find in the file.
    item->setPixmap(QPixmap::fromImage(QImage::fromData(png)));
    storeImage(page, item->uuid(), QStringLiteral("png"), png);
    return placed(page, item, transform);
}

VqGraphicsSvgItem *VqSamplePage::addSvg(VqGraphicsScene &page, const QTransform &transform)
{
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\">"
                         "<rect x=\"5\" y=\"5\" width=\"50\" height=\"30\" fill=\"#3366cc\"/></svg>");
    auto *item = new VqGraphicsSvgItem(svg);
    storeImage(page, item->uuid(), QStringLiteral("svg"), svg);
    return placed(page, item, transform);
}

VqGraphicsPDFItem *VqSamplePage::addPdfPage(VqGraphicsScene &page, const QUuid &pdfUuid, int pageNumber,
                                            const QTransform &transform)
{
    const QString path = QDir::temp().filePath(pdfUuid.toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    // The first page of a PDF writes the file and later pages with the same uuid find it there.
    if (!QFile::exists(path) && !VqTestFiles::writeFile(path, "%PDF-1.3 sample " + pdfUuid.toByteArray()))
        qFatal("sample PDF not written: %s", qPrintable(path));
    // At the DPI the page reader is handed, so that a page read back matches.
    PDFRenderer *renderer = PDFRenderer::rendererForUuid(pdfUuid, path, false, VqPageFileSettings::controlScreenDpi());
    return placed(page, new VqGraphicsPDFItem(renderer, pageNumber), transform);
}

void VqSamplePage::installPdfRendererDouble()
{
    // The factory ignores path and bytes, which is why a file without real PDF content will do. It
    // stays installed until setFactory() is called again.
    PDFRenderer::setFactory([](const QString &, const QByteArray &) {
        return new VqPdfRendererDouble({a4Pt, a4Pt});
    });
}

VqGraphicsGroupContainerItem *VqSamplePage::group(VqGraphicsScene &page, const QList<QGraphicsItem *> &items)
{
    auto *container = new VqGraphicsGroupContainerItem;
    // The container is filled first, so that addGroup() gets it with all its members.
    for (QGraphicsItem *item : items)
        container->addToGroup(item);
    page.addGroup(container);
    return container;
}
