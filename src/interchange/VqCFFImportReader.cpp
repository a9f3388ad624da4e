/*
 * Builds a document out of the content XML of an IWB package, page after page. Parts of the XML
 * come from a parser in file order and readRoot() takes them one by one; the elements of a page go
 * through dispatchElement() to a reader that makes a scene item, often by painting a shape into an
 * SVG picture first. startPage() derives the offset and scale of a page from the view box read
 * last, so the view box has to be read before its page. The readers leave ids and piece uuids
 * behind, by which the later extension entries find what to lock or to group. A page goes to the
 * background writer, and is let go afterwards, once its picture files are written and no extension
 * entry can reach it.
 */
#include "interchange/VqCFFImportReader.h"

#include "interchange/VqIwbNamespaces.h"
#include "interchange/VqIwbContentParts.h"

#include "adaptors/VqImportedPageWriter.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsTextItemDelegate.h"

#include "document/VqAssetPaths.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqThumbnailAdaptor.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"
#include "scene/VqPagePictures.h"
#include "scene/VqPicture.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqGraphicsWidgetItem.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqWorkerGuard.h"

#include <QBrush>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QStringTokenizer>
#include <QStringView>
#include <QSvgGenerator>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QtConcurrentRun>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <utility>

// The text properties gathered from a text element and its tspans. The defaults hold where an
// attribute is missing, because readTextFormat() writes just the fields whose attribute is there.
struct VqCFFImportReader::TextFormat
{
    // In points. 0 stands for "no usable size" and makes font() leave QFont's own size in place.
    qreal sizePt = 12;
    QColor color;
    QString family = QStringLiteral("Arial");
    bool italic = false;
    int weight = 400;
    Qt::Alignment alignment = Qt::AlignLeft;
    QTransform transform;
    QString stretch; // read, without effect on a line of text

    // The size is cut to whole points: 13.5 gives a 13 point font, and anything below 1 counts as
    // no size.
    QFont font() const
    {
        QFont font(family);
        // A size with a unit reads as 0, which QFont refuses.
        if (int(sizePt) > 0)
            font.setPointSize(int(sizePt));
        // Qt's weights run on the same scale as the 300 to 900 that weightOf() gives, so the
        // number goes over without a table.
        font.setWeight(QFont::Weight(weight));
        font.setItalic(italic);
        return font;
    }
};


namespace {
// Outside input: numbers past this are taken as malformed, not as a page
// a billion units wide.
constexpr double maxCoordinate = 1e7;
// The length of a braced uuid text.
constexpr int uuidTextLength = 38;
// Bounds the recursion into nested extension groups, the outermost being depth 1. addGroupReach()
// and readExtensionGroup() must stop at the same depth: if the first stopped earlier, a page could
// be with the writer while a group still names its items.
constexpr int maxGroupDepth = 32;

// NaN and both infinities fail the first test; the bound itself passes, with either sign.
bool isSaneCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) <= maxCoordinate;
}

// Zero fails as well as a negative number. A missing width or height attribute reads as 0 and is
// refused here.
bool isSaneSize(double value)
{
    return isSaneCoordinate(value) && value > 0;
}

// A view box narrower than a unit would blow the page's fit scale up without
// bound (a denormal one to infinity).
constexpr double minViewBoxSide = 1.0;

// A side of 0.5 is refused and one of exactly 1 passes. startPage() divides by both sides.
bool isSaneViewBoxSide(double value)
{
    return isSaneSize(value) && value >= minViewBoxSide;
}

// Font sizes, in points, that a page can show: a larger one only costs memory
// when its text is laid out.
constexpr double minFontSizePt = 1;
constexpr double maxFontSizePt = 1000;

// sizePt bounded to what a page can show; nothing when it is no positive finite number.
std::optional<double> saneFontSizePt(double sizePt)
{
    // This test has to come before the clamp, which hands NaN through unchanged. A size of 0.2
    // then becomes 1, and 5000 becomes 1000.
    if (!std::isfinite(sizePt) || sizePt <= 0)
        return std::nullopt;
    return std::clamp(sizePt, minFontSizePt, maxFontSizePt);
}

QString localNameOf(const QDomNode &node)
{
    // QDom gives an empty local name to a node made without namespace processing; its node name is
    // the whole name then.
    return node.localName().isEmpty() ? node.nodeName() : node.localName();
}

// With namespace processing the DOM keys attributes by their local names, so
// "xlink:href" is found as "href".
bool hasAttr(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name);
}

QString attr(const QDomElement &element, const QString &name)
{
    return element.attribute(name);
}

// What a file that holds no picture gives.
VqGraphicsScene::DecodedPicture noPicture()
{
    // Bytes and picture are both empty, so a failed conversion can pass through the same steps as
    // a good one.
    return {QByteArray(), QImage(), QStringLiteral("png")};
}

// The picture in the file at path ("": none), decoded, and the bytes to store
// of it: a PNG's as they came, another picture's encoded again as PNG, as a
// picture added to a page is. Run on workers: both cost more than the rest of
// a page.
VqGraphicsScene::DecodedPicture pictureFile(const QString &path)
{
    QByteArray bytes;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    VqGraphicsScene::DecodedPicture decoded = VqGraphicsScene::decodePicture(bytes);
    // A PNG leaves here with its own bytes; the steps below are for the other formats.
    if (decoded.format == QLatin1String("png"))
        return decoded;
    // In the layout a pixmap of it would have, so the PNG is the one the page would make of that pixmap;
    // converted in place, as the only holder of the decoded picture.
    QImage picture = std::move(decoded.picture);
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    // The null test comes first because there is nothing to save then. Either way out, the bytes
    // and the picture belong together: both are there or both are empty.
    if (picture.isNull() || !picture.save(&pngBuffer, "PNG"))
        return noPicture();
    // The PNG holds this very picture: decoding it again would only cost.
    return {png, picture, QStringLiteral("png")};
}

// A missing or unreadable number reads as 0.
double number(const QDomElement &element, const QString &name)
{
    return attr(element, name).toDouble();
}

// The element's x, y, width and height; nothing when a coordinate is not sane or a size not above 0.
std::optional<QRectF> saneBox(const QDomElement &element)
{
    // A missing x or y reads as 0, which is a fine position; a missing width or height reads as 0
    // too, which the size test refuses.
    const QRectF box(number(element, QStringLiteral("x")), number(element, QStringLiteral("y")),
                     number(element, QStringLiteral("width")), number(element, QStringLiteral("height")));
    if (!isSaneCoordinate(box.x()) || !isSaneCoordinate(box.y()) || !isSaneSize(box.width())
        || !isSaneSize(box.height()))
        return std::nullopt;
    return box;
}

// A colour that is missing or unreadable arrives here as an invalid QColor and is painted black.
QColor paintable(const QColor &color)
{
    return color.isValid() ? color : QColor(Qt::black);
}

// A text outside the table gives the current weight back, so an unknown word leaves the inherited
// weight alone.
int weightOf(const QString &text, int current)
{
    static const QHash<QString, int> weights = {
        {QStringLiteral("normal"), 400}, {QStringLiteral("light"), 300}, {QStringLiteral("demibold"), 600},
        {QStringLiteral("bold"), 700},   {QStringLiteral("black"), 900},
    };
    return weights.value(text, current);
}

// "justify" counts where withJustify is set, as for the blocks of a textarea; for a line of
// painted text it leaves the current alignment, like an unknown word.
Qt::Alignment alignmentOf(const QString &text, Qt::Alignment current, bool withJustify)
{
    if (text == QLatin1String("middle") || text == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (text == QLatin1String("start"))
        return Qt::AlignLeft;
    if (text == QLatin1String("end"))
        return Qt::AlignRight;
    if (withJustify && text == QLatin1String("justify"))
        return Qt::AlignJustify;
    return current;
}

// The tbreak elements below element, whatever their prefix: counting by
// namespace and by plain name would count an unprefixed one twice.
int lineBreaksIn(const QDomElement &element)
{
    int count = 0;
    // A tbreak counts as one and is not looked into; other elements are searched to their end. A
    // text with one break of its own and another inside a tspan gives 2, for which readText()
    // reserves three lines.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        count += localNameOf(child) == QLatin1String("tbreak") ? 1 : lineBreaksIn(child);
    return count;
}

// The uuid written in text, braces optional; what follows its 36 characters is not looked at.
QUuid uuidIn(QStringView text)
{
    // For "{uuid}" with its 38 characters the brace goes and the next 36 are the uuid. The closing
    // brace is not needed, so a text cut to 37 characters still reads. What is no uuid gives the
    // null one.
    if (text.startsWith(u'{'))
        text = text.mid(1);
    return QUuid::fromString(text.left(36));
}
} // namespace

// False when the file cannot be opened or the conversion fails. Media left out do not make it
// fail: they are logged and told through mediaLeftOut, which may be null. When the file cannot be
// opened *mediaLeftOut is not written, so the caller sets it beforehand.
bool VqCFFImportReader::convertContentFile(const QString &contentPath, const QString &packageFolder,
                                           const std::shared_ptr<VqDocumentProxy> &document, bool *mediaLeftOut)
{
    QFile file;
    QString error;
    if (!VqFileSystemUtils::openBoundedFile(file, contentPath, maximumContentBytes, QIODevice::ReadOnly, &error)) {
        qCWarning(lcInterchange).noquote() << "Cannot open file " << contentPath << " for reading: " << error;
        return false;
    }
    // The file is read on a thread of the reader's until the reader is gone: it closes after.
    VqCFFImportReader reader(document, &file, packageFolder);
    // The count of media left out is complete after this, so the warning and the flag below have
    // to follow it.
    const bool converted = reader.convert();
    if (reader.m_mediaLeftOut > 0)
        qCWarning(lcInterchange).noquote()
            << QStringLiteral("%1 holds no package: %2 media elements not imported")
                   .arg(contentPath)
                   .arg(reader.m_mediaLeftOut);
    if (mediaLeftOut)
        *mediaLeftOut = reader.m_mediaLeftOut > 0;
    return converted;
}

// An empty packageFolder stays empty instead of becoming some absolute path:
// leftOutWithoutPackage() takes the empty folder as the sign that there is no package.
VqCFFImportReader::VqCFFImportReader(const std::shared_ptr<VqDocumentProxy> &document, QIODevice *device,
                                     const QString &packageFolder)
    : m_document(document)
    , m_contentFolder(packageFolder.isEmpty() ? QString() : QFileInfo(packageFolder).absoluteFilePath())
    , m_scratch(QDir::tempPath() + QStringLiteral("/lumosvg-XXXXXX"))
    , m_writer(std::make_unique<VqImportedPageWriter>(VqThumbnailAdaptor::thumbnailWidth))
{
    // One thread frees the DOMs of the pages one after another, beside the reading.
    m_domReleaser.setMaxThreadCount(1);
    // Qt's DOM loads no external entity: the package cannot pull local files in.
    m_content = std::make_unique<VqIwbContentParts>(
        device, [this](const QDomElement &entry) { addExtensionReach(entry, m_scannedReach); });
    // The index is just noted here. The signal may come while writeFinishedPages() walks through
    // m_pages, where erasing the page would break the loop; releaseWrittenPages() does that
    // afterwards.
    QObject::connect(m_writer.get(), &VqImportedPageWriter::thumbnailWritten,
                     [this](int pageIndex) { m_writtenPages.append(pageIndex); });
    qCDebug(lcInterchange) << "tmp path is" << m_contentFolder;
}

VqCFFImportReader::~VqCFFImportReader() = default;

// The scratch folder has to exist before reading starts, since readFlash() writes its wrappers
// there. The result is false as well when the content was read without fault but gave no page.
bool VqCFFImportReader::convert()
{
    VqMetadataDcSubsetAdaptor::persist(m_document);
    const QString flashFolder = m_scratch.filePath(QStringLiteral("flash"));
    if (!m_scratch.isValid() || !QDir().mkpath(flashFolder)) {
        qCWarning(lcInterchange) << "Import failed. Failed to create temporary file for svg objects";
        return false;
    }
    m_flashFolder = QDir(flashFolder);
    return readRoot() && m_document->pageCount() != 0;
}

// Reads "rgb(r,g,b)" with plain or percent channels; another text goes to QColor, which knows
// names and "#rrggbb". An invalid colour comes back for what neither understands, and the callers
// decide what that means: black, no paint, or the colour before.
QColor VqCFFImportReader::readColor(const QString &text)
{
    static const QRegularExpression rgb(
        QRegularExpression::anchoredPattern(QStringLiteral("rgb\\(([0-9]+%{0,1}),([0-9]+%{0,1}),([0-9]+%{0,1})\\)")));
    const QRegularExpressionMatch match = rgb.match(text);
    if (!match.hasMatch())
        return QColor(text);
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        QString channel = match.captured(i + 1);
        const bool percent = channel.endsWith(QLatin1Char('%'));
        if (percent)
            channel.chop(1);
        // Whole-number arithmetic: "50%" gives 50 * 255 / 100 = 127, and "100%" gives 255.
        channels[i] = percent ? channel.toInt() * 255 / 100 : channel.toInt();
        // One channel past 255, such as 300 or "120%", makes the whole colour invalid instead of
        // being cut to 255.
        if (channels[i] > 255)
            return QColor();
    }
    return QColor(channels[0], channels[1], channels[2]);
}

// readColor() with a memory, for readPolyShape(): a page can hold thousands of stroke pieces in a
// handful of colours, and each new text runs the pattern once. Invalid results are remembered too.
QColor VqCFFImportReader::knownColor(const QString &text)
{
    auto color = m_colorsByText.constFind(text);
    if (color == m_colorsByText.cend())
        color = m_colorsByText.insert(text, readColor(text));
    return *color;
}

// Remembers the parsed steps and not their effect, because the effect of a rotation depends on the
// item it is applied to.
VqCFFImportReader::TransformSteps VqCFFImportReader::knownTransform(const QString &text)
{
    auto steps = m_transformsByText.constFind(text);
    if (steps == m_transformsByText.cend())
        steps = m_transformsByText.insert(text, transformSteps(text));
    return *steps;
}

// The way without the memory. With a null item the rotations are passed over and the translation
// alone comes back.
QTransform VqCFFImportReader::readTransform(const QString &text, QGraphicsItem *item)
{
    return appliedSteps(transformSteps(text), item);
}

// Takes the text apart at blanks and sorts what it finds: "rotate(45) translate(10,20)" gives one
// rotation by 45 degrees and the translation (10, 20). Other functions are passed over. Nothing is
// applied yet; appliedSteps() does that.
VqCFFImportReader::TransformSteps VqCFFImportReader::transformSteps(const QString &text)
{
    static const QString numberPattern = QStringLiteral("([-+]{0,1}[0-9]*\\.{0,1}[0-9]*)");
    static const QRegularExpression rotate(
        QRegularExpression::anchoredPattern(QStringLiteral("rotate\\( *%1 *\\)").arg(numberPattern)));
    static const QRegularExpression rotateAbout(QRegularExpression::anchoredPattern(
        QStringLiteral("rotate\\( *%1 *, *%1 *, *%1 *\\)").arg(numberPattern)));
    // The comma and the second number may be missing: "translate(5)" leaves the second capture
    // empty and moves by (5, 0).
    static const QRegularExpression translate(
        QRegularExpression::anchoredPattern(QStringLiteral("translate\\( *%1 *,? *%1 *\\)").arg(numberPattern)));

    TransformSteps steps;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Every pattern starts with its function's name: the others cannot match.
        if (!part.startsWith(QLatin1String("rotate(")) && !part.startsWith(QLatin1String("translate(")))
            continue;
        QRegularExpressionMatch match = rotate.match(part);
        if (match.hasMatch()) {
            // No centre is noted, which is different from the centre (0, 0): appliedSteps()
            // subtracts the item's position from a given centre.
            steps.rotations.append({match.captured(1).toDouble(), std::nullopt});
            continue;
        }
        match = rotateAbout.match(part);
        if (match.hasMatch()) {
            steps.rotations.append({match.captured(1).toDouble(),
                                    QPointF(match.captured(2).toDouble(), match.captured(3).toDouble())});
            continue;
        }
        match = translate.match(part);
        if (match.hasMatch()) {
            const double dx = match.captured(1).toDouble();
            const double dy = match.captured(2).toDouble();
            // A translation too far away is dropped like any malformed number.
            if (isSaneCoordinate(dx) && isSaneCoordinate(dy))
                steps.translation.translate(dx, dy);
        }
    }
    // Several translations have added up by now; the rotations are kept one by one in the order of
    // the text.
    return steps;
}

// Splits the work in two: rotations are set on the item, while the translation goes back to the
// caller, who adds it to the position in file units before placeItem() scales that. The item may
// be null.
QTransform VqCFFImportReader::appliedSteps(const TransformSteps &steps, QGraphicsItem *item)
{
    for (const TransformSteps::Rotation &rotation : steps.rotations) {
        if (!item)
            break;
        // The origin point is in the item's own coordinates, so the item's position is taken off
        // the centre. For a new item still at (0, 0) the centre is used as it stands.
        item->setTransformOriginPoint(rotation.centre ? *rotation.centre - item->pos() : QPointF(0, 0));
        item->setRotation(rotation.angle);
    }
    return steps.translation;
}

// Document walk

bool VqCFFImportReader::readRoot()
{
    // Without a kind, takePart() gives nothing only when the content has ended or failed, so the
    // error test can wait until after the loop. The extension entries find only items made before
    // them.
    while (const std::optional<VqIwbContentParts::Part> part = takePart()) {

        const QDomElement child = part->element();
        const QString name = localNameOf(child);
        // For a page set the call takes the pages that follow from the same stream of parts, so
        // the next turn of this loop sees the part after the set.
        if (part->kind == VqIwbContentParts::Kind::SvgSection) {
            readSvgSection(*part);
        } else if (name == QLatin1String("meta")) {
            checkMetaNamespace(child);
        } else if (name == QLatin1String("group")) {
            if (child.namespaceURI() != VqIwbNamespaces::iwb)
                qCWarning(lcInterchange) << "incorrect iwb group namespace, incorrect document";
            // readExtensionGroup() has to be given a place for the page it finds. Only an
            // enclosing group makes use of it, so at this level it is dropped.
            VqGraphicsScene *page = nullptr;
            readExtensionGroup(child, &page, 1);
        } else if (name == QLatin1String("element")) {
            readExtensionElement(child);
        }
    }
    // A parse error ends the parts just as the end of the file does. The import fails then,
    // however many pages were made before the error.
    if (m_content->hasError()) {
        qCWarning(lcInterchange) << "Error:Parseerroratline" << m_content->errorLine() << ","
                                 << "column" << m_content->errorColumn() << ":" << m_content->errorMessage();
        return false;
    }
    qCDebug(lcInterchange) << "well parsed to DOM";
    return writePages();
}

// Gives the next part, or nothing at the end. When a kind is asked for and the next part is of
// another one, that part stays in m_nextPart for the next call; this is how readPageSet() finds
// its end without swallowing what comes after.
std::optional<VqIwbContentParts::Part> VqCFFImportReader::takePart(std::optional<VqIwbContentParts::Kind> kind)
{
    if (!m_nextPart) {
        // The parser may be behind. The wait goes in slices of timeoutMs, so m_turns gets its
        // chance in between.
        m_turns.waitWhile([this] { return !m_content->isNextReady(); },
                          [this](int timeoutMs) { m_content->waitForNext(timeoutMs); });
        m_nextPart = m_content->takeNext();
    }
    if (!m_nextPart || (kind && m_nextPart->kind != *kind))
        return std::nullopt;
    m_lineOffset = m_nextPart->lineOffset;
    // Exchanged and not just moved out: a moved-from optional still counts as filled, and the next
    // call would hand out an emptied part.
    return std::exchange(m_nextPart, std::nullopt);
}

void VqCFFImportReader::checkMetaNamespace(const QDomElement &element)
{
    if (element.namespaceURI() != VqIwbNamespaces::iwb)
        qCWarning(lcInterchange) << "incorrect meta namespace, incorrect document";
}

// Reads the view box first, since startPage() works from it. A section without a page set is a
// page itself. A page that fails does not end the import, which is why the result is true in both
// cases.
bool VqCFFImportReader::readSvgSection(const VqIwbContentParts::Part &section)
{
    const QDomElement element = section.element();
    if (element.namespaceURI() != VqIwbNamespaces::svg)
        qCWarning(lcInterchange) << "incorrect svg namespace, incorrect document";
    // Packages are written with the view box named as here or as SVG names it.
    const QString lowerCaseViewBox = QStringLiteral("viewbox");
    // When both spellings are there, the lower-case one counts. With neither, the empty text makes
    // readViewBox() use its default.
    readViewBox(attr(element, hasAttr(element, lowerCaseViewBox) ? lowerCaseViewBox : QStringLiteral("viewBox")));
    if (section.pageSet)
        readPageSet();
    else
        readPage(element);
    return true;
}

// Sets m_sourceBox and its twin of equal size centred on (0, 0): "0 0 1280 720" gives the twin
// (-640, -360, 1280, 720). Returns false when the default box had to be used; both members are set
// in either case, so startPage() can rely on sides of at least 1.
bool VqCFFImportReader::readViewBox(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() == 4) {
        const QRectF box(parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble(),
                         parts.at(3).toDouble());
        // An empty or tiny box would scale everything by infinity: it counts as malformed.
        if (isSaneCoordinate(box.x()) && isSaneCoordinate(box.y()) && isSaneViewBoxSide(box.width())
            && isSaneViewBoxSide(box.height())) {
            m_sourceBox = box;
            m_centredSourceBox = box.translated(-box.center());
            return true;
        }
    }
    // A missing view box gets the default without a warning; one that is there but unusable is
    // quoted, cut to 100 characters.
    if (!text.isEmpty())
        qCWarning(lcInterchange).noquote()
            << QStringLiteral("malformed view box \"%1\" replaced by \"0 0 1000 1000\"").arg(text.left(100));
    m_sourceBox = QRectF(0, 0, 1000, 1000);
    m_centredSourceBox = QRectF(-500, -500, 1000, 1000);
    return false;
}

// Takes the pages of the set until a part of another kind comes. The pages after a failed one must
// still be taken out of the stream, or readRoot() would meet them as parts of their own.
bool VqCFFImportReader::readPageSet()
{
    bool read = true;
    // A failing page ends its page set: the pages after it are passed over.
    while (std::optional<VqIwbContentParts::Part> page = takePart(VqIwbContentParts::Kind::Page)) {
        if (read)
            read = readPage(page->element());
        // Done for pages passed over as well; their DOMs cost the same memory.
        releaseOnWorker(page->document);
    }
    return read;
}

void VqCFFImportReader::releaseOnWorker(QDomDocument &document)
{
    // Freeing a page's DOM takes a while. Nothing else refers to it: the one
    // reference left goes on a worker, which frees it alone.
    auto *held = new QDomDocument;
    // The part is left with the new, empty document, so its own destruction has no tree to free on
    // this thread.
    std::swap(*held, document);
    m_domReleaser.start([held] { delete held; });
}

// Makes a page and fills it in document order. A reader that returns false ends the page: the
// elements after it are left out, but the page stays in the document with what it has and is still
// written.
bool VqCFFImportReader::readPage(const QDomElement &element)
{
    startPage();
    if (!m_openPage)
        return false;
    // The pictures belong to the page, but the budget is the reader's, so what one page uses
    // counts for the pages after it.
    m_pagePictures = std::make_unique<VqPagePictures>(QList<QPixmap>(), &m_importBudget);
    // Started before the first element is read, so that workers get ahead of the loop that needs
    // the pictures.
    startDecodingPictures(element);
    bool read = true;
    for (QDomElement child = element.firstChildElement(); read && !child.isNull();
         child = child.nextSiblingElement()) {
        read = dispatchElement(child);
        m_turns.turnWhenDue();
    }
    // The writer set in startPage() files its work under m_pages.last(), which is this page only
    // until the next one is opened. It has to go before that.
    m_openPage->setItemFileWriter({});
    // What is left here was prepared for elements that were not reached or not read. These maps
    // serve one page, so that its pictures do not stay in memory for the whole import.
    m_decodedPictures.clear();
    m_picturesToConvert.clear();
    m_storedPictures.clear();
    m_pagePictures.reset();
    writeFinishedPages();
    return read;
}

// Sorts the picture files of a page beforehand: PNGs are read now and decoded ahead, others are
// queued for conversion. This is a head start and nothing more: pictureAt() also copes with a path
// that was not prepared here, for instance one of an image element in another namespace.
void VqCFFImportReader::startDecodingPictures(const QDomElement &page)
{
    const QDomNodeList images = page.elementsByTagNameNS(VqIwbNamespaces::svg, QStringLiteral("image"));
    for (int i = 0; i < images.size(); ++i) {
        // Resolved as packageFile() does, which tells of a missing file when the picture is read.
        const QString path = VqAssetPaths::resolveInside(m_contentFolder, attr(images.at(i).toElement(),
                                                                               QStringLiteral("href")));
        // A file named by several images is prepared once.
        if (path.isEmpty() || m_storedPictures.contains(path) || m_picturesToConvert.contains(path))
            continue;
        // Only a PNG is read here, whole; the others are read where they are converted.
        QFile file(path);
        // Finding the format reads from the file, so reset() must go back to its start before
        // readAll(); otherwise the stored bytes could lack their beginning. A file that does not
        // open lands in the other branch, where its conversion gives no picture.
        if (file.open(QIODevice::ReadOnly) && QImageReader(&file).format() == "png" && file.reset()) {
            // Stored as it came; decoded once per import at most while the pixmap stays cached.
            const QByteArray bytes = file.readAll();
            m_storedPictures.insert(path, bytes);
            m_pagePictures->prefetch(bytes);
        } else {
            m_picturesToConvert.append(path);
        }
    }
    convertPicturesAhead();
}

// The path is captured by value because the job runs after this call has returned. If the work
// fails, the guard answers with noPicture(), so the page goes on as with an unreadable file.
QFuture<VqGraphicsScene::DecodedPicture> VqCFFImportReader::pictureConversion(const QString &path)
{
    return QtConcurrent::run(&m_pictureDecoders, [path] {
        return VqWorkerGuard::run(
            "picture decoding", [&path] { return pictureFile(path); }, [](const QString &) { return noPicture(); });
    });
}

void VqCFFImportReader::convertPicturesAhead()
{
    // Each conversion holds its whole decoded picture until the page takes it: three of
    // 5,000 x 5,000 keep a page of 20 such JPEGs under 10 s and 1 GB (bench_picture_budget).
    constexpr int conversionsAhead = 3;
    // Tops the running conversions up to the limit. With five files, three start at once; the
    // fourth starts when pictureAt() has taken one of them.
    while (m_decodedPictures.size() < conversionsAhead && !m_picturesToConvert.isEmpty()) {
        // The path leaves the waiting list as it enters m_decodedPictures. pictureAt() relies on
        // finding it in one of the two and not in both, or the file would be converted twice.
        const QString path = m_picturesToConvert.takeFirst();
        m_decodedPictures.insert(path, pictureConversion(path));
    }
}

void VqCFFImportReader::startPage()
{
    // A stroke lies on one page: pieces of another page under the same key make another stroke.
    m_strokesByKey.clear();
    // The new page goes behind the last one. If it cannot be made m_openPage is null, which
    // readPage() takes as failure.
    m_openPage = VqPersistenceManager::instance()->createDocumentSceneAt(m_document, m_document->pageCount(),
                                                                        false, false);
    if (!m_openPage)
        return;
    // The page is written and let go, never shown: an index of its items would only cost.
    m_openPage->setItemIndexMethod(QGraphicsScene::NoIndex);
    // The entry that follows the page until it is written: its files still being written, and the
    // ids by which extension entries may reach it.
    MadePage made;
    made.scene = m_openPage;
    // The count already includes the new page, hence the 1 taken off.
    made.index = m_document->pageCount() - 1;
    m_pages.append(made);
    // Written beside the page's reading, and waited for before the page file is.
    m_openPage->setItemFileWriter([this](const QString &folder, const QUuid &uuid, const QString &extension,
                                         const QByteArray &data, QString *) {
        // True is returned before the file is written. A failure shows later in the future, which
        // hasItemFilesWritten() looks at.
        m_pages.last().itemFiles.append(itemFileWriting(folder, uuid, extension, data));
        return true;
    });
    // Moves the centre of the view box to the origin of the scene: for "0 0 1000 1000" the offset
    // is (-500, -500), and a point at (500, 500) lands at (0, 0).
    if (m_sourceBox.x() >= 0 || m_sourceBox.y() >= 0)
        m_offset = -m_sourceBox.center();
    const QRectF page = m_openPage->normalizedSceneRect(-1);
    // The smaller ratio lets the whole box fit with its proportions kept. A page of 1280 x 960 and
    // a box of 1000 x 1000 give min(1.28, 0.96) = 0.96.
    m_fitScale = qMin(page.width() / m_centredSourceBox.width(), page.height() / m_centredSourceBox.height());
}

// Starts writing a picture file and returns a future of the error text, empty on success. Equal
// bytes with an equal extension are written once; later requests, from other pages too, share that
// first file under their own names.
QFuture<QString> VqCFFImportReader::itemFileWriting(const QString &folder, const QUuid &uuid, const QString &extension,
                                                    const QByteArray &data)
{
    // Copies of the arguments, as the job outlives this call. The byte array is shared and not
    // duplicated by this.
    const auto write = [folder, uuid, extension, data] {
        QString error;
        return VqItemFiles::writeImageFile(folder, uuid, extension, data, &error) ? QString() : error;
    };
    const auto guarded = [](auto work) {
        return VqWorkerGuard::run("picture file writing", work, [](const QString &why) { return why; });
    };
    // Writings run at once: the same picture named again waits for its first file, and shares it.
    const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha256) + extension.toUtf8();
    // The hash is touched on this thread alone; the jobs are given copies of what they need from
    // it.
    const auto first = m_firstItemFiles.constFind(key);
    if (first == m_firstItemFiles.cend()) {
        QFuture<QString> writing = QtConcurrent::run(&m_itemFileWriters, [guarded, write] { return guarded(write); });
        // Path and future are remembered together: a later request needs the first to share the
        // file and the second to know when it is complete.
        m_firstItemFiles.insert(key, {VqItemFiles::imageFilePath(folder, uuid, extension), writing});
        return writing;
    }
    const QString firstPath = first->path;
    const QString path = VqItemFiles::imageFilePath(folder, uuid, extension);
    // If the first writing failed, or its file cannot be shared, this job writes its own copy, so
    // a fault of the first file does not pass to the others.
    return QtConcurrent::run(&m_itemFileWriters, [guarded, firstWriting = first->writing, firstPath, path, write] {
        return guarded([&] {
            // Started before this one, it runs now or is run here.
            return firstWriting.result().isEmpty() && VqFileSystemUtils::shareFile(firstPath, path) ? QString()
                                                                                                   : write();
        });
    });
}

// Picks the reader by local name. An element without a reader counts as read, and a wrong
// namespace is only logged. What false means is up to the caller: readPage() ends the page,
// readSwitch() tries the next child, and readSvgGroup() goes on.
bool VqCFFImportReader::dispatchElement(const QDomElement &element)
{
    if (element.namespaceURI() != VqIwbNamespaces::svg)
        qCWarning(lcInterchange) << "Incorrect namespace, error at content file, line number" << lineOf(element);
    using Reader = bool (VqCFFImportReader::*)(const QDomElement &);
    static const QHash<QString, Reader> readers = {
        {QStringLiteral("g"), &VqCFFImportReader::readSvgGroup},
        {QStringLiteral("switch"), &VqCFFImportReader::readSwitch},
        {QStringLiteral("rect"), &VqCFFImportReader::readRect},
        {QStringLiteral("ellipse"), &VqCFFImportReader::readEllipse},
        {QStringLiteral("polygon"), &VqCFFImportReader::readPolygon},
        {QStringLiteral("polyline"), &VqCFFImportReader::readPolyline},
        {QStringLiteral("text"), &VqCFFImportReader::readText},
        {QStringLiteral("textarea"), &VqCFFImportReader::readTextArea},
        {QStringLiteral("image"), &VqCFFImportReader::readImage},
        {QStringLiteral("flash"), &VqCFFImportReader::readFlash},
        {QStringLiteral("a"), &VqCFFImportReader::readAudioAnchor},
        {QStringLiteral("video"), &VqCFFImportReader::readVideo},
    };
    const Reader reader = readers.value(localNameOf(element));
    return reader ? (this->*reader)(element) : true;
}

// Takes the first alternative whose reader does not fail and leaves the rest. False when none is
// left, an empty switch included.
bool VqCFFImportReader::readSwitch(const QDomElement &element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (dispatchElement(child))
            return true;
    }
    return false;
}

// The last step, after the extension entries. The order matters: the picture files first, then the
// pages that were still held, then the wait for the writer, and last the release, which may still
// find a page that could not be written.
bool VqCFFImportReader::writePages()
{
    if (m_document->pageCount() == 0) {
        qCDebug(lcInterchange) << "No pages created";
        return false;
    }
    // The extension section has been applied: every page is final.
    m_extensionReach = ExtensionReach();
    // The empty reach set above names no item, so no page is held back for it. Unfinished picture
    // files would still hold one back, and no later call would queue it: hence the wait for all of
    // them before writeFinishedPages().
    bool itemFilesWritten = false;
    m_turns.waitWhile([&itemFilesWritten] { return !itemFilesWritten; }, [&](int timeoutMs) {
        itemFilesWritten = m_itemFileWriters.waitForDone(timeoutMs);
    });
    writeFinishedPages();
    m_turns.waitWhile([this] { return m_writer->pendingCount() > 0; },
                      [this](int timeoutMs) { m_writer->waitForWritten(timeoutMs); });
    // Has to come before the result is returned, since it may still set m_pageWriteFailed.
    releaseWrittenPages();
    return !m_pageWriteFailed;
}

// Queues the pages that can no longer change. Called after each page read and once more at the
// end, so a page passed over now is looked at again later.
void VqCFFImportReader::writeFinishedPages()
{
    // Which pages the extension section may change is known once the whole
    // content has been run through; until then every page is held.
    if (!m_extensionReach && m_content->isScanned())
        m_extensionReach = std::move(m_scannedReach);
    if (!m_extensionReach)
        return;
    for (MadePage &page : m_pages) {
        // A page waits here while an extension entry may still change it or while its picture
        // files are being written. The flag keeps it from being queued twice, as it stays in
        // m_pages until its writing is reported.
        if (page.queued || isReached(page) || !hasItemFilesWritten(page))
            continue;
        // The files on worker threads, the thumbnail drawn from the page as
        // built; nothing here touches the page again until it is written.
        page.queued = true;
        m_writer->write(m_document, page.scene, page.index, VqImportedPageWriter::PageUse::HandedOver);
        m_turns.turnWhenDue();
        // Bounds how many built pages wait for the writer, and with them the memory they hold.
        m_turns.waitWhile([this] { return m_writer->isFull(); },
                          [this](int timeoutMs) { m_writer->waitForWritten(timeoutMs); });
    }
    // After the loop and not inside it, because releasing erases from m_pages.
    releaseWrittenPages();
}

// Lets go of the pages the writer has reported since the last call and checks whether they were
// really written.
void VqCFFImportReader::releaseWrittenPages()
{
    // The list is emptied as it is taken, so that no index is handled twice.
    for (const int index : std::exchange(m_writtenPages, {})) {
        // Looked up by page index: positions in m_pages shift as written pages are erased.
        const auto page = std::find_if(m_pages.begin(), m_pages.end(),
                                       [index](const MadePage &made) { return made.index == index; });
        if (page == m_pages.end())
            continue;
        // A page whose file could not be written is left modified.
        if (page->scene->isModified()) {
            qCWarning(lcInterchange) << "cannot write page" << index;
            m_pageWriteFailed = true;
        }
        for (const QString &id : std::as_const(page->ids)) {
            const auto item = m_itemsById.constFind(id);
            // The items go with their scene, so their pointers must leave the map before the page
            // is erased. The scene is compared because a later page may have used the same id
            // again, and its entry has to stay.
            if (item != m_itemsById.cend() && (*item)->scene() == page->scene.get())
                m_itemsById.erase(item);
        }
        m_pages.erase(page);
    }
}

// False while a file of the page is still being written. After that the results are looked at
// once: a failure is logged and makes the import fail at the end, but the page itself still goes
// to the writer.
bool VqCFFImportReader::hasItemFilesWritten(MadePage &page)
{
    for (const QFuture<QString> &file : std::as_const(page.itemFiles)) {
        if (!file.isFinished())
            return false;
    }
    // The list is emptied here, so a second call for the same page does not report its failures
    // again.
    for (const QFuture<QString> &file : std::exchange(page.itemFiles, {})) {
        if (!file.result().isEmpty()) {
            qCWarning(lcInterchange).noquote() << "cannot store a picture of page" << page.index << file.result();
            m_pageWriteFailed = true;
        }
    }
    return true;
}

// Whether an extension entry names something on the page, by id or by the uuid of a stroke piece.
// m_extensionReach must be set, which writeFinishedPages() checks before.
bool VqCFFImportReader::isReached(const MadePage &page) const
{
    return std::any_of(page.ids.cbegin(), page.ids.cend(),
                       [this](const QString &id) { return m_extensionReach->ids.contains(id); })
        || std::any_of(page.pieceUuids.cbegin(), page.pieceUuids.cend(),
                       [this](const QUuid &uuid) { return m_extensionReach->pieceUuids.contains(uuid); });
}

// Collects, as the content is scanned, the ids that extension entries will act on. That lets pages
// out of reach be written while others are still being read. In the constructor's callback the
// result goes to m_scannedReach, which is not looked at before isScanned() says the scan is over.
// What is missed here would be changed too late, so the conditions must cover what
// readExtensionElement() does to an item.
void VqCFFImportReader::addExtensionReach(const QDomElement &entry, ExtensionReach &reach)
{
    const QString name = localNameOf(entry);
    // Items are made unlocked: an element that only unlocks changes nothing.
    if (name == QLatin1String("element")
        && (attr(entry, QStringLiteral("locked")) == QLatin1String("true")
            || hasAttr(entry, QStringLiteral("editable"))))
        reach.ids.insert(attr(entry, QStringLiteral("ref")));
    else if (name == QLatin1String("group"))
        addGroupReach(entry, reach, 1);
}

// Follows the same nesting as readExtensionGroup(), so that it finds the members that one will
// look for.
void VqCFFImportReader::addGroupReach(const QDomElement &group, ExtensionReach &reach, int depth)
{
    // Deeper groups are skipped when read.
    if (depth > maxGroupDepth)
        return;
    for (QDomElement child = group.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (localNameOf(child) == QLatin1String("group")) {
            addGroupReach(child, reach, depth + 1);
            continue;
        }
        const QString ref = attr(child, QStringLiteral("ref"));
        reach.ids.insert(ref);
        // A reference longer than one braced uuid names a piece of a stroke by the uuid in its
        // last 38 characters. The piece is later found by that uuid and not by its id.
        if (ref.size() > uuidTextLength)
            reach.pieceUuids.insert(uuidIn(ref.right(uuidTextLength)));
    }
}

// Groups and the extension section

bool VqCFFImportReader::readSvgGroup(const QDomElement &element)
{
    // Owned here until the page or an outer group takes it, so a group that stays empty is freed
    // on return.
    auto group = std::make_unique<VqGraphicsGroupContainerItem>();
    // A g inside a g becomes a group inside the outer group.
    VqGraphicsGroupContainerItem *outer = m_openGroup;
    // While this is set, finishItem() moves finished items into the group. A member that cannot be
    // read is left out without ending the group.
    m_openGroup = group.get();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        dispatchElement(child);
    m_openGroup = outer;
    const QList<QGraphicsItem *> members = group->childItems();
    // Empty when no member could be read, and also when the members were pieces of pen strokes,
    // which go to the page directly.
    if (members.isEmpty())
        return true;
    // m_openGroup is the outer group again at this point; null means that this group was the
    // outermost.
    if (!m_openGroup) {
        m_openPage->addGroup(group.release());
        return true;
    }
    // An inner group goes straight into the outer one: on the page first, its
    // whole subtree would leave the page again at each level. It stacks as its
    // top member, above its earlier siblings and below its later ones.
    const auto top = std::max_element(members.cbegin(), members.cend(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->zValue() < b->zValue();
    });
    // The value is the highest among the members: with members at 3, 4 and 7 the group is stacked
    // at 7.
    group->setZValue((*top)->zValue());
    m_openGroup->addToGroup(group.release());
    return true;
}

// Applies "locked" and "editable" to the item whose id the entry names. An entry without a
// reference, or one that names no known item, changes nothing.
bool VqCFFImportReader::readExtensionElement(const QDomElement &element)
{
    if (element.namespaceURI() != VqIwbNamespaces::iwb)
        qCWarning(lcInterchange) << "incorrect iwb element namespace, incorrect document";
    if (!hasAttr(element, QStringLiteral("ref")))
        return true;
    const QString ref = attr(element, QStringLiteral("ref"));
    // An element outside the reach only unlocks an item made unlocked; its page may be with the writer.
    if (m_extensionReach && !m_extensionReach->ids.contains(ref))
        return true;
    // Null for an unknown id. The entries of released pages have left the map, so what is found
    // here still exists.
    QGraphicsItem *item = m_itemsById.value(ref);
    VqGraphicsItemDelegate *delegate = item ? VqGraphicsItem::delegateOf(item) : nullptr;
    if (!delegate)
        return true;
    // A missing "locked" attribute unlocks, as any value but "true" does.
    delegate->lock(attr(element, QStringLiteral("locked")) == QLatin1String("true"));
    if (hasAttr(element, QStringLiteral("editable"))) {
        // Items that are not text have another delegate, and "editable" passes them by.
        if (auto *textDelegate = qobject_cast<VqGraphicsTextItemDelegate *>(delegate))
            textDelegate->setEditable(attr(element, QStringLiteral("editable")) == QLatin1String("true"));
    }
    return true;
}

// Looks through the held pages in order. *page is written only when the item is found, so the
// caller sets it to null first.
QGraphicsItem *VqCFFImportReader::findOnPages(const QUuid &uuid, VqGraphicsScene **page) const
{
    // A page with the writer holds nothing the extension section reaches.
    for (const MadePage &made : m_pages) {
        if (made.queued)
            continue;
        if (QGraphicsItem *item = made.scene->itemForUuid(uuid)) {
            *page = made.scene.get();
            return item;
        }
    }
    return nullptr;
}

// Builds the group an extension entry describes and returns what stands for it: a container, the
// one member that was found, or null. *page receives the page it lies on. Nested groups are built
// first and come back as a single member. A group that is too deep returns before writing *page,
// which the callers have set to null.
QGraphicsItem *VqCFFImportReader::readExtensionGroup(const QDomElement &element, VqGraphicsScene **page, int depth)
{
    if (depth > maxGroupDepth) {
        qCWarning(lcInterchange) << "group nesting too deep, skipped";
        return nullptr;
    }
    // Members are found on their own page (groups of every page are written
    // into the one extension section); the first member's page holds the group.
    VqGraphicsScene *groupPage = nullptr;
    // Asking has an effect: the first page asked about becomes the page of the group, and members
    // of other pages are refused after that. So it is asked last in each condition, when the item
    // is known to be a member.
    auto onGroupPage = [&groupPage](VqGraphicsScene *itemPage) {
        if (!groupPage)
            groupPage = itemPage;
        return itemPage == groupPage;
    };
    QList<QGraphicsItem *> members;
    // Pieces are gathered by the first 37 characters of their reference, the part that pieces of
    // one stroke have in common.
    QMap<QString, QList<VqGraphicsPolygonItem *>> strokesByKey;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (localNameOf(child) == QLatin1String("group")) {
            VqGraphicsScene *nestedPage = nullptr;
            QGraphicsItem *nested = readExtensionGroup(child, &nestedPage, depth + 1);
            // A nested group may come back as its one member, which this group can name as well;
            // hence the test for duplicates.
            if (nested && onGroupPage(nestedPage) && !members.contains(nested))
                members.append(nested);
            continue;
        }
        const QString ref = attr(child, QStringLiteral("ref"));
        // An id no reader has recorded cannot be on a page, and the search over the pages is
        // saved.
        if (!m_importedIds.contains(ref))
            continue;
        VqGraphicsScene *itemPage = nullptr;
        if (ref.size() > uuidTextLength) {
            QGraphicsItem *item = findOnPages(uuidIn(ref.right(uuidTextLength)), &itemPage);
            if (item && item->type() == VqItemType::Polygon && onGroupPage(itemPage))
                strokesByKey[ref.left(uuidTextLength - 1)].prepend(static_cast<VqGraphicsPolygonItem *>(item));
            continue;
        }
        QGraphicsItem *item = m_itemsById.value(ref);
        if (!item || members.contains(item))
            continue;
        // Finds the page that holds the item's scene. If none does, itemPage stays null and the
        // item is no member.
        for (const MadePage &made : std::as_const(m_pages)) {
            if (made.scene.get() == item->scene())
                itemPage = made.scene.get();
        }
        if (itemPage && onGroupPage(itemPage))
            members.append(item);
    }

    // Makes one strokes group per key. groupPage is set here whenever there is a key, since a
    // piece is only gathered after onGroupPage() has accepted its page.
    for (auto it = strokesByKey.cbegin(); it != strokesByKey.cend(); ++it) {
        auto *strokes = new VqGraphicsStrokesGroup;
        // The pieces leave the stroke record they were given while the page was read and share
        // this one from now on.
        auto *stroke = new VqGraphicsStroke(std::shared_ptr<VqGraphicsScene>());
        for (VqGraphicsPolygonItem *polygon : it.value()) {
            // The strokes group is on no page yet, so its polygons leave the page first and come
            // back with the group at addItem().
            groupPage->removeItem(polygon);
            groupPage->removeFromOwnedItems(polygon);
            polygon->setStrokesGroup(strokes);
            polygon->setStroke(stroke);
            strokes->addToGroup(polygon);
        }
        groupPage->addItem(strokes);
        members.append(strokes);
    }

    *page = groupPage;
    // One member makes no group: it stays on the page by itself.
    if (members.size() < 2)
        return members.value(0);
    auto *container = new VqGraphicsGroupContainerItem;
    for (QGraphicsItem *member : std::as_const(members)) {
        // The container takes the members over as its children; the page must not count them among
        // its own items any longer.
        groupPage->removeFromOwnedItems(member);
        container->addToGroup(member);
    }
    groupPage->addGroup(container);
    return container;
}

// Shared steps

bool VqCFFImportReader::leftOutWithoutPackage()
{
    // Content outside a package would take its media from whatever folder it
    // lies in (Downloads, home): it has none.
    if (!m_contentFolder.isEmpty())
        return false;
    // Counted for the one warning in convertContentFile(). The true below makes the reader skip
    // the element and lets the page go on.
    ++m_mediaLeftOut;
    return true;
}

// The path of a media file inside the package, or an empty text when the reference leads out of
// it, names a folder or names nothing. The readers of media return false for the empty text, which
// ends a page, unlike a malformed element.
QString VqCFFImportReader::packageFile(const QString &href) const
{
    // Media come from the package only: a reference leading elsewhere is a missing file.
    const QString path = VqAssetPaths::resolveInside(m_contentFolder, href);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCDebug(lcInterchange) << "can't load file" << m_contentFolder + QLatin1Char('/') + href
                               << "maybe file corrupted";
        return {};
    }
    return path;
}

// 96 stands in where there is no display manager. Font sizes and the resolution of the painted
// pictures both come from here, so text is painted at the size it was measured for.
double VqCFFImportReader::controlDpi() const
{
    return VqApplication::displayManager
        ? VqApplication::displayManager->logicalDpi(VqDisplayManager::ScreenRole::Control)
        : 96.0;
}

// Gives a generator that paints into m_renderedSvg. There is one buffer for the whole reader: a
// new call empties it, so a picture has to be taken over by addRenderedSvg() before the next one
// is begun.
std::unique_ptr<QSvgGenerator> VqCFFImportReader::newSvgGenerator(qreal width, qreal height)
{
    // QBuffer does not accept new data while it is open, so it is closed first.
    m_renderedSvg.close();
    m_renderedSvg.setData(QByteArray());
    m_renderedSvg.open(QIODevice::WriteOnly);
    auto generator = std::make_unique<QSvgGenerator>();
    generator->setOutputDevice(&m_renderedSvg);
    generator->setResolution(int(controlDpi()));
    // The size in pixels is whole, so 80.6 becomes 80; the view box keeps the fraction, and the
    // painting is done in its units.
    generator->setSize(QSize(int(width), int(height)));
    generator->setViewBox(QRectF(0, 0, width, height));
    return generator;
}

// Makes an item of the picture just painted. The painter and its generator must be gone by then,
// since the SVG text is complete only after the painting has ended; that is why the readers paint
// inside a block of their own. Null when the page did not take it.
QGraphicsItem *VqCFFImportReader::addRenderedSvg(const QDomElement &element)
{
    return storedOrSkipped(element, m_openPage->addSvg(QUrl(), QPointF(), m_renderedSvg.data()));
}

// Hands the item through and logs when it is null. The readers then return true, so one item that
// cannot be stored costs the page nothing else.
QGraphicsItem *VqCFFImportReader::storedOrSkipped(const QDomElement &element, QGraphicsItem *item) const
{
    if (!item) {
        qCWarning(lcInterchange).noquote() << QStringLiteral("%1 element at line %2 could not be stored, skipped")
                                                   .arg(localNameOf(element))
                                                   .arg(lineOf(element));
    }
    return item;
}

// readExtensionGroup() passes over references that are not noted here.
void VqCFFImportReader::recordId(const QDomElement &element)
{
    m_importedIds.insert(attr(element, QStringLiteral("id")));
}

// Clears the item's transform, sets its rotation and returns the translation. Call it before
// placeItem(), which multiplies its scale onto the transform found there: clearing it later would
// undo the scale.
QTransform VqCFFImportReader::applyTransform(const QDomElement &element, QGraphicsItem *item)
{
    item->setTransform(QTransform());
    if (!hasAttr(element, QStringLiteral("transform")))
        return QTransform();
    return appliedSteps(knownTransform(attr(element, QStringLiteral("transform"))), item);
}

// Stretches the item to width x height and puts it at (x, y), all in file units, then applies the
// page's scale. With a scale of 0.96 and an offset of -500, an item 200 wide for a box of 100 at x
// = 600 is scaled by 0.5 * 0.96 = 0.48 and lands at (600 - 500) * 0.96 = 96.
void VqCFFImportReader::placeItem(QGraphicsItem *item, qreal width, qreal height, qreal x, qreal y) const
{
    const QRectF bounds = item->boundingRect();
    // An empty item (a picture that could not be read) keeps its own size.
    const qreal sx = bounds.width() > 0 ? width / bounds.width() : 1.0;
    const qreal sy = bounds.height() > 0 ? height / bounds.height() : 1.0;
    // The scale is combined with the transform already there instead of replacing it.
    item->setTransform(QTransform::fromScale(sx * m_fitScale, sy * m_fitScale), true);
    // Positions are whole numbers, cut towards zero: 96.7 becomes 96 and -10.7 becomes -10.
    item->setPos(std::trunc((x + m_offset.x()) * m_fitScale), std::trunc((y + m_offset.y()) * m_fitScale));
}

// The common ending for elements with a box of their own. The item is placed before finishItem()
// may move it into a group.
void VqCFFImportReader::placeInBox(const QDomElement &element, QGraphicsItem *item, const QRectF &box)
{
    recordId(element);
    const QTransform t = applyTransform(element, item);
    placeItem(item, box.width(), box.height(), box.x() + t.dx(), box.y() + t.dy());
    finishItem(element, item);
}

// For the extension entries, which come after the pages. When an id occurs twice, the later item
// takes the entry over. The id is noted with the page too, so isReached() can hold the page back
// and releaseWrittenPages() can clear the map.
void VqCFFImportReader::rememberItemById(const QDomElement &element, QGraphicsItem *item)
{
    if (!hasAttr(element, QStringLiteral("id")))
        return;
    const QString id = attr(element, QStringLiteral("id"));
    m_itemsById.insert(id, item);
    m_pages.last().ids.append(id);
}

// The page gives up the item before the group takes it, so that it does not have two owners.
void VqCFFImportReader::addToOpenGroup(QGraphicsItem *item)
{
    m_openPage->removeFromOwnedItems(item);
    m_openGroup->addToGroup(item);
}

void VqCFFImportReader::finishItem(const QDomElement &element, QGraphicsItem *item)
{
    rememberItemById(element, item);
    if (m_openGroup)
        addToOpenGroup(item);
}

int VqCFFImportReader::lineOf(const QDomElement &element) const
{
    return element.lineNumber() + m_lineOffset;
}

// The result is true on purpose: the element is lost, but the rest of the page is read.
bool VqCFFImportReader::skipMalformed(const QDomElement &element) const
{
    qCWarning(lcInterchange).noquote() << QStringLiteral("malformed %1 element at line %2 skipped")
                                              .arg(localNameOf(element))
                                              .arg(lineOf(element));
    return true;
}

// Audio and ellipse

bool VqCFFImportReader::readAudioAnchor(const QDomElement &element)
{
    // The icon is the first child element; a comment before it is no icon.
    const QDomElement icon = element.firstChildElement();
    // Without a child element the icon is a null element, its numbers read as 0, and the sound is
    // placed at (0, 0).
    const double x = number(icon, QStringLiteral("x"));
    const double y = number(icon, QStringLiteral("y"));
    if (!isSaneCoordinate(x) || !isSaneCoordinate(y))
        return skipMalformed(element);
    if (!hasAttr(element, QStringLiteral("href")))
        return false;
    // Asked after the tests above, so that only elements which do name a file are counted as left
    // out.
    if (leftOutWithoutPackage())
        return true;
    const QString path = packageFile(attr(element, QStringLiteral("href")));
    if (path.isEmpty())
        return false;
    const QUuid uuid = QUuid::createUuid();
    m_importedIds.insert(attr(element, QStringLiteral("id")));
    QString copy;
    // The item is made from the document's copy and not from the package file.
    if (!VqPersistenceManager::instance()->addFileToDocument(m_document, path, QStringLiteral("audios"), uuid, copy))
        return false;
    QGraphicsItem *item = m_openPage->addAudio(QUrl::fromLocalFile(copy), false, QPointF());
    if (!item)
        return false;
    item->setTransform(QTransform());
    const QTransform t = hasAttr(icon, QStringLiteral("transform"))
        ? readTransform(attr(icon, QStringLiteral("transform")), item)
        : QTransform();
    // The element gives no size here: handing in the item's own bounds makes the stretch 1, and
    // just the page's scale is left.
    const QRectF bounds = item->boundingRect();
    placeItem(item, bounds.width(), bounds.height(), x + t.dx(), y + t.dy());
    finishItem(element, item);
    return true;
}

// Paints the ellipse on a canvas of 2 rx by 2 ry and places that by its corner: a centre at x =
// 100 with rx = 40 gives a canvas 80 wide at x = 60.
bool VqCFFImportReader::readEllipse(const QDomElement &element)
{
    const double rx = number(element, QStringLiteral("rx"));
    const double ry = number(element, QStringLiteral("ry"));
    const double cx = number(element, QStringLiteral("cx"));
    const double cy = number(element, QStringLiteral("cy"));
    const int strokeWidth = attr(element, QStringLiteral("stroke-width")).toInt();
    if (!isSaneSize(rx) || !isSaneSize(ry) || !isSaneCoordinate(cx) || !isSaneCoordinate(cy)
        || !isSaneCoordinate(strokeWidth))
        return skipMalformed(element);
    {
        // The block ends the painter and then the generator, in this order, before
        // addRenderedSvg() reads the buffer.
        const std::unique_ptr<QSvgGenerator> generator = newSvgGenerator(2 * rx, 2 * ry);
        QPainter painter(generator.get());
        // A missing or unreadable colour is painted black here, for the outline and for the
        // filling.
        painter.setPen(QPen(paintable(readColor(attr(element, QStringLiteral("stroke")))), strokeWidth));
        painter.setBrush(QBrush(paintable(readColor(attr(element, QStringLiteral("fill"))))));
        painter.drawEllipse(QRect(0, 0, int(2 * rx), int(2 * ry)));
    }
    QGraphicsItem *item = addRenderedSvg(element);
    if (!item)
        return true;
    recordId(element);
    applyTransform(element, item);
    placeItem(item, 2 * rx, 2 * ry, cx - rx, cy - ry);
    finishItem(element, item);
    return true;
}

// Shapes

bool VqCFFImportReader::readRect(const QDomElement &element)
{
    const std::optional<QRectF> box = saneBox(element);
    const int strokeWidth = attr(element, QStringLiteral("stroke-width")).toInt();
    // The size is tested again with the stroke added: a negative stroke width could bring it to 0
    // or below, and a large one past the bound.
    if (!box || !isSaneCoordinate(strokeWidth) || !isSaneSize(box->width() + strokeWidth)
        || !isSaneSize(box->height() + strokeWidth))
        return skipMalformed(element);
    double x = box->x();
    double y = box->y();
    double width = box->width();
    double height = box->height();
    // Unlike in readEllipse(), a missing or unreadable fill stays invalid, and the rectangle is
    // then not filled.
    const QColor fill = hasAttr(element, QStringLiteral("fill")) ? readColor(attr(element, QStringLiteral("fill")))
                                                                  : QColor();
    const QColor stroke = hasAttr(element, QStringLiteral("stroke"))
        ? readColor(attr(element, QStringLiteral("stroke")))
        : QColor();
    // The outline lies half outside the rectangle, so the canvas grows by it: x = 10 and width =
    // 100 with a stroke of 4 give x = 8 and width = 104. The halves are whole numbers: a stroke of
    // 3 moves the corner by 1.
    x -= strokeWidth / 2;
    y -= strokeWidth / 2;
    width += strokeWidth;
    height += strokeWidth;
    {
        const std::unique_ptr<QSvgGenerator> generator = newSvgGenerator(width, height);
        QPainter painter(generator.get());
        const QRect box(0, 0, int(width), int(height));
        if (fill.isValid()) {
            painter.setBrush(QBrush(fill));
            painter.fillRect(box, fill);
        }
        QPen pen;
        if (stroke.isValid())
            pen.setColor(stroke);
        if (strokeWidth != 0)
            pen.setWidth(strokeWidth);
        painter.setPen(pen);
        painter.drawRect(box);
    }
    QGraphicsItem *item = addRenderedSvg(element);
    if (!item)
        return true;
    recordId(element);
    applyTransform(element, item);
    placeItem(item, width, height, x, y);
    finishItem(element, item);
    return true;
}

bool VqCFFImportReader::readPolygon(const QDomElement &element)
{
    return readPolyShape(element, true);
}

bool VqCFFImportReader::readPolyline(const QDomElement &element)
{
    return readPolyShape(element, false);
}

// Two kinds of items come out of this. A piece of a pen stroke, known by its id, becomes a polygon
// item that can be grouped again; another shape is painted into a picture and placed like a
// rectangle. A point that cannot be read is dropped, while one out of range drops the whole
// element.
bool VqCFFImportReader::readPolyShape(const QDomElement &element, bool closed)
{
    QPolygonF polygon;
    const QString points = attr(element, QStringLiteral("points"));
    polygon.reserve(points.count(u' ') + 1);
    // What toReal() refuses (a word, "inf", a number no float holds) is
    // read as QString::toFloat() reads it, for the range check below.
    const auto coordinateOf = [](QStringView text) {
        bool ok = false;
        const qreal value = VqPageFileNumbers::toReal(text, &ok);
        return ok ? value : qreal(text.toFloat());
    };
    // Read without a list of parts per point: a page holds thousands of points.
    for (const QStringView pointText : qTokenize(points, u' ', Qt::SkipEmptyParts)) {
        constexpr int maxParts = 4;
        QStringView parts[maxParts];
        int partCount = 0;
        for (const QStringView part : qTokenize(pointText, u',', Qt::SkipEmptyParts)) {
            // Counting goes on past the array without writing to it, so a point of five or more
            // parts is noticed and refused below.
            if (partCount < maxParts)
                parts[partCount] = part;
            ++partCount;
        }
        QPointF point;
        if (partCount == 2) {
            point = QPointF(coordinateOf(parts[0]), coordinateOf(parts[1]));
        } else if (partCount == 4) {
            // Decimal commas: "1,5,2,5" is (1.5, 2.5).
            point = QPointF(QStringLiteral("%1.%2").arg(parts[0], parts[1]).toFloat(),
                            QStringLiteral("%1.%2").arg(parts[2], parts[3]).toFloat());
        } else {
            QStringList texts;
            for (const QStringView part : pointText.split(u',', Qt::SkipEmptyParts))
                texts.append(part.toString());
            qCWarning(lcInterchange) << "cannot make sense of a 'point' value" << texts;
            continue;
        }
        if (!isSaneCoordinate(point.x()) || !isSaneCoordinate(point.y()))
            return skipMalformed(element);
        polygon.append(point);
    }
    // Cut and tested before it becomes an int, because the conversion of a number outside the
    // range of int is undefined. A width of 2.7 counts as 2.
    const double strokeWidthNumber = std::trunc(number(element, QStringLiteral("stroke-width")));
    if (!isSaneCoordinate(strokeWidthNumber))
        return skipMalformed(element);
    const int w = int(strokeWidthNumber);
    const QString strokeText = attr(element, QStringLiteral("stroke"));
    // An empty text does not go to knownColor(); it ends as black like an unreadable one.
    const QColor stroke = paintable(strokeText.isEmpty() ? QColor() : knownColor(strokeText));
    const QString fillText = attr(element, QStringLiteral("fill"));
    const QColor fill = closed ? paintable(fillText.isEmpty() ? QColor() : knownColor(fillText)) : stroke;
    // An open line that asks for no fill is stroked only; other polylines keep their stroke colour as fill.
    const bool strokedOnly = !closed && fillText == QLatin1String("none");

    const QString id = attr(element, QStringLiteral("id"));
    const QUuid pieceUuid = uuidIn(QStringView(id).right(uuidTextLength));
    // The id of a piece holds two different uuids, the stroke's in front and its own at the end.
    // In an id that is just one "{uuid}" both ends read as the same uuid, and "shape1" gives the
    // null uuid: both are ordinary shapes.
    if (!pieceUuid.isNull() && uuidIn(QStringView(id).left(uuidTextLength - 1)) != pieceUuid) {
        // A piece of a pen stroke: a polygon item at the file's own coordinates.
        VqGraphicsPolygonItem *item = closed ? m_openPage->polygonToPolygonItem(polygon)
                                             : new VqGraphicsPolygonItem(polygon);
        // The pieces of one stroke (one key) share a stroke record: the page
        // writer stores polygons only as parts of a stroke.
        const QString key = id.left(uuidTextLength - 1);
        // A reference into the map, so the record made below is stored for the next piece. Inside
        // this block the name stands for the record and hides the colour.
        VqGraphicsStroke *&stroke = m_strokesByKey[key];
        if (!stroke)
            stroke = new VqGraphicsStroke(std::shared_ptr<VqGraphicsScene>());
        item->setStroke(stroke);
        item->setBrush(QBrush(fill));
        applyTransform(element, item);
        m_openPage->addItem(item);
        // findOnPages() looks the piece up by this uuid when an extension group names it.
        item->setUuid(pieceUuid);
        m_importedIds.insert(id);
        // Lets isReached() hold the page back for groups that name this piece. Such items do not
        // pass through finishItem(), so this is their one trace for the extension section.
        m_pages.last().pieceUuids.append(pieceUuid);
        return true;
    }

    const QRectF bounds = polygon.boundingRect();
    // Room for the pen around the points: bounds of 100 x 50 with w = 4 give a canvas of 104 x 54
    // when closed and 108 x 58 when open.
    const int extra = closed ? w : 2 * w;
    const qreal canvasWidth = bounds.width() + extra;
    const qreal canvasHeight = bounds.height() + extra;
    // A level line has bounds of height 0 and gets its canvas height from the pen alone; with w =
    // 0 nothing is left, and the element is skipped.
    if (!isSaneSize(canvasWidth) || !isSaneSize(canvasHeight))
        return skipMalformed(element);
    {
        const std::unique_ptr<QSvgGenerator> generator = newSvgGenerator(canvasWidth, canvasHeight);
        QPainter painter(generator.get());
        const QPen pen(stroke, w);
        const qreal halfPen = pen.widthF() / 2;
        // Moves the shape to the canvas corner with half a pen to spare: bounds starting at 30
        // with a pen of 4 are painted from 2 on, and the outer edge of the line falls on 0.
        painter.translate(halfPen - bounds.left(), halfPen - bounds.top());
        painter.setPen(pen);
        if (strokedOnly) {
            painter.drawPolyline(polygon);
        } else {
            painter.setBrush(QBrush(fill));
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
    }
    QGraphicsItem *item = addRenderedSvg(element);
    if (!item)
        return true;
    recordId(element);
    const QTransform t = applyTransform(element, item);
    const int h = w / 2;
    // The canvas begins half a pen left of and above the points, so the item does too.
    placeItem(item, canvasWidth, canvasHeight, bounds.left() - h + t.dx(), bounds.top() - h + t.dy());
    finishItem(element, item);
    return true;
}

// Image, video and flash

bool VqCFFImportReader::readImage(const QDomElement &element)
{
    // An image without a reference goes on with an empty path, for which pictureFile() gives no
    // picture. One that names a missing file returns false instead.
    const std::optional<QRectF> box = saneBox(element);
    if (!box)
        return skipMalformed(element);
    QString path;
    if (hasAttr(element, QStringLiteral("href"))) {
        if (leftOutWithoutPackage())
            return true;
        path = packageFile(attr(element, QStringLiteral("href")));
        if (path.isEmpty())
            return false;
    }
    QGraphicsItem *item = storedOrSkipped(element, addPicture(path));
    if (!item)
        return true;
    placeInBox(element, item, *box);
    return true;
}

// Gives the page's picture for a path from the quickest source: bytes stored earlier on this page,
// a conversion already under way, or one started now and waited for.
VqPicture VqCFFImportReader::pictureAt(const QString &path)
{
    const auto stored = m_storedPictures.constFind(path);
    if (stored != m_storedPictures.cend())
        return m_pagePictures->of(*stored);
    // A path still in the waiting list has no conversion yet and jumps the queue; a path in
    // neither list was not prepared. In both cases one is started here, so the take below finds
    // its entry.
    if (m_picturesToConvert.removeOne(path) || !m_decodedPictures.contains(path))
        m_decodedPictures.insert(path, pictureConversion(path));
    // Taken, not copied: the page's pixmap is then made of the only reference to the decoded picture.
    const VqGraphicsScene::DecodedPicture converted = m_decodedPictures.take(path).takeResult();
    // Later uses on this page are served from these bytes. A failed conversion is stored too, with
    // empty bytes, so the file is not tried again for each image naming it.
    m_storedPictures.insert(path, converted.bytes);
    // Taking the result has freed a place among the running conversions.
    convertPicturesAhead();
    return m_pagePictures->of(converted.bytes, converted.picture, converted.format);
}

// Puts the picture on the open page. The VqPicture here is a copy, so clearing its "reduced" mark
// does not reach the one kept for the page.
VqGraphicsPixmapItem *VqCFFImportReader::addPicture(const QString &path)
{
    VqPicture picture = pictureAt(path);
    // The import tells once of pictures past its budget, not each of its pages.
    const bool firstReduced = picture.reduced && !m_reducedPicturesTold;
    // Set after firstReduced is worked out; the other way round the first reduced picture would
    // not be told either.
    m_reducedPicturesTold = m_reducedPicturesTold || picture.reduced;
    picture.reduced = firstReduced;
    VqGraphicsPixmapItem *item = m_openPage->addPicture(picture, nullptr, QPointF(), 1.0, false);
    if (!path.isEmpty() && item && item->pixmap().isNull())
        qCDebug(lcInterchange) << "can't create pixmap for file" << path << "maybe format does not supported";
    return item;
}

// A video element that names an .swf file below "flash/" is read as flash. Other videos are copied
// into the document and keep their own size; the element's width and height are not used.
bool VqCFFImportReader::readVideo(const QDomElement &element)
{
    const QString href = attr(element, QStringLiteral("href"));
    if (href.startsWith(QLatin1String("flash/")) && href.endsWith(QLatin1String(".swf")))
        return readFlash(element);
    const double x = number(element, QStringLiteral("x"));
    const double y = number(element, QStringLiteral("y"));
    if (!isSaneCoordinate(x) || !isSaneCoordinate(y))
        return skipMalformed(element);
    if (!hasAttr(element, QStringLiteral("href")))
        return false;
    if (leftOutWithoutPackage())
        return true;
    const QString path = packageFile(href);
    if (path.isEmpty())
        return false;
    const QUuid uuid = QUuid::createUuid();
    m_importedIds.insert(attr(element, QStringLiteral("id")));
    QString copy;
    if (!VqPersistenceManager::instance()->addFileToDocument(m_document, path, QStringLiteral("videos"), uuid, copy))
        return false;
    QGraphicsItem *item = m_openPage->addVideo(QUrl::fromLocalFile(copy), false, QPointF());
    if (!item)
        return false;
    const QTransform t = applyTransform(element, item);
    const QRectF bounds = item->boundingRect();
    // The item's own bounds go in, so that only the page's scale is applied.
    placeItem(item, bounds.width(), bounds.height(), x + t.dx(), y + t.dy());
    finishItem(element, item);
    return true;
}

// Wraps the file into a small widget in the scratch folder and puts the widget into the element's
// box. False, which ends the page, when the file is missing or no wrapper can be written.
bool VqCFFImportReader::readFlash(const QDomElement &element)
{
    const std::optional<QRectF> box = saneBox(element);
    if (!box)
        return skipMalformed(element);
    QString path;
    if (hasAttr(element, QStringLiteral("href"))) {
        if (leftOutWithoutPackage())
            return true;
        path = packageFile(attr(element, QStringLiteral("href")));
        if (path.isEmpty())
            return false;
    }
    if (!m_flashFolder.exists()) {
        qCDebug(lcInterchange) << "Can't create temporary directory to put flash";
        return false;
    }
    const QSize wrapperSize = VqGraphicsWidgetItem::displayableSize(m_sourceBox.size(), QSize(0, 0));
    QString wrapper = VqGraphicsW3CWidgetItem::writePluginWrapper(
        path, m_flashFolder, QStringLiteral("application/x-shockwave-flash"), wrapperSize, QString());
    if (wrapper.isEmpty()) {
        // Without a flash template the item still holds its place and its file,
        // in a wrapper that names the file, instead of ending the page.
        const QString name = path.isEmpty() ? QStringLiteral("flash") : QFileInfo(path).completeBaseName();
        // The file name comes from the package and is put into HTML, hence the escaping. The
        // wrapper needs a name, so "flash" is used where the file name gives none.
        wrapper = VqGraphicsW3CWidgetItem::writeHtmlWrapper(
            QStringLiteral("<p>%1</p>").arg(QFileInfo(path).fileName().toHtmlEscaped()), m_flashFolder, wrapperSize,
            name.isEmpty() ? QStringLiteral("flash") : name);
    }
    if (wrapper.isEmpty())
        return false;
    auto *item = m_openPage->addW3CWidget(QUrl::fromLocalFile(wrapper), QPointF());
    if (!item)
        return false;
    if (!path.isEmpty())
        item->setSourceUrl(QUrl::fromLocalFile(path));
    placeInBox(element, item, *box);
    return true;
}

// Text

void VqCFFImportReader::readTextFormat(const QDomElement &element, TextFormat &format) const
{
    // With 96 dots per inch, 16 gives 16 * 72 / 96 = 12 points. "16px" is no plain number, reads
    // as 0 and leaves the size to QFont.
    if (hasAttr(element, QStringLiteral("font-size"))) {
        // The number is in pixels of the control screen; one that is no size
        // reads as 0, QFont's own size, as a size with a unit always has.
        format.sizePt = saneFontSizePt(number(element, QStringLiteral("font-size")) * 72 / controlDpi()).value_or(0);
    }
    if (hasAttr(element, QStringLiteral("fill")))
        format.color = readColor(attr(element, QStringLiteral("fill")));
    if (hasAttr(element, QStringLiteral("font-family")))
        format.family = attr(element, QStringLiteral("font-family"));
    // Any value but "italic" turns italics off, so a tspan can end what its text element began.
    if (hasAttr(element, QStringLiteral("font-style")))
        format.italic = attr(element, QStringLiteral("font-style")) == QLatin1String("italic");
    if (hasAttr(element, QStringLiteral("font-weight")))
        format.weight = weightOf(attr(element, QStringLiteral("font-weight")), format.weight);
    if (hasAttr(element, QStringLiteral("text-align")))
        format.alignment = alignmentOf(attr(element, QStringLiteral("text-align")), format.alignment, false);
    if (hasAttr(element, QStringLiteral("font-stretch")))
        format.stretch = attr(element, QStringLiteral("font-stretch"));
    // No item is given, so rotations in the text are passed over and the translation alone is
    // kept.
    if (hasAttr(element, QStringLiteral("transform")))
        format.transform = readTransform(attr(element, QStringLiteral("transform")), nullptr);
}

// Paints the text into a picture in two rounds: first the canvas is measured in the element's own
// font, then drawTextContent() paints text, tspans and breaks onto it. The result is a picture and
// no text item.
bool VqCFFImportReader::readText(const QDomElement &element)
{
    const double x = number(element, QStringLiteral("x"));
    const double y = number(element, QStringLiteral("y"));
    if (!isSaneCoordinate(x) || !isSaneCoordinate(y))
        return skipMalformed(element);
    TextFormat format;
    format.color = QGuiApplication::palette().color(QPalette::WindowText);
    readTextFormat(element, format);
    const QFontMetricsF metrics(format.font());
    // One line per line break, so that every line lies inside the picture.
    const int lines = 1 + lineBreaksIn(element);
    // For a line height of 14, a leading of 1 and three lines: 14 * 3 + 1 * 2 = 44.
    const qreal canvasHeight = metrics.height() * lines + metrics.leading() * (lines - 1);
    // Measured as if the whole text stood on one line, with 5 units to spare.
    const qreal canvasWidth = metrics.boundingRect(element.text()).width() + 5;
    if (!isSaneSize(canvasWidth) || !isSaneSize(canvasHeight))
        return skipMalformed(element);
    // Taken before the painting, because a tspan with a transform of its own overwrites the one in
    // format.
    const QTransform t = format.transform;
    {
        const std::unique_ptr<QSvgGenerator> generator = newSvgGenerator(canvasWidth, canvasHeight);
        QPainter painter(generator.get());
        painter.setFont(format.font());
        painter.setPen(paintable(format.color));
        qreal leading = painter.fontMetrics().leading();
        QPointF cursor;
        QRectF lastBox;
        drawTextContent(element, painter, cursor, canvasWidth, leading, lastBox, format);
    }
    QGraphicsItem *item = addRenderedSvg(element);
    if (!item)
        return true;
    recordId(element);
    item->setTransform(QTransform());
    placeItem(item, canvasWidth, canvasHeight, x + t.dx(), y + t.dy());
    finishItem(element, item);
    return true;
}

// Paints the nodes below element in order and calls itself for a tspan. Cursor, leading and last
// box are shared with the caller by reference, so a tspan goes on where the text before it ended,
// and the text behind it goes on from there.
void VqCFFImportReader::drawTextContent(const QDomElement &element, QPainter &painter, QPointF &cursor,
                                        qreal canvasWidth, qreal &leading, QRectF &lastBox,
                                        TextFormat &format) const
{
    const qreal canvasHeight = painter.device()->height();
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText() || node.isCDATASection()) {
            const QString text = node.nodeValue().trimmed();
            const int flags = int(format.alignment) | Qt::TextWordWrap;
            // Measured first: the height of the box is needed for the painting, and its right edge
            // for the text that follows on the same line.
            const QRectF box = painter.boundingRect(
                QRectF(cursor.x(), cursor.y(), canvasWidth, qMax<qreal>(canvasHeight - cursor.y(), 0)), flags,
                text);
            lastBox = box;
            painter.drawText(QRect(int(cursor.x()), int(cursor.y()), int(canvasWidth), int(box.height())), flags,
                             text);
            // The y stays as it is; only a tbreak begins a new line.
            cursor.setX(box.x() + box.width());
            continue;
        }
        if (!node.isElement())
            continue;
        const QDomElement child = node.toElement();
        const QString name = localNameOf(child);
        if (name == QLatin1String("tspan")) {
            readTextFormat(child, format);
            painter.setFont(format.font());
            painter.setPen(paintable(format.color));
            leading = painter.fontMetrics().leading();
            drawTextContent(child, painter, cursor, canvasWidth, leading, lastBox, format);
        } else if (name == QLatin1String("tbreak")) {
            // The next line starts below the text painted last: with y = 0, a box of 14 and a
            // leading of 1 it is 15, the step readText() reserved for a line.
            cursor.setY(cursor.y() + lastBox.height() + leading);
            cursor.setX(0);
            lastBox = QRectF();
        }
    }
}

// "text-align" is read after "font-stretch" and so has the last word; an unknown alignment keeps
// the justification set before it.
void VqCFFImportReader::readBlockFormat(const QDomElement &element, QTextBlockFormat &format)
{
    if (hasAttr(element, QStringLiteral("font-stretch")))
        format.setAlignment(Qt::AlignJustify);
    if (hasAttr(element, QStringLiteral("text-align")))
        format.setAlignment(alignmentOf(attr(element, QStringLiteral("text-align")), format.alignment(), true));
}

// Unlike readTextFormat(), this takes the font size as points, with or without "pt", and does not
// convert it from pixels. A size or colour that cannot be read leaves the current one in place.
void VqCFFImportReader::readCharFormat(const QDomElement &element, QTextCharFormat &format)
{
    if (hasAttr(element, QStringLiteral("font-size"))) {
        const double size = attr(element, QStringLiteral("font-size")).remove(QStringLiteral("pt")).toDouble();
        if (const std::optional<double> sizePt = saneFontSizePt(size))
            format.setFontPointSize(*sizePt);
    }
    if (hasAttr(element, QStringLiteral("fill"))) {
        const QColor color = readColor(attr(element, QStringLiteral("fill")));
        if (color.isValid())
            format.setForeground(QBrush(color));
    }
    if (hasAttr(element, QStringLiteral("font-family")))
        format.setFontFamilies(QStringList{attr(element, QStringLiteral("font-family"))});
    if (hasAttr(element, QStringLiteral("font-style")))
        format.setFontItalic(attr(element, QStringLiteral("font-style")) == QLatin1String("italic"));
    if (hasAttr(element, QStringLiteral("font-weight")))
        format.setFontWeight(weightOf(attr(element, QStringLiteral("font-weight")), format.fontWeight()));
}

// Builds a rich text document from the element, hands it to the page as HTML and fits the item
// into the box. The defaults are set first and the element's attributes after, so that missing
// ones have something to fall back on.
bool VqCFFImportReader::readTextArea(const QDomElement &element)
{
    const std::optional<QRectF> box = saneBox(element);
    if (!box)
        return skipMalformed(element);
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(Qt::AlignLeft);
    QTextCharFormat charFormat;
    charFormat.setFontPointSize(12);
    charFormat.setForeground(QBrush(QGuiApplication::palette().color(QPalette::WindowText)));
    charFormat.setFontFamilies(QStringList{QStringLiteral("Arial")});
    charFormat.setFontItalic(false);
    charFormat.setFontWeight(400);
    readBlockFormat(element, blockFormat);
    readCharFormat(element, charFormat);

    QTextDocument document;
    document.setPlainText(QString());
    QTextCursor cursor(&document);
    // Sets the format of the document's first, still empty block, for text that comes before a
    // tspan or a tbreak.
    cursor.setBlockFormat(blockFormat);
    cursor.setCharFormat(charFormat);
    fillTextAreaContent(element, cursor, blockFormat, charFormat);

    VqGraphicsTextItem *item = m_openPage->addTextHtml(document.toHtml(), QPointF());
    if (!item)
        return true;
    // Before the size is read below: the width decides how the text wraps, and with that how high
    // it becomes.
    item->resize(box->width(), box->height());
    // Text is locked against editing at first; an extension entry with editable="true" can open it
    // again in readExtensionElement().
    if (auto *delegate = qobject_cast<VqGraphicsTextItemDelegate *>(VqGraphicsItem::delegateOf(item)))
        delegate->setEditable(false);
    // Our fonts may wrap the text into more lines than the box was made for:
    // squeezed into the box's height, its lines would shrink out of sight. It
    // keeps its whole height, scaled as its width is.
    const QSizeF itemSize = item->size();
    // For a box of 400 x 100 and an item that came out at 400 x 150, the height is 150 * 400 / 400
    // = 150, and the item is placed 150 high and not squeezed to 100.
    const qreal wholeHeight = itemSize.height() * box->width() / itemSize.width();
    placeInBox(element, item, QRectF(box->topLeft(), QSizeF(box->width(), qMax(box->height(), wholeHeight))));
    return true;
}

// The counterpart of drawTextContent() for rich text, with the same walk over text, tspans and
// breaks. The cursor carries the position, so a tspan is inserted behind the text before it.
void VqCFFImportReader::fillTextAreaContent(const QDomElement &element, QTextCursor &cursor,
                                            QTextBlockFormat &blockFormat, QTextCharFormat &charFormat) const
{
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText() || node.isCDATASection()) {
            // The trimming drops the line ends and indents that XML puts around the text.
            cursor.insertText(node.nodeValue().trimmed(), charFormat);
            continue;
        }
        if (!node.isElement())
            continue;
        const QDomElement child = node.toElement();
        const QString name = localNameOf(child);
        if (name == QLatin1String("tspan")) {
            readBlockFormat(child, blockFormat);
            readCharFormat(child, charFormat);
            // This is the format of the whole block the cursor is in, so an alignment given by a
            // tspan also applies to the text already in that line.
            cursor.setBlockFormat(blockFormat);
            cursor.setCharFormat(charFormat);
            fillTextAreaContent(child, cursor, blockFormat, charFormat);
        } else if (name == QLatin1String("tbreak")) {
            // The new block starts with the block and character formats in force at the cursor, so
            // the alignment carries on after a break.
            cursor.insertBlock();
        }
    }
}
