#pragma once
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <optional>

class QGraphicsItem;
class QTransform;
class VqGraphicsPDFItem;
class VqGraphicsPixmapItem;
class VqGraphicsSvgItem;
class VqSvgAttributeSource;

/// Reads what every item element of a page file carries (the common item
/// attributes, the z value) and the raster image, SVG image and PDF page
/// elements, from the page reader's current start element; never moves the
/// stream. Returned items are new, unparented, in no scene, and the caller's;
/// placing them on the page is the page reader's.
///
/// Numbers are read with VqPageFileNumbers (single precision, no NaN). File
/// references resolve only inside the document folder (VqDocumentPathResolver).
class VqSvgItemReader final
{
public:
    /// attributes: the page reader's (not owned, outlives this).
    /// documentFolder: the document's persistence path.
    VqSvgItemReader(const VqSvgAttributeSource &attributes, const QString &documentFolder);

    /// Applies the common item attributes, in this order: "transform" (matrix
    /// text, replaces the item's transform; absent or empty: untouched; not
    /// invertible: the warning "cannot make sense of 'transform' value " with
    /// the text, untouched);
    /// "x"/"y" (version 40202 or later: position (0, 0) whatever they say;
    /// 40201: (x * m11, y * m22) of the transform just read when both are
    /// given; older: (x, y) when both are given); "width"/"height" (resize() of a
    /// VqResizableGraphicsItem when both are given); "z-value" (readItemZValue;
    /// when found, VqGraphicsItem::assignZValue); "uuid" (a VqItem: setUuid of
    /// the text with or without braces; absent or empty: a new random uuid; no
    /// uuid text: the null uuid); "source" (a VqItem: setSourceUrl, tolerant
    /// mode; absent or empty: untouched); "locked", "hidden-on-display",
    /// "editable" (item data, VqPageFileNumbers::isTrue; absent or empty:
    /// untouched); "layer" (item data LayerKind when a decimal integer).
    /// "background" is not read here. An item of the page background's z-layer
    /// (a PDF page) keeps a z value below -999999: that band lies below it.
    /// item must not be null.
    void applyItemAttributes(QGraphicsItem *item) const;
    /// "z-value" in the attribute namespace: nullopt when absent, empty or no
    /// number; values below -999999 read as -999999.
    std::optional<qreal> readItemZValue() const;

    /// An "image" whose XLink "href" does not end in ".svg": a pixmap item of
    /// the picture at the resolved "images/<name>" (format guessed, stored
    /// orientation applied; an unreadable or missing file gives an empty
    /// picture, no message), with the common attributes applied. Null, with the
    /// resolver's warning, when the href leads outside the document's images.
    std::unique_ptr<VqGraphicsPixmapItem> readImageElement() const;
    /// An "image" whose href ends in ".svg" (case-sensitive): an SVG item over
    /// the resolved file (a missing file gives an item without drawing), with
    /// the common attributes. Null, with the resolver's warning, when refused.
    std::unique_ptr<VqGraphicsSvgItem> readSvgImageElement() const;
    /// A "foreignObject" whose href contains ".pdf": href "objects/<uuid>.pdf#page=N".
    /// Splits at "#page="; not exactly two pieces, or a file base name that is
    /// no uuid: the warning "invalid pdf href value" followed by the href, null.
    /// A file name the resolver refuses: its warning, null. Page N a decimal
    /// integer (0 when not). Otherwise a PDF item over
    /// PDFRenderer::rendererForUuid(uuid, resolved path, false, screenDpi) (the
    /// renderer already registered for the uuid, else one over the file's
    /// bytes) with the common attributes.
    std::unique_ptr<VqGraphicsPDFItem> readPdfElement(double screenDpi) const;

private:
    /// "transform", when given and invertible, replaces the item's transform
    /// (a singular one is warned about); returns what was read, else identity.
    QTransform applyTransform(QGraphicsItem *item) const;
    /// "z-value" as written: nullopt when absent, empty or no number.
    std::optional<qreal> zValueAsWritten() const;
    /// "x"/"y" by the file version; transformRead is the "transform" just read
    /// (identity when there was none).
    void applyPosition(QGraphicsItem *item, const QTransform &transformRead) const;
    /// Item data dataKey := the truth of the own attribute name, unless it is absent or empty.
    void applyTruth(QGraphicsItem *item, int dataKey, QLatin1String name) const;
    QStringView href() const;
    static void warnInvalidPdfHref(const QString &pdfHref);

    const VqSvgAttributeSource &m_attributes;
    QString m_documentFolder;
};
