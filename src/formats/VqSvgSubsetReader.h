#pragma once
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgItemReader.h"
#include "formats/VqSvgMediaElementReader.h"
#include "formats/VqSvgWidgetElementReader.h"
#include "formats/VqSvgStrokeReader.h"

#include "scene/VqPagePictures.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <memory>
#include <optional>

class QGraphicsItem;
class VqDocumentProxy;
class VqGraphicsCache;
class VqGraphicsCompass;
class VqGraphicsCurtainItem;
class VqGraphicsPolygonItem;
class VqGraphicsScene;
class VqGraphicsStroke;
class VqGraphicsAxes;
class VqGraphicsProtractor;
class VqGraphicsRuler;
class VqGraphicsStrokesGroup;
class VqGraphicsTriangle;

/// Turns the bytes of one page file into a page, one XML token per step, so
/// that a page is read whole (loadScene()) or spread over timer ticks
/// (VqSvgReaderContext). Handles the root element, the "g" strokes groups and
/// the assembly of stroke polygons into strokes groups and strokes, hands every
/// other element to its element reader and places the items it gets back.
/// Element names are matched by local name in any namespace. GUI thread.
///
/// Bad input never stops the reading: unreadable values are warned about and
/// left out, unknown elements are skipped silently, and a parse error ends the
/// reading, with a warning, with the page as read so far. A spotlight read
/// tells the board controller, when there is one, that the page has it. Page
/// files come from outside, so a file whose document type has an internal
/// subset is refused as one that breaks off before its root
/// (VqXmlDocumentTypeGuard), no external entity is ever resolved, and nesting
/// costs no recursion here (the groups section is bounded by
/// VqSvgGroupsReader::maxGroupDepth).
class VqSvgSubsetReader final
{
public:
    /// The stream over pageBytes (taken as they are: NUL removal is the
    /// adaptor's); the document's folder resolves file references. screenDpi
    /// is the control screen's logical DPI (VqPageFileSettings::controlScreenDpi).
    VqSvgSubsetReader(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes, double screenDpi);
    /// Deletes the strokes groups that never reached the page; releases its
    /// share of the page.
    ~VqSvgSubsetReader();
    Q_DISABLE_COPY_MOVE(VqSvgSubsetReader)

    /// Whether xml, a new stream over pageBytes, may read them: when the
    /// document type guard refuses them (VqXmlDocumentTypeGuard), xml fails as
    /// on a page that breaks off before its root. Every reading of a page
    /// file's elements starts so.
    static bool admitPage(QXmlStreamReader &xml, const QByteArray &pageBytes);

    /// The whole reading in one call: beginReading(), processNextToken() until
    /// the stream's end, then finishScene().
    std::shared_ptr<VqGraphicsScene> loadScene();
    /// Starts a reading: no page yet, the oldest file version assumed; the
    /// page's raster pictures start decoding on worker threads.
    void beginReading();
    /// The stream is at its end (document end or error).
    bool isFinished() const;
    /// Reads and handles one XML token. The root "svg" makes the page from the
    /// page's settings; unreadable settings are ignored with a warning, and a
    /// document without page resolution gets screenDpi. Stroke elements join
    /// the strokes group their "parent" names, else the enclosing "g"'s, else a
    /// new one. Images and PDF pages are placed on the page, PDF pages scaled
    /// from the document's resolution to screenDpi. Start tags before the root
    /// are skipped.
    void processNextToken();
    /// Once the stream has ended: the completed page, its strokes groups added
    /// and its undo recording on, modified only when reading changed an item
    /// (pictures shown at a reduced resolution are told to the user);
    /// later calls return it as it is. Before the end: the page as built so
    /// far, not completed. Null when no root "svg" was met.
    std::shared_ptr<VqGraphicsScene> finishScene();

private:
    void readStartElement();
    void readRoot();
    void readViewBox();
    void readPageDpi();
    void readNominalSize();
    void readStrokesGroup();
    void endStrokesGroup();
    void readStrokePolygon(bool isLine);
    void readStrokePolyline();
    void readImage();
    /// Asks the page's pictures ahead for the raster image files the page names.
    void prefetchPictures();
    /// Source URL: the local-file URL of href; then placeItem(). Nothing for a null item.
    template <typename ImageItem>
    void placeImage(std::unique_ptr<ImageItem> item, const QString &href, bool asBackground);
    void readForeignObject();
    void readPdf();
    /// A new visible ruler on the Tool layer, with the element's rectangle when
    /// it has all four sides; it enters the page's tools.
    VqGraphicsRuler *readRulerElement();
    /// "x", "y", "width" and "height" of the element; nullopt when one is absent or empty.
    std::optional<QRectF> readToolRect() const;
    /// A text element, from a "foreignObject" or an older "text" element.
    void readText(bool fromForeignObject);
    /// A new visible protractor from the element; it enters the page's tools.
    VqGraphicsProtractor *readProtractorElement();
    /// New visible axes from the element; they are page content.
    VqGraphicsAxes *readAxesElement();
    /// Adds a tool item read from the file to the page (once), which takes it; returns it.
    QGraphicsItem *addedToPage(QGraphicsItem *tool);
    /// The value of an attribute in no namespace or the own one; nullopt when absent or empty.
    std::optional<qreal> presentReal(VqSvgAttributeSource::Space space, QLatin1String name) const;
    /// A new visible compass from the element, with its rectangle when it has all four sides.
    VqGraphicsCompass *readCompassElement() const;
    /// A new visible set square with the element's "orientation" and, when it
    /// has all four sides, its rectangle.
    VqGraphicsTriangle *readTriangleElement() const;
    /// A new visible mask from a "curtain" element: its rectangle is centred on
    /// "x" and "y" with "width" and "height" (0 for each one absent).
    VqGraphicsCurtainItem *readCurtainElement() const;
    /// The page's spotlight (made on first use) with a "cache" element's colour,
    /// hole size and shape (0 for each one absent), visible. A colour component
    /// outside 0 to 255 leaves the colour as it was.
    VqGraphicsCache *readCacheElement();
    /// Enters the element's spotlight into the page's tools, then tells the board the page has a spotlight.
    void placeCache();
    /// The strokes group of key (new when the table has none), with polygon
    /// joined to it and to the current stroke.
    void assemble(std::unique_ptr<VqGraphicsPolygonItem> polygon, const QString &key);
    QString strokeParentKey() const;
    VqSvgStrokeReader::Defaults strokeDefaults() const;
    /// Movable, selectable, added to the page, background object when asked, shown.
    void placeItem(QGraphicsItem *item, bool asBackground);
    void enterStrokesGroup(const QString &key, VqGraphicsStrokesGroup *group);
    /// Deletes the current strokes group when the table holds another under its
    /// uuid; no current strokes group afterwards.
    void discardRepeatedStrokesGroup();

    QByteArray m_pageBytes;
    QXmlStreamReader m_xml;
    std::shared_ptr<VqDocumentProxy> m_document;
    double m_screenDpi;
    QString m_documentFolder;
    VqSvgAttributeSource m_attributes;     // over m_xml; holds the file version
    VqPagePictures m_pictures;             // of the page being read, a new one
    VqSvgItemReader m_itemReader;
    VqSvgStrokeReader m_strokeReader;
    VqSvgMediaElementReader m_mediaReader;
    VqSvgWidgetElementReader m_widgetReader;
    QColor m_defaultFillOnDark;            // from the open "g"; invalid outside one
    QColor m_defaultFillOnLight;
    qreal m_groupZValue = 0;               // of the last "g" that gave one; kept after its end
    bool m_sceneModifiedOnLoad = false;
    std::shared_ptr<VqGraphicsScene> m_scene;
    // Strokes groups by uuid text without braces, and in the order they were
    // made (the page gets them in file order); owned here until finishScene().
    QHash<QString, VqGraphicsStrokesGroup *> m_strokesGroups;
    QList<VqGraphicsStrokesGroup *> m_strokesGroupOrder;
    VqGraphicsStrokesGroup *m_currentStrokesGroup = nullptr; // of the open "g"; may be a repeated one not in the table
    VqGraphicsStroke *m_currentStroke = nullptr;             // owned by its polygons
    bool m_finished = false;
};
