/*
 * Turns the attributes of the current start element into a scene item and its state. The three
 * element readers follow one path: resolve the file reference, give up with null if that yields no
 * path, build the item, then hand it to applyItemAttributes(). That step reads the transform
 * before the position, because one file version scales the position by it. The attribute texts are
 * views into the stream, so the stream must stay on the start tag until a call returns.
 */
#include "formats/VqSvgItemReader.h"

#include "formats/VqDocumentPathResolver.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPagePictures.h"
#include "scene/VqPicture.h"
#include "scene/VqResizableGraphicsItem.h"

#include "pdf/PDFRenderer.h"

#include "foundation/VqLog.h"

#include <QFileInfo>
#include <QUrl>

namespace {
using Space = VqSvgAttributeSource::Space;

// Positions of files up to 4.2.1 were written separately from the transform.
constexpr int versionWithScaledPosition = 40201;
constexpr int versionWithPositionInTransform = 40202;
constexpr qreal lowestZValue = -999999.0;
const QLatin1String pdfPageMarker("#page=");

// Drops the success flag, so text that is no number counts as 0. It serves sizes and positions;
// the z value checks the flag instead.
qreal realOf(QStringView text)
{
    return VqPageFileNumbers::toReal(text);
}
} // namespace

VqSvgItemReader::VqSvgItemReader(const VqSvgAttributeSource &attributes, const QString &documentFolder,
                                 VqPagePictures &pictures)
    : m_attributes(attributes)
    , m_documentFolder(documentFolder)
    , m_pictures(pictures)
{
}

void VqSvgItemReader::applyItemAttributes(QGraphicsItem *item) const
{
    // The inner call runs first: the item gets its transform, and the matrix returned is what
    // applyPosition() may scale by.
    applyPosition(item, applyTransform(item));

    if (auto *resizable = dynamic_cast<VqResizableGraphicsItem *>(item)) {
        const std::optional<QStringView> width = m_attributes.find(Space::None, QLatin1String("width"));
        const std::optional<QStringView> height = m_attributes.find(Space::None, QLatin1String("height"));
        // Both are needed, as one alone cannot give a size; the item then keeps the one it has.
        if (width && height)
            resizable->resize(realOf(*width), realOf(*height));
    }

    // The lowest z value content may have lies above the page background band,
    // where PDF page items live: theirs is kept as written.
    const bool inBackgroundBand = item->data(VqItemDataKey::ZLayer).toInt() == int(VqZLayer::BackgroundObject);
    // The item must carry its ZLayer data before it comes here, since that decides whether the
    // lower limit applies. With no usable z value in the file, the item's own stays.
    if (const std::optional<qreal> z = inBackgroundBand ? zValueAsWritten() : readItemZValue())
        VqGraphicsItem::assignZValue(item, *z);

    if (auto *boardItem = dynamic_cast<VqItem *>(item)) {
        const QStringView uuidText = m_attributes.value(Space::Own, QLatin1String("uuid"));
        boardItem->setUuid(uuidText.isEmpty() ? QUuid::createUuid() : QUuid::fromString(uuidText));
        const QStringView source = m_attributes.value(Space::Own, QLatin1String("source"));
        if (!source.isEmpty())
            boardItem->setSourceUrl(QUrl(source.toString(), QUrl::TolerantMode));
    }

    applyTruth(item, VqItemDataKey::Locked, QLatin1String("locked"));
    applyTruth(item, VqItemDataKey::HiddenOnDisplay, QLatin1String("hidden-on-display"));
    applyTruth(item, VqItemDataKey::Editable, QLatin1String("editable"));

    // The flag tells a written 0 from missing or malformed text, for which toInt() also returns 0;
    // only a real number replaces the item's layer kind.
    bool isInteger = false;
    const int layer = VqPageFileNumbers::toInt(m_attributes.value(Space::Own, QLatin1String("layer")), &isInteger);
    if (isInteger)
        item->setData(VqItemDataKey::LayerKind, layer);
}

std::optional<qreal> VqSvgItemReader::readItemZValue() const
{
    const std::optional<qreal> z = zValueAsWritten();
    // Limits from below only: -2000000 becomes -999999, while 5 stays 5. Absent stays absent, so
    // that callers can keep the item's own value.
    return z ? std::optional<qreal>(qMax(*z, lowestZValue)) : std::nullopt;
}

std::unique_ptr<VqGraphicsPixmapItem> VqSvgItemReader::readImageElement() const
{
    const QString path = VqDocumentPathResolver::resolve(m_documentFolder, QStringLiteral("images"), href().toString());
    if (path.isEmpty())
        return nullptr;
    auto item = std::make_unique<VqGraphicsPixmapItem>();
    const VqPicture picture = m_pictures.fileAt(path);
    item->setPixmap(picture.pixmap);
    item->setFileData(picture.bytes);
    applyItemAttributes(item.get());
    return item;
}

std::unique_ptr<VqGraphicsSvgItem> VqSvgItemReader::readSvgImageElement() const
{
    const QString path = VqDocumentPathResolver::resolve(m_documentFolder, QStringLiteral("images"), href().toString());
    if (path.isEmpty())
        return nullptr;
    // The item is built from the path itself, whereas a raster item receives its pixmap and bytes
    // from m_pictures.
    auto item = std::make_unique<VqGraphicsSvgItem>(path);
    applyItemAttributes(item.get());
    return item;
}

std::unique_ptr<VqGraphicsPDFItem> VqSvgItemReader::readPdfElement(double screenDpi) const
{
    const QString pdfHref = href().toString();
    const QStringList pieces = pdfHref.split(pdfPageMarker);
    // Exactly one marker is accepted: "objects/a.pdf#page=3" splits into "objects/a.pdf" and "3".
    // Without a marker there is one piece, with two markers there are three, and both are refused.
    if (pieces.size() != 2) {
        warnInvalidPdfHref(pdfHref);
        return nullptr;
    }
    const QString path = VqDocumentPathResolver::resolve(m_documentFolder, QStringLiteral("objects"), pieces.first());
    if (path.isEmpty())
        return nullptr;
    // A null uuid would make unrelated files share one renderer.
    const QUuid fileUuid = QUuid::fromString(QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0));
    // The uuid comes from the file name up to its first dot, so the name must start with a
    // complete uuid; any other name parses to null.
    if (fileUuid.isNull()) {
        warnInvalidPdfHref(pdfHref);
        return nullptr;
    }
    const int pageNumber = VqPageFileNumbers::toInt(pieces.last());
    auto item = std::make_unique<VqGraphicsPDFItem>(PDFRenderer::rendererForUuid(fileUuid, path, false, screenDpi),
                                                    pageNumber);
    applyItemAttributes(item.get());
    return item;
}

QTransform VqSvgItemReader::applyTransform(QGraphicsItem *item) const
{
    const QStringView text = m_attributes.value(Space::None, QLatin1String("transform"));
    if (text.isEmpty())
        return {};
    const QTransform transform = VqSvgSubsetAdaptor::transformFromMatrixText(text);
    // A transform that squashes the item to nothing shows nothing and leaves
    // no way back to the item's coordinates (strokes could not join its group).
    if (!transform.isInvertible()) {
        qCWarning(lcFormats).noquote() << QStringLiteral("cannot make sense of 'transform' value ") + text.toString();
        // The item keeps the transform it had. The identity returned makes a scaled position come
        // out as written, because both its factors are 1.
        return {};
    }
    item->setTransform(transform);
    return transform;
}

std::optional<qreal> VqSvgItemReader::zValueAsWritten() const
{
    const QStringView text = m_attributes.value(Space::Own, QLatin1String("z-value"));
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qreal z = VqPageFileNumbers::toReal(text, &isNumber);
    // Text such as "abc" or "nan" gives nullopt rather than 0, so a malformed value does not move
    // the item in the stacking order.
    return isNumber ? std::optional<qreal>(z) : std::nullopt;
}

void VqSvgItemReader::applyPosition(QGraphicsItem *item, const QTransform &transformRead) const
{
    const int version = m_attributes.fileVersion();
    if (version >= versionWithPositionInTransform) {
        // In these files the transform alone places the item, so x and y are not even read; a
        // position would shift it a second time.
        item->setPos(0, 0);
        return;
    }
    const std::optional<QStringView> xText = m_attributes.find(Space::None, QLatin1String("x"));
    const std::optional<QStringView> yText = m_attributes.find(Space::None, QLatin1String("y"));
    if (!xText || !yText)
        return;
    const qreal x = realOf(*xText);
    const qreal y = realOf(*yText);
    // Only the diagonal factors count: x 10 and y 20 with m11 2 and m22 0.5 give (20, 10). Files
    // before this version take x and y as they are.
    if (version == versionWithScaledPosition)
        item->setPos(x * transformRead.m11(), y * transformRead.m22());
    else
        item->setPos(x, y);
}

void VqSvgItemReader::applyTruth(QGraphicsItem *item, int dataKey, QLatin1String name) const
{
    const QStringView text = m_attributes.value(Space::Own, name);
    // The empty check must come first, because isTrue() answers false for empty text and that
    // would overwrite the item's flag. Other text is stored either way, so "yes" sets the flag to
    // false.
    if (!text.isEmpty())
        item->setData(dataKey, VqPageFileNumbers::isTrue(text));
}

QStringView VqSvgItemReader::href() const
{
    return m_attributes.value(Space::XLink, QLatin1String("href"));
}

void VqSvgItemReader::warnInvalidPdfHref(const QString &pdfHref)
{
    qCWarning(lcFormats).noquote() << QStringLiteral("invalid pdf href value ") + pdfHref;
}
