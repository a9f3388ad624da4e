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
/// items it is given (their item data through VqGraphicsItem::itemData()),
/// the page (background object) and the document folder; may run on the
/// repository's writer thread over a deep copy of the page.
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

    /// Writes the common item attributes onto the element just started: size,
    /// scene transform, stored z value, background flag, uuid, source, layer
    /// kind and the flags that are set. Opens and closes no element.
    void writeItemAttributes(const QGraphicsItem *item);

    /// An "image" element referring to the item's file in the "images" folder;
    /// nothing, silently, when the item has no file there.
    void writeImageElement(const VqGraphicsPixmapItem *item);
    /// An "image" element referring to "images/{uuid}.svg", which is not looked up.
    void writeSvgImageElement(const VqGraphicsSvgItem *item);
    /// A "foreignObject" element referring to the page of the item's PDF file
    /// in the "objects" folder, writing that file first when it is missing.
    /// Nothing, when the item has no file or its file cannot be written: the
    /// rest of the page is saved all the same. *failureReport (when given) then
    /// gets the reason the first time this file fails in this run only, since
    /// every later save of the page meets the same failure again.
    void writePdfElement(const VqGraphicsPDFItem *item, QString *failureReport);

private:
    /// One element name with XLink "href" and the common attributes of item.
    void writeReferringElement(const QString &name, const QString &href, const QGraphicsItem *item);

    QXmlStreamWriter &m_xml;
    const VqGraphicsScene &m_page;
    QString m_documentFolder;
};
