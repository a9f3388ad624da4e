#pragma once
#include <QString>
#include <QtGlobal>

class QGraphicsItem;
class QXmlStreamWriter;
class VqGraphicsPDFItem;
class VqGraphicsPixmapItem;
class VqGraphicsScene;
class VqGraphicsSvgItem;

/// Writes what every item element of a page file carries (the common item
/// attributes) and the raster image, SVG image and PDF page elements into the
/// page writer's stream, which stands inside the root element. Reads only the
/// items it is given, the page (background object) and the document folder;
/// may run on the repository's writer thread over a deep copy of the page.
/// The program's own attributes go into VqSettings::documentNamespaceUri.
class VqSvgItemWriter final
{
public:
    /// "http://www.adobe.com/pdf/1.3/": "requiredExtensions" of PDF elements, never read.
    static const QString pdfRequiredExtensionsUri;

    /// All not owned, outliving this. documentFolder: the document's persistence path.
    VqSvgItemWriter(QXmlStreamWriter &xml, const VqGraphicsScene &page, const QString &documentFolder);

    /// The z value a page file stores for item: its stored z value
    /// (VqItemDataKey::StoredZValue), else its z value. Never the temporary z
    /// value of a selected item, which would otherwise stay on top after reload.
    static qreal storedZValue(const QGraphicsItem *item);

    /// Onto the element just started: "x" "0", "y" "0", "width" and "height"
    /// of the bounding rectangle (short form; a shape item with a visible pen
    /// loses its pen width), "transform" (the scene transform as matrix text; a
    /// PDF page's without its scale property, which reading sets from the DPI),
    /// "z-value" (storedZValue(), six decimals), "background", "uuid" (a VqItem,
    /// without braces), "source" (a VqItem with a source URL: its decoded path),
    /// "layer", "locked" (only when locked), "hidden-on-display", "editable"
    /// (only when item data Editable is set). Opens and closes no element.
    void writeItemAttributes(const QGraphicsItem *item);

    /// "image" with XLink "href" "images/" + the last (case-insensitive name
    /// order) file of the images folder named "{uuid}.*", then the common
    /// attributes. No such file: nothing is written, no message.
    void writeImageElement(const VqGraphicsPixmapItem *item);
    /// "image" with href "images/{uuid}.svg" (not looked up), then the common attributes.
    void writeSvgImageElement(const VqGraphicsSvgItem *item);
    /// "foreignObject" with "requiredExtensions", href
    /// "objects/{file uuid}.pdf#page=N" and the common attributes. The PDF file
    /// is written (from GraphicsPDFItem::fileData, atomically, the "objects"
    /// folder created) only when it does not exist yet. False with
    /// *errorMessage, and nothing written to the stream, when the item has no
    /// file (null fileUuid) or its PDF file cannot be written: the page must not
    /// be saved without its PDF.
    bool writePdfElement(const VqGraphicsPDFItem *item, QString *errorMessage);

private:
    /// One element name with XLink "href" and the common attributes of item.
    void writeReferringElement(const QString &name, const QString &href, const QGraphicsItem *item);

    QXmlStreamWriter &m_xml;
    const VqGraphicsScene &m_page;
    QString m_documentFolder;
};
