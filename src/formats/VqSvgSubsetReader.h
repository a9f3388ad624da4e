#pragma once
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgItemReader.h"
#include "formats/VqSvgStrokeReader.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

class QGraphicsItem;
class VqDocumentProxy;
class VqGraphicsPolygonItem;
class VqGraphicsScene;
class VqGraphicsStroke;
class VqGraphicsStrokesGroup;

/// Turns the bytes of one page file into a page, one XML token per step, so
/// that a page is read whole (loadScene()) or spread over timer ticks
/// (VqSvgReaderContext). Handles the root element, the "g" strokes groups and
/// the assembly of stroke polygons into strokes groups and strokes, hands every
/// other element to its element reader and places the items it gets back.
/// Element names are matched by local name in any namespace. GUI thread.
///
/// Bad input never stops the reading: unreadable values are warned about and
/// left out, unknown elements are skipped silently, a parse error ends the
/// reading with the page as read so far and the warning "error parsing file "
/// followed by the error. Text, audio, video, widget and drawing-tool elements
/// are not read by this version: each is skipped whole with the warning
/// "unsupported element skipped: " followed by its local name ("foreignObject"
/// for text and widget foreign objects). The reader relies on QXmlStreamReader
/// for XML safety: no external entity is ever resolved, entity expansion stays
/// within Qt's default limit (never raised), and nesting costs no recursion
/// here (the groups section is bounded by VqSvgGroupsReader::maxGroupDepth).
class VqSvgSubsetReader final
{
public:
    /// The stream over pageBytes (taken as they are: NUL removal is the
    /// adaptor's); the document's folder resolves file references. screenDpi
    /// is the control screen's logical DPI (VqPageFileSettings::controlScreenDpi).
    VqSvgSubsetReader(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes, double screenDpi);
    /// Deletes the strokes groups that never reached the page (a reading
    /// abandoned before finishScene(), or "g" elements whose uuid repeated an
    /// earlier one); releases its share of the page.
    ~VqSvgSubsetReader();
    Q_DISABLE_COPY_MOVE(VqSvgSubsetReader)

    /// beginReading(), processNextToken() until the stream's end, then
    /// finishScene(); logs the milliseconds spent at debug level.
    std::shared_ptr<VqGraphicsScene> loadScene();
    /// Debug "loadScene() : starting reading..."; no page yet; not modified on
    /// load; file version 40100.
    void beginReading();
    /// The stream is at its end (document end or error).
    bool isFinished() const;
    /// One step. A start tag before the root "svg" has made the page is
    /// skipped. Root: makes the page (VqGraphicsScene::create(document, false),
    /// not modified) and reads, in this order, "uuid", "viewBox", "pageDpi",
    /// "dark-background", "crossed-background", "grid-size",
    /// "intermediate-lines" (crossed pages), "ruled-background",
    /// "intermediate-lines" (ruled pages that are not crossed), then
    /// setBackground(), then "nominal-size". A "viewBox" or "nominal-size" with
    /// too few pieces, a non-numeric or a non-positive size, and a "pageDpi"
    /// that is not a positive integer, are ignored with the warning
    /// "cannot make sense of '<attribute>' value " followed by the value; a
    /// document without page resolution then gets screenDpi.
    /// "g": a strokes group with the common attributes, its z value and page
    /// colours as defaults for the stroke elements inside, entered in the table
    /// under its uuid unless one is there already. Stroke elements join the
    /// group their "parent" names, else the enclosing "g"'s, else a new one;
    /// they share the current stroke until the next "</g>". Images and PDF pages
    /// are read by VqSvgItemReader and placed: an image's source URL set to the
    /// local-file URL of its href as written; movable, selectable, added,
    /// background object when "background" is exactly "true", shown; a PDF page
    /// scaled by document DPI / screenDpi, or as a background to the
    /// nominal page size (its scale kept when its bounding rectangle is empty).
    /// "groups": VqSvgGroupsReader.
    void processNextToken();
    /// Once the stream has ended: warns about a parse error, adds every strokes
    /// group of the table to the page, sets the page's modified flag to
    /// whether reading changed an item, enables its undo recording
    /// (VqGraphicsScene::enableUndoRedoStack) and returns it; a second call
    /// returns it without adding anything again. Before the end: the page as
    /// built so far, not completed. Null when no root "svg" was met.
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
    /// Source URL: the local-file URL of href; then placeItem(). Nothing for a null item.
    template <typename ImageItem>
    void placeImage(std::unique_ptr<ImageItem> item, const QString &href, bool asBackground);
    void readForeignObject();
    void readPdf();
    void skipUnsupportedElement();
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

    QXmlStreamReader m_xml;
    std::shared_ptr<VqDocumentProxy> m_document;
    double m_screenDpi;
    QString m_documentFolder;
    VqSvgAttributeSource m_attributes;     // over m_xml; holds the file version
    VqSvgItemReader m_itemReader;
    VqSvgStrokeReader m_strokeReader;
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
