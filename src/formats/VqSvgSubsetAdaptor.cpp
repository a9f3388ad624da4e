/*
 * Turns a document and a page index into a file path and routes the work from there: bytes come
 * through one bounded read, parsing goes to the subset reader, writing to the subset writer. Small
 * edits and queries, such as changing or reading the page uuid, work on the XML directly and build
 * no scene. The upgrade and the two image conversions chain the other functions: load a scene,
 * change or flag it, persist it. No state is kept between calls, so what one call leaves for the
 * next is the page file.
 */
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqDocumentFileWriter.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqPageFileSettings.h"
#include "formats/VqSvgReaderContext.h"
#include "formats/VqSvgSubsetReader.h"
#include "formats/VqSvgSubsetWriter.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemFiles.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <optional>

const QString VqSvgSubsetAdaptor::svgNamespaceUri = QStringLiteral("http://www.w3.org/2000/svg");
const QString VqSvgSubsetAdaptor::xlinkNamespaceUri = QStringLiteral("http://www.w3.org/1999/xlink");
const QString VqSvgSubsetAdaptor::xhtmlNamespaceUri = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString VqSvgSubsetAdaptor::legacyDocumentNamespaceUri =
    QStringLiteral("http://schemas.kestrix.net/orbelle/document");

namespace {
// Both constants are in the form fileVersionNumber() returns: "4.1" gives 4 x 10000 + 1 x 100 =
// 40100.
constexpr int versionWithoutText = 40100;
constexpr int firstVersionInDocumentNamespace = 40200;

// A null document gives an empty path, which pageFileExists() counts as a missing file, so callers
// that go through here need no null check of their own.
QString pagePath(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return document ? VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), pageIndex) : QString();
}

bool pageFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

void warnUnreadable(const QString &path)
{
    qCWarning(lcFormats).noquote() << QStringLiteral("Cannot open file ") + path + QStringLiteral(" for reading ...");
}

// The page file's bytes; nullopt for a missing file (silently) and for one that
// cannot be read (with the warning).
std::optional<QByteArray> pageFileBytes(const QString &path)
{
    if (!pageFileExists(path))
        return std::nullopt;
    // The size limit applies while reading, so an oversized file ends up here as unreadable, with
    // the warning, and not as a cut-off page.
    const std::optional<QByteArray> bytes =
        VqFileSystemUtils::readBoundedFile(path, VqSvgSubsetAdaptor::maximumPageFileBytes);
    if (!bytes)
        warnUnreadable(path);
    return bytes;
}

// Where the value of the root element's attribute named qualifiedName lies in
// the root's start tag, in characters of text: the tag's text runs from the
// first "<" at or after tagStart to tagEnd.
std::optional<std::pair<qsizetype, qsizetype>> attributeValueSpan(const QString &text, qsizetype tagStart,
                                                                  qsizetype tagEnd, QStringView qualifiedName)
{
    // Group 1 is the attribute name with its prefix, group 2 the value with its quotes. The blank
    // required in front keeps the element name from matching, and since a quoted value is consumed
    // whole, text inside one that looks like an attribute is not taken for one.
    static const QRegularExpression attribute(QStringLiteral("\\s+([^\\s=/>]+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    const qsizetype open = text.indexOf(u'<', tagStart);
    if (open < 0 || open >= tagEnd)
        return std::nullopt;
    // Matching in a view of the tag alone makes the captured offsets relative to open, which is
    // added back below.
    const QStringView tag = QStringView(text).mid(open, tagEnd - open);
    auto matches = attribute.globalMatch(tag);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The raw text knows prefixes, not namespaces, so the caller resolves the namespace and
        // passes the qualified name. The + 1 and - 2 take off the quotes: for <svg a:uuid="abc">
        // at open = 10, group 2 starts at 12 with length 5, which gives the span (23, 3).
        if (match.capturedView(1) == qualifiedName)
            return std::make_pair(open + match.capturedStart(2) + 1, match.capturedLength(2) - 2);
    }
    return std::nullopt;
}

// content with the value of the root's "uuid" in the file's attribute
// namespace replaced by uuid; nullopt when the root or that attribute is missing.
// Read as UTF-8, the bytes around the value are kept as they were; read in
// another encoding, the page comes back in UTF-8, as the program writes pages.
std::optional<QByteArray> withRootUuid(const QByteArray &content, const QUuid &uuid)
{
    // The guard comes before any parsing: content it refuses is not rewritten, and its answer on
    // the encoding decides below how the result is put together.
    VqXmlDocumentTypeGuard guard;
    if (!guard.check(content))
        return std::nullopt;
    const bool keepsBytes = guard.readsUtf8();
    // A byte order mark is kept as a character, so that offsets count what precedes it too.
    QString text = keepsBytes ? QString::fromUtf8(content) : VqXmlDocumentTypeGuard::text(content).value_or(QString());
    // Read as a string, in no encoding it may declare.
    QXmlStreamReader xml(text);
    qsizetype tagStart = 0;
    while (!xml.atEnd()) {
        // Taken before readNext(), this is the end of the previous token. Once a start element has
        // been read, its tag lies between this offset and the new characterOffset().
        tagStart = xml.characterOffset();
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The version is looked up in the document namespace. A legacy file that carries it in the
        // legacy namespace yields an empty text here, hence 40100, and so still gets the legacy
        // namespace for its uuid.
        const int version = VqSvgSubsetAdaptor::fileVersionNumber(
            xml.attributes().value(VqSettings::documentNamespaceUri, QStringLiteral("version")));
        const QString attributeNamespace = VqSvgSubsetAdaptor::namespaceUriForVersion(version);
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.namespaceUri() != attributeNamespace || attribute.name() != u"uuid")
                continue;
            // The stream reader hands out the value but not its position, so the value is located
            // again in the raw text.
            const auto span = attributeValueSpan(text, tagStart, xml.characterOffset(), attribute.qualifiedName());
            if (!span)
                return std::nullopt;
            const QString value = VqTextUtils::uuidWithoutBraces(uuid);
            // The result is UTF-8 whatever the page was before, so the encoding named in the text
            // must go, or a later reader would decode the new bytes by the old name.
            if (!keepsBytes) {
                text.replace(span->first, span->second, value);
                VqXmlDocumentTypeGuard::unnameEncoding(text);
                return text.toUtf8();
            }
            // Offsets count characters.
            const qsizetype valueStart = text.left(span->first).toUtf8().size();
            // Encoding the text in front of a position gives its byte offset. With one "é" before
            // it, a value at character 30 starts at byte 31, because "é" takes two bytes in UTF-8.
            const qsizetype valueEnd = text.left(span->first + span->second).toUtf8().size();
            return content.left(valueStart) + value.toUtf8() + content.mid(valueEnd);
        }
        // The search ends at the first start element, so a uuid on a nested item is never mistaken
        // for the page's.
        return std::nullopt;
    }
    return std::nullopt;
}

// The item's raster copy, its picture stored in the document for the page file
// to refer to; null with *errorMessage when the picture cannot be stored.
template<typename Item>
VqGraphicsPixmapItem *storedRasterCopy(const Item &item, const QString &documentFolder, QString *errorMessage)
{
    // Held by the unique_ptr until release() below, so the early return frees the copy. On success
    // the caller owns it.
    std::unique_ptr<VqGraphicsPixmapItem> copy(item.toPixmapItem());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    copy->pixmap().save(&buffer, "PNG");
    // The picture is filed under the copy's own uuid, not the item's, and before the page is
    // written, so a written page does not refer to a picture that failed to store.
    if (!VqItemFiles::writeImageFile(documentFolder, copy->uuid(), QStringLiteral("png"), png, errorMessage))
        return nullptr;
    return copy.release();
}

// Replaces every Item of each page of document by its raster copy and writes
// the pages that changed.
template<typename Item>
bool convertItemsToImages(const std::shared_ptr<VqDocumentProxy> &document, int itemType, QString *errorMessage)
{
    // No document means nothing to convert, which counts as success; so does a page that cannot be
    // loaded, which is skipped below.
    if (!document)
        return true;
    bool allWritten = true;
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex) {
        const std::shared_ptr<VqGraphicsScene> scene = VqSvgSubsetAdaptor::loadScene(document, pageIndex);
        if (!scene)
            continue;
        bool replaced = false;
        bool pageComplete = true;
        // A list taken once: items are removed and added during the loop, and the copies added are
        // not visited.
        const QList<QGraphicsItem *> items = scene->items();
        for (QGraphicsItem *item : items) {
            // This test is what makes the static_cast below valid, so itemType must be the type
            // number of Item.
            if (item->type() != itemType)
                continue;
            VqGraphicsPixmapItem *copy =
                storedRasterCopy(*static_cast<Item *>(item), document->persistencePath(), errorMessage);
            if (!copy) {
                // The item stays on the page as it was and the loop goes on. With three items and
                // one failure, two are replaced, the page is written and the function returns
                // false.
                pageComplete = false;
                continue;
            }
            scene->removeItem(item);
            scene->addItem(copy);
            replaced = true;
        }
        if (replaced) {
            scene->setModified(true);
            // persistScene() stands first in the condition on purpose: behind a false pageComplete
            // it would be skipped, and the items already replaced would be lost.
            pageComplete = VqSvgSubsetAdaptor::persistScene(document, scene, pageIndex, errorMessage) && pageComplete;
        }
        allWritten = allWritten && pageComplete;
    }
    return allWritten;
}

// True means refused, so callers return at once. It has to run before document is dereferenced or
// handed to a writer. errorMessage may be null.
bool refuseMissingPage(const std::shared_ptr<VqDocumentProxy> &document,
                       const std::shared_ptr<VqGraphicsScene> &scene, QString *errorMessage)
{
    if (document && scene)
        return false;
    if (errorMessage)
        *errorMessage = VqSvgSubsetAdaptor::tr("No document or no page to write");
    return true;
}
} // namespace

// The index is used as it is, counted from 0: index 7 gives "/page007.svg", while the progress
// message of loadScene() counts from 1.
QString VqSvgSubsetAdaptor::pageFilePath(const QString &documentFolder, int pageIndex)
{
    return documentFolder + VqFileSystemUtils::formatThreeDigits(QStringLiteral("/page%1.svg"), pageIndex);
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetAdaptor::loadScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                               int pageIndex, const MessageCallback &showMessage)
{
    if (!document)
        return {};
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (showMessage)
        showMessage(tr("Loading scene (%1/%2)").arg(pageIndex + 1).arg(document->pageCount()));
    const QString path = pagePath(document, pageIndex);
    qCInfo(lcFormats).noquote() << QStringLiteral("loading scene. Filename is : ") + path;
    const std::optional<QByteArray> bytes = pageFileBytes(path);
    return bytes ? loadSceneFromData(document, *bytes) : nullptr;
}

QByteArray VqSvgSubsetAdaptor::readPageFile(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    const QString path = pagePath(document, pageIndex);
    qCDebug(lcFormats).noquote() << QStringLiteral("reading page file ") + path;
    return pageFileBytes(path).value_or(QByteArray());
}

bool VqSvgSubsetAdaptor::readPageElements(const QString &path,
                                          const std::function<void(const QXmlStreamReader &)> &atStartElement)
{
    const std::optional<QByteArray> bytes = pageFileBytes(path);
    if (!bytes)
        return false;
    const QByteArray page = withoutNullCharacters(*bytes);
    QXmlStreamReader xml(page);
    bool hasRoot = false;
    // A refused page gets no callbacks and leaves hasRoot false, so the result is false as well.
    if (VqSvgSubsetReader::admitPage(xml, page)) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // The reader makes the page at the first "svg" element, wherever it stands.
            hasRoot = hasRoot || xml.name() == u"svg";
            atStartElement(xml);
        }
    }
    // A parse error also ends the loop, because atEnd() turns true on it. The elements before the
    // damage have been reported by then, and hasError() tells this end from a regular one.
    return hasRoot && !xml.hasError();
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetAdaptor::loadSceneFromData(const std::shared_ptr<VqDocumentProxy> &document,
                                                                       const QByteArray &bytes)
{
    VqSvgSubsetReader reader(document, withoutNullCharacters(bytes), VqPageFileSettings::controlScreenDpi());
    return reader.loadScene();
}

std::shared_ptr<VqSvgReaderContext> VqSvgSubsetAdaptor::createReaderContext(const std::shared_ptr<VqDocumentProxy> &document,
                                                                            int pageIndex)
{
    // A missing or unreadable file arrives as empty bytes, so the caller still gets a context, one
    // with nothing to read.
    return std::make_shared<VqSvgReaderContext>(document, withoutNullCharacters(readPageFile(document, pageIndex)),
                                                VqPageFileSettings::controlScreenDpi());
}

bool VqSvgSubsetAdaptor::persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                                      const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                      QString *errorMessage)
{
    // Checked here although the overload called below checks again, because forDocument(*document)
    // is evaluated before that call.
    if (refuseMissingPage(document, scene, errorMessage))
        return false;
    return persistScene(document, scene, pageIndex, VqPageFileSettings::forDocument(*document), errorMessage);
}

bool VqSvgSubsetAdaptor::persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                                      const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                      const VqPageFileSettings &settings, QString *errorMessage)
{
    if (refuseMissingPage(document, scene, errorMessage))
        return false;
    VqSvgSubsetWriter writer(document, scene, pageIndex, settings);
    return writer.persistScene(errorMessage);
}

std::optional<QByteArray> VqSvgSubsetAdaptor::pageFileContent(const std::shared_ptr<VqDocumentProxy> &document,
                                                              const std::shared_ptr<VqGraphicsScene> &scene,
                                                              int pageIndex, const VqPageFileSettings &settings,
                                                              QString *errorMessage)
{
    if (refuseMissingPage(document, scene, errorMessage))
        return std::nullopt;
    VqSvgSubsetWriter writer(document, scene, pageIndex, settings);
    return writer.pageSvg(errorMessage);
}

bool VqSvgSubsetAdaptor::setSceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                      const QUuid &uuid, QString *errorMessage)
{
    const QString path = pagePath(document, pageIndex);
    // Returns without touching *errorMessage, so a caller cannot count on a text for a missing
    // file.
    if (!pageFileExists(path))
        return false;
    return VqDocumentFileWriter::rewrite(
        path, maximumPageFileBytes,
        [&path, &uuid](const QByteArray &content) {
            // Nullopt tells rewrite() that there is no new content; the warning is given here,
            // where the path is known.
            const std::optional<QByteArray> rewritten = withRootUuid(content, uuid);
            if (!rewritten)
                qCWarning(lcFormats).noquote()
                    << QStringLiteral("Cannot read UUID from file ") + path + QStringLiteral(" to set new UUID");
            return rewritten;
        },
        errorMessage);
}

QUuid VqSvgSubsetAdaptor::sceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    const std::optional<QByteArray> bytes = pageFileBytes(pagePath(document, pageIndex));
    if (!bytes || !VqXmlDocumentTypeGuard::allows(*bytes))
        return {};
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        // Elements with other names are passed over until the first "svg", whose answer is final
        // even when it has no uuid.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"svg")
            continue;
        QStringView text = xml.attributes().value(VqSettings::documentNamespaceUri, QStringLiteral("uuid"));
        // Both namespaces are tried in turn, without looking at the version. An empty text in both
        // becomes a null uuid through fromString().
        if (text.isEmpty())
            text = xml.attributes().value(legacyDocumentNamespaceUri, QStringLiteral("uuid"));
        return QUuid::fromString(text);
    }
    return {};
}

QDomDocument VqSvgSubsetAdaptor::loadSceneDocument(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    const QString documentType = QStringLiteral("page");
    const std::optional<QByteArray> bytes = pageFileBytes(pagePath(document, pageIndex));
    QDomDocument page(documentType);
    // The true argument turns on namespace processing, without which the attributeNS() lookup in
    // upgradeScene() would find nothing.
    if (bytes && (!VqXmlDocumentTypeGuard::allows(*bytes) || !page.setContent(*bytes, true)))
        return QDomDocument(documentType); // a parse error leaves a partly filled document behind
    return page;
}

bool VqSvgSubsetAdaptor::upgradeScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                      QString *errorMessage)
{
    const QDomElement root = loadSceneDocument(document, pageIndex).documentElement();
    if (root.isNull())
        return true;
    // A legacy file has no version in the document namespace, so the default "4.1" marks it as
    // old.
    const QString version = root.attributeNS(VqSettings::documentNamespaceUri, QStringLiteral("version"),
                                             QStringLiteral("4.1"));
    const bool old = version.startsWith(QLatin1String("4.1")) || version.startsWith(QLatin1String("4.2"))
        || version.startsWith(QLatin1String("4.3"));
    if (!old)
        return true;
    const std::shared_ptr<VqGraphicsScene> scene = loadScene(document, pageIndex);
    if (!scene)
        return true;
    // A freshly loaded page counts as unmodified although it is about to be written in a new form.
    scene->setModified(true);
    return persistScene(document, scene, pageIndex, errorMessage);
}

bool VqSvgSubsetAdaptor::convertPdfObjectsToImages(const std::shared_ptr<VqDocumentProxy> &document,
                                                   QString *errorMessage)
{
    // The template argument and the type number must name the same item class, since the cast in
    // convertItemsToImages() relies on it.
    return convertItemsToImages<VqGraphicsPDFItem>(document, VqItemType::PDF, errorMessage);
}

bool VqSvgSubsetAdaptor::convertSvgImagesToImages(const std::shared_ptr<VqDocumentProxy> &document,
                                                  QString *errorMessage)
{
    return convertItemsToImages<VqGraphicsSvgItem>(document, VqItemType::Svg, errorMessage);
}

int VqSvgSubsetAdaptor::fileVersionNumber(QStringView versionText)
{
    if (versionText.isEmpty())
        return versionWithoutText;
    const QList<QStringView> pieces = versionText.split(u'.');
    const qint64 weights[] = {10000, 100, 1};
    // Summed in 64 bits, which hold it from any pieces an int holds.
    qint64 number = 0;
    for (int i = 0; i < 3 && i < pieces.size(); ++i)
        number += weights[i] * VqPageFileNumbers::toInt(pieces.at(i));
    // A major of 300000 makes 3000000000, more than an int holds, and is cut to the int maximum
    // instead of wrapping to a negative number that would pass for an old version.
    return int(std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString VqSvgSubsetAdaptor::namespaceUriForVersion(int fileVersionNumber)
{
    // 40199 still gives the legacy namespace, 40200 the document's.
    return fileVersionNumber < firstVersionInDocumentNamespace ? legacyDocumentNamespaceUri
                                                               : VqSettings::documentNamespaceUri;
}

QString VqSvgSubsetAdaptor::transformToMatrixText(const QTransform &transform)
{
    // These six entries are the affine part, in the order transformFromMatrixText() reads them;
    // the perspective entries of a QTransform are not stored.
    return QStringLiteral("matrix(%1, %2, %3, %4, %5, %6)")
        .arg(VqPageFileNumbers::shortForm(transform.m11()), VqPageFileNumbers::shortForm(transform.m12()),
             VqPageFileNumbers::shortForm(transform.m21()), VqPageFileNumbers::shortForm(transform.m22()),
             VqPageFileNumbers::shortForm(transform.dx()), VqPageFileNumbers::shortForm(transform.dy()));
}

QTransform VqSvgSubsetAdaptor::transformFromMatrixText(QStringView text)
{
    QString entries = text.toString();
    entries.remove(QStringLiteral("matrix(")).remove(u')');
    // The pieces are views into entries, which must therefore stay alive and unchanged until the
    // numbers are read.
    const QList<QStringView> pieces = QStringView(entries).split(u',');
    if (pieces.size() < 6)
        return {};
    qreal values[6];
    for (int i = 0; i < 6; ++i)
        values[i] = VqPageFileNumbers::toReal(pieces.at(i));
    // "matrix(1, 0, 0, 1, 20, 30)" becomes a shift by 20 and 30. Pieces after the sixth are
    // ignored.
    return QTransform(values[0], values[1], values[2], values[3], values[4], values[5]);
}

QByteArray VqSvgSubsetAdaptor::withoutNullCharacters(const QByteArray &bytes)
{
    // Decoding and encoding a whole page costs more than reading it; valid
    // UTF-8 without a zero byte holds no NUL and comes back unchanged.
    if (!bytes.contains('\0') && bytes.isValidUtf8())
        return bytes;
    // The characters as the reader decodes them: UTF-16 has zero bytes and no NUL.
    const std::optional<QString> text = VqXmlDocumentTypeGuard::text(bytes);
    // In UTF-16 the character "<" is the bytes 3C 00, so such a page gets past the quick test
    // above, yet its text has no NUL and the original bytes are returned. Bytes that cannot be
    // decoded are also returned as they came.
    if (!text || !text->contains(QChar(0)))
        return bytes;
    QString stripped = stripNullCharacters(*text);
    // The text leaves here as UTF-8, so an encoding it still named would mislead the parser that
    // reads it next.
    VqXmlDocumentTypeGuard::unnameEncoding(stripped);
    return stripped.toUtf8();
}
