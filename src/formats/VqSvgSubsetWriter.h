#pragma once
#include "formats/VqPageFileSettings.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>

class QDomDocument;
class QDomNode;
class QGraphicsItem;
class QRectF;
class QUuid;
class QXmlStreamWriter;
class VqDocumentProxy;
class VqGraphicsAxes;
class VqGraphicsCache;
class VqGraphicsCompass;
class VqGraphicsCurtainItem;
class VqGraphicsProtractor;
class VqGraphicsPolygonItem;
class VqGraphicsRuler;
class VqGraphicsScene;
class VqGraphicsStroke;
class VqGraphicsTriangle;
class VqSvgItemWriter;
class VqSvgMediaElementWriter;
class VqSvgWidgetElementWriter;
class VqSvgStrokeWriter;

/// Writes one page into its page file "page%1.svg": the whole SVG document is
/// built in memory (the root "svg" with the page's settings and background,
/// the items in increasing stored z order with each stroke inside one "g",
/// the "groups" section last), then replaces the file atomically. One writer
/// per write.
///
/// Reads only the page, the document's folder and the settings it was given,
/// and item data only through VqGraphicsItem::itemData(), so it may run on
/// the repository's writer thread over a deep copy of the page with that
/// copy's VqItemDataSnapshot installed; it changes neither the page nor the
/// document. Visible items only;
/// strokes groups reach the file through their polygons; controls
/// and other auxiliary items never do.
class VqSvgSubsetWriter final
{
public:
    /// scene and document must not be null; settings taken on the GUI thread
    /// (VqPageFileSettings::forDocument).
    VqSvgSubsetWriter(std::shared_ptr<VqDocumentProxy> document, std::shared_ptr<VqGraphicsScene> scene,
                      int pageIndex, const VqPageFileSettings &settings);
    ~VqSvgSubsetWriter();
    Q_DISABLE_COPY_MOVE(VqSvgSubsetWriter)

    /// The page file's bytes (UTF-8). Its view box is the page's content
    /// rectangle widened by settings.viewBoxMargin on every side. Writes the
    /// PDF files of PDF items into "objects" when missing; a PDF item whose
    /// file cannot be written is left out, and *failureReport gets why the
    /// first time (VqSvgItemWriter::writePdfElement).
    QByteArray pageSvg(QString *failureReport = nullptr);
    /// Replaces the page file with pageSvg(). False with *errorMessage when it
    /// could not be; the old file then stays whole. True with *errorMessage
    /// set when the page was written but pageSvg() has a failure to report.
    bool persistScene(QString *errorMessage = nullptr);

    /// The union of the stroke's polygons (item coordinates) as one "polygon"
    /// element on xml, with the attributes, uuid and parent of its first piece;
    /// nothing for a stroke without polygons. Page files keep the pieces
    /// instead. Reads only the stroke, so any thread.
    static void writeStrokeAsOnePolygon(QXmlStreamWriter &xml, const VqGraphicsStroke *stroke,
                                        bool groupHoldsAttributes);

private:
    void writeSvgElement();
    /// Writes the items in stored z order, each stroke whole inside one "g";
    /// group containers go to the groups collector instead.
    void writeItems(QDomDocument &groups, QString *failureReport);
    void writeStrokePolygon(const VqGraphicsPolygonItem *polygon);
    /// Starts the "g" of polygon's stroke, with its strokes group's attributes when it can.
    void openStrokeGroup(const VqGraphicsPolygonItem *polygon);
    void closeStrokeGroup();
    /// The entry of one group container under parent, nested containers as
    /// entries of their own; a group without uuid gets none.
    void appendGroupEntry(const QGraphicsItem *group, QDomNode &parent, QDomDocument &document);
    void writeGroupsSection(const QDomDocument &groups);
    void writeProtractorElement(const VqGraphicsProtractor *protractor);
    void writeAxesElement(const VqGraphicsAxes *axes);
    /// A "ruler" element: its own rectangle, scene transform, stored z value and uuid.
    void writeRulerElement(const VqGraphicsRuler *ruler);
    void writeCompassElement(const VqGraphicsCompass *compass);
    void writeTriangleElement(const VqGraphicsTriangle *triangle);
    /// A "curtain" element: the mask's own rectangle (centre and size), which
    /// has no pen to leave out, and its scene transform.
    void writeCurtainElement(const VqGraphicsCurtainItem *curtain);
    /// A "cache" element: the spotlight's rectangle, colour, hole shape and size.
    void writeCacheElement(const VqGraphicsCache *cache);
    /// "x", "y", "width" and "height" of a tool's own rectangle, written
    /// unshrunk, so that saving again never changes its size.
    void writeToolRect(const QRectF &rect);
    /// A tool's scene transform.
    void writeToolTransform(const QGraphicsItem *tool);
    void writeToolGeometry(const QRectF &rect, const QGraphicsItem *tool);
    /// The "z-value" (stored z value) and "uuid" every tool element ends with.
    void writeToolIdentity(const QGraphicsItem *tool, const QUuid &uuid);

    std::shared_ptr<VqDocumentProxy> m_document;
    std::shared_ptr<VqGraphicsScene> m_scene;
    int m_pageIndex;
    VqPageFileSettings m_settings;
    QString m_documentFolder;
    std::unique_ptr<QXmlStreamWriter> m_xml;          // over the buffer of one pageSvg()
    std::unique_ptr<VqSvgItemWriter> m_itemWriter;    // over m_xml
    std::unique_ptr<VqSvgStrokeWriter> m_strokeWriter;
    std::unique_ptr<VqSvgMediaElementWriter> m_mediaWriter;
    std::unique_ptr<VqSvgWidgetElementWriter> m_widgetWriter;
    const VqGraphicsStroke *m_openStroke = nullptr;   // whose "g" is open; null when none is
    bool m_groupHoldsAttributes = false;              // the open "g" carries z value and colours
    QSet<const QGraphicsItem *> m_writtenPolygons;    // written with their whole stroke, before their turn
};
