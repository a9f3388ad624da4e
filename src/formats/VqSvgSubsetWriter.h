#pragma once
#include "formats/VqPageFileSettings.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QDomDocument;
class QDomNode;
class QGraphicsItem;
class QXmlStreamWriter;
class VqDocumentProxy;
class VqGraphicsPolygonItem;
class VqGraphicsScene;
class VqGraphicsStroke;
class VqSvgItemWriter;
class VqSvgStrokeWriter;

/// Writes one page into its page file "page%1.svg": the whole SVG document is
/// built in memory (declaration; default SVG namespace, "xlink", "vq" for
/// VqSettings::documentNamespaceUri, "xhtml"; the root "svg" with the page's
/// settings and the background "rect"; the items in increasing stored z
/// order, the pieces of each stroke inside one "g"; the "groups" section
/// last), then replaces the file atomically. One writer per write.
///
/// Reads only the page, the document's folder and the settings it was given,
/// so it may run on the repository's writer thread over a deep copy of the
/// page; it changes neither the page nor the document. Visible items only;
/// text, audio, video, widget and drawing-tool items are not written by this
/// version; strokes groups reach the file through their polygons; controls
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

    /// The page file's bytes (UTF-8, indented by four blanks). As a side
    /// effect the PDF files of PDF items are written into "objects" when
    /// missing. nullopt with *errorMessage when one cannot be written.
    ///
    /// Root attributes in order: "version" "1.1"; vq "version"
    /// (VqSettings::currentFileVersion); vq "uuid"; "viewBox" (the page's
    /// normalizedSceneRect() without ratio, rounded, widened by
    /// settings.viewBoxMargin on every side: an empty 800 x 600 page gives
    /// "-450 -350 900 700"); vq "nominal-size" "WxH" when valid; vq
    /// "dark-background", "crossed-background", "ruled-background" ("true" or
    /// "false"); vq "grid-size"; vq "intermediate-lines" ("1"/"0", crossed or
    /// ruled pages only); "pageDpi" (settings.pageDpi). The "rect" child: "fill"
    /// "black" or "white", "x" "y" "width" "height" of the view rectangle.
    std::optional<QByteArray> pageSvg(QString *errorMessage = nullptr);
    /// pageSvg() written over the page file through VqDocumentFileWriter. True
    /// when the file was replaced; false with *errorMessage (the old file
    /// whole), a failed file write also logging the critical message "cannot
    /// open <path> for writing. Error : <reason>".
    bool persistScene(QString *errorMessage = nullptr);

    /// By VqSvgItemWriter::storedZValue() (0 for an item without either).
    static bool storedZValueLessThan(const QGraphicsItem *first, const QGraphicsItem *second);

private:
    void writeSvgElement();
    /// Walks the items in stored z order: visible polygons into strokes ("g"
    /// per stroke, with the group's z value, page colours, uuid, locked,
    /// hidden-on-display, layer and non-identity scene transform when the
    /// first piece has both page colours and a group), other kinds to their
    /// element writers, group containers into the groups collector.
    bool writeItems(QDomDocument &groups, QString *errorMessage);
    void writeStrokePolygon(const VqGraphicsPolygonItem *polygon);
    /// Starts the "g" of polygon's stroke, with its strokes group's attributes when it can.
    void openStrokeGroup(const VqGraphicsPolygonItem *polygon);
    void closeStrokeGroup();
    /// The entry of one group container (and of nested ones, as entries of
    /// their own) under parent: "id" (braced uuid), vq "locked",
    /// "hidden-on-display", "layer", "z-value" (stored), one "element" per
    /// member with a uuid. A group with a null uuid gets no entry.
    void appendGroupEntry(const QGraphicsItem *group, QDomNode &parent, QDomDocument &document);
    void writeGroupsSection(const QDomDocument &groups);

    std::shared_ptr<VqDocumentProxy> m_document;
    std::shared_ptr<VqGraphicsScene> m_scene;
    int m_pageIndex;
    VqPageFileSettings m_settings;
    QString m_documentFolder;
    std::unique_ptr<QXmlStreamWriter> m_xml;          // over the buffer of one pageSvg()
    std::unique_ptr<VqSvgItemWriter> m_itemWriter;    // over m_xml
    std::unique_ptr<VqSvgStrokeWriter> m_strokeWriter;
    const VqGraphicsStroke *m_openStroke = nullptr;   // whose "g" is open; null when none is
    bool m_groupHoldsAttributes = false;              // the open "g" carries z value and colours
    QSet<const QGraphicsItem *> m_writtenPolygons;    // written with their whole stroke, before their turn
};
