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
class VqPagePictures;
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
    /// attributes: the page reader's (not owned, outlives this). documentFolder:
    /// the folder file references resolve in. pictures (not owned, outlives
    /// this): where the page's raster pictures come from.
    VqSvgItemReader(const VqSvgAttributeSource &attributes, const QString &documentFolder, VqPagePictures &pictures);

    /// Applies the common item attributes present on the element (transform,
    /// position by file version, size, z value, uuid, source, flags, layer
    /// kind); absent ones leave the item as it is, except a missing uuid, which
    /// gets a new one. A transform that cannot be inverted is ignored with a
    /// warning. "background" is the page reader's. item must not be null.
    void applyItemAttributes(QGraphicsItem *item) const;
    /// The element's z value, clamped to the content's lowest (-999999);
    /// nullopt when absent or no number.
    std::optional<qreal> readItemZValue() const;

    /// A pixmap item of the picture the "image" element refers to in the
    /// document's "images" folder, as the page's pictures hand it out (shared,
    /// reduced past the page's budget); an unreadable picture gives an empty
    /// one. Null, with a warning, when the reference leads outside that folder.
    std::unique_ptr<VqGraphicsPixmapItem> readImageElement() const;
    /// As readImageElement(), for an "image" of an SVG file.
    std::unique_ptr<VqGraphicsSvgItem> readSvgImageElement() const;
    /// A PDF page item for a "foreignObject" referring to
    /// "objects/{uuid}.pdf#page=N", sharing the renderer already made for that
    /// file (a new one renders at screenDpi). Null, with a warning, for any
    /// other reference.
    std::unique_ptr<VqGraphicsPDFItem> readPdfElement(double screenDpi) const;

private:
    /// Returns the transform applied; identity when none was.
    QTransform applyTransform(QGraphicsItem *item) const;
    /// Not clamped, for the items below the content's band.
    std::optional<qreal> zValueAsWritten() const;
    /// transformRead: the transform just applied (identity for none), which
    /// scaled the positions of some older files.
    void applyPosition(QGraphicsItem *item, const QTransform &transformRead) const;
    /// Leaves dataKey alone when the attribute is absent or empty.
    void applyTruth(QGraphicsItem *item, int dataKey, QLatin1String name) const;
    QStringView href() const;
    static void warnInvalidPdfHref(const QString &pdfHref);

    const VqSvgAttributeSource &m_attributes;
    QString m_documentFolder;
    VqPagePictures &m_pictures;
};
