/*
 * Walks a page's XML token by token and builds a graphics scene from it. The root element makes
 * the scene and its settings, and later start tags are dispatched by name to readers that build an
 * item from the current attributes. Images, PDFs, texts and tools go onto the scene as they are
 * read, while stroke polygons gather in strokes groups kept in a table and an order list until
 * finishScene() adds them. The steps run in the order beginReading(), processNextToken() until the
 * stream ends, finishScene(). The current strokes group, current stroke, default fills and z value
 * carry over from one token to the next, so elements must be handled in file order.
 */
#include "formats/VqSvgSubsetReader.h"

#include "formats/VqDocumentPathResolver.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgGroupsReader.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgTextReader.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include "tools/VqGraphicsAxes.h"
#include "tools/VqGraphicsCache.h"
#include "tools/VqGraphicsCompass.h"
#include "tools/VqGraphicsCurtainItem.h"
#include "tools/VqGraphicsProtractor.h"
#include "tools/VqGraphicsRuler.h"
#include "tools/VqGraphicsTriangle.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QStringTokenizer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace {
using Space = VqSvgAttributeSource::Space;

// Lets the constructor's initializer list ask for the folder without testing the pointer: a null
// document gives an empty folder.
QString folderOf(const std::shared_ptr<VqDocumentProxy> &document)
{
    return document ? document->persistencePath() : QString();
}

// The one spelling used for the keys of the strokes group table. A stroke's "parent" text is
// compared with it as written, so a change of format here would part strokes from their groups.
QString keyOf(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

void warnNoSense(QLatin1String attribute, QStringView value)
{
    qCWarning(lcFormats).noquote() << QStringLiteral("cannot make sense of '%1' value ").arg(attribute)
                                          + value.toString();
}

// Case and spacing count: "TRUE", "1" and an absent attribute all read as false.
bool isExactlyTrue(QStringView text)
{
    return text == QLatin1String("true");
}

bool isOneOf(QStringView name, std::initializer_list<QLatin1String> names)
{
    return std::any_of(names.begin(), names.end(), [name](QLatin1String candidate) { return name == candidate; });
}

// The first Count pieces of text split at separator (empty pieces skipped), read
// by toNumber; nullopt when there are fewer or one of them is no number.
template<typename Number, std::size_t Count>
std::optional<std::array<Number, Count>> leadingNumbers(QStringView text, char16_t separator,
                                                        Number (*toNumber)(QStringView, bool *))
{
    // With Count 2 and separator 'x', "1280x720" gives {1280, 720}, "1280" stops at a count of 1
    // and gives nullopt, and "1280x720x9" still gives {1280, 720}.
    std::array<Number, Count> numbers{};
    std::size_t count = 0;
    for (const QStringView piece : qTokenize(text, separator, Qt::SkipEmptyParts)) {
        // Tested before the write, which keeps count within the array and leaves surplus pieces
        // unconverted, so text after the last wanted number cannot spoil the result.
        if (count == Count)
            break;
        bool isNumber = false;
        numbers[count++] = toNumber(piece, &isNumber);
        if (!isNumber)
            return std::nullopt;
    }
    return count == Count ? std::optional(numbers) : std::nullopt;
}
} // namespace

// Members are initialised in the order the class declares them, and later ones are built from
// earlier ones: the folder comes from m_document, because the parameter has been moved from by
// then, and the element readers take m_attributes, m_itemReader and m_pictures. Reordering the
// declarations would hand out members not yet built.
VqSvgSubsetReader::VqSvgSubsetReader(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes,
                                     double screenDpi)
    : m_pageBytes(pageBytes)
    , m_xml(pageBytes)
    , m_document(std::move(document))
    , m_screenDpi(screenDpi)
    , m_documentFolder(folderOf(m_document))
    , m_attributes(m_xml)
    , m_pictures(QList<QPixmap>())
    , m_itemReader(m_attributes, m_documentFolder, m_pictures)
    , m_strokeReader(m_attributes, m_itemReader)
    , m_mediaReader(m_xml, m_attributes, m_itemReader, m_documentFolder)
    , m_widgetReader(m_xml, m_attributes, m_itemReader, m_document, m_documentFolder)
{
    // A refused stream is already at its end, so processNextToken() would return before setting
    // m_finished. Setting it here lets finishScene() reach the warning with the refusal's text.
    if (!admitPage(m_xml, pageBytes))
        m_finished = true;
}

bool VqSvgSubsetReader::admitPage(QXmlStreamReader &xml, const QByteArray &pageBytes)
{
    QString refusal;
    if (VqXmlDocumentTypeGuard::allows(pageBytes, &refusal))
        return true;
    // An error raised on the stream makes atEnd() true, so a reading loop over xml ends before its
    // first token and hasError() tells why.
    xml.raiseError(refusal);
    return false;
}

VqSvgSubsetReader::~VqSvgSubsetReader()
{
    // Must come before the loop: it asks the current group for its uuid, and the loop may delete
    // that very group. It also frees a repeated group, which the order list does not hold.
    discardRepeatedStrokesGroup();
    // Groups placed on the page, or taken into a user group, belong to it now.
    for (VqGraphicsStrokesGroup *group : std::as_const(m_strokesGroupOrder)) {
        // After a completed reading the list is empty. This matters when the reader is dropped
        // halfway, with groups that have neither a scene nor a parent to delete them.
        if (!group->scene() && !group->parentItem())
            delete group;
    }
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetReader::loadScene()
{
    QElapsedTimer clock;
    clock.start();
    beginReading();
    // For a refused page the loop body never runs, and finishScene() then returns null.
    while (!isFinished())
        processNextToken();
    qCDebug(lcFormats).noquote() << QStringLiteral("spent milliseconds: ") + QString::number(clock.elapsed());
    return finishScene();
}

void VqSvgSubsetReader::beginReading()
{
    qCDebug(lcFormats) << "loadScene() : starting reading...";
    // Resets the page, the modified flag and the file version, but neither rewinds the stream nor
    // empties the strokes group table, so a reader serves one reading of its bytes.
    m_scene.reset();
    m_sceneModifiedOnLoad = false;
    // Empty version text gives the version assumed until readRoot() finds the real one.
    m_attributes.setFileVersion(VqSvgSubsetAdaptor::fileVersionNumber(QStringView()));
    // A page refused already shows no picture.
    if (!m_xml.hasError())
        prefetchPictures();
}

void VqSvgSubsetReader::prefetchPictures()
{
    // A head start only, found without parsing: an element missed here is
    // decoded when it is read, and the elements are read as the page's order says.
    static const QByteArrayView imageTag("<image");
    static const QByteArrayView hrefStart("xlink:href=\"");
    // For <image xlink:href="images/a.png"/> the href pattern is found at offset 7 of the tag. It
    // is 12 bytes long, so the value starts at 19, and with the closing quote at 31 its length is
    // 31 - 7 - 12 = 12.
    for (qsizetype at = m_pageBytes.indexOf(imageTag); at >= 0; at = m_pageBytes.indexOf(imageTag, at + 1)) {
        // Without a further '>' no later tag can be complete either, so the whole scan ends
        // instead of going on to the next match.
        const qsizetype tagEnd = m_pageBytes.indexOf('>', at);
        if (tagEnd < 0)
            return;
        const QByteArrayView tag = QByteArrayView(m_pageBytes).sliced(at, tagEnd - at);
        const qsizetype valueStart = tag.indexOf(hrefStart);
        const qsizetype valueEnd = valueStart < 0 ? -1 : tag.indexOf('"', valueStart + hrefStart.size());
        if (valueEnd < 0)
            continue;
        const QString href = QString::fromUtf8(tag.sliced(valueStart + hrefStart.size(), valueEnd - valueStart - hrefStart.size()));
        // SVG pictures take the other branch of readImage(), which does not read them as raster
        // images. An '&' means the raw bytes still hold an XML reference such as &amp;, so the
        // text is not yet the real file name.
        if (href.endsWith(QLatin1String(".svg")) || href.contains(QLatin1Char('&')))
            continue;
        const QString path = VqDocumentPathResolver::resolveQuietly(m_documentFolder, QStringLiteral("images"), href);
        if (!path.isEmpty())
            m_pictures.prefetchFile(path);
    }
}

bool VqSvgSubsetReader::isFinished() const
{
    return m_xml.atEnd();
}

// A call after the end does nothing, so a caller that spreads the reading over several turns may
// overshoot.
void VqSvgSubsetReader::processNextToken()
{
    if (m_xml.atEnd())
        return;
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    // The end tag of "g" is the one end tag acted on here, because an open "g" is the state that
    // has to be closed. Other elements are complete once their reader returns.
    if (token == QXmlStreamReader::StartElement)
        readStartElement();
    else if (token == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("g"))
        endStrokesGroup();
    // Checked after the token is handled, so the last token still takes effect. finishScene()
    // relies on this flag, not on the stream's state, to complete the page once.
    if (m_xml.atEnd())
        m_finished = true;
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetReader::finishScene()
{
    // Covers two cases: the stream has not ended yet, or an earlier call completed the page and
    // cleared the flag. Either way the page must not be completed again.
    if (!m_finished)
        return m_scene;
    if (m_xml.hasError())
        qCWarning(lcFormats).noquote() << QStringLiteral("error parsing file ") + m_xml.errorString();
    qCDebug(lcFormats).noquote() << QStringLiteral("Number of detected strokes: ")
                                        + QString::number(m_strokesGroups.size());
    if (m_scene) {
        // A parse error inside an open "g" skips endStrokesGroup(), so its work on the current
        // group and stroke is done here.
        discardRepeatedStrokesGroup();
        m_currentStroke = nullptr;
        for (VqGraphicsStrokesGroup *group : std::as_const(m_strokesGroupOrder)) {
            // A strokes group taken into a user group reached the page with it.
            if (!group->parentItem())
                m_scene->addItem(group);
        }
        // The page owns them now, directly or through a user group.
        m_strokesGroups.clear();
        m_strokesGroupOrder.clear();
        // The page was created unmodified, and this sets the final state once the groups are in.
        // Undo recording is switched on after that, so adding the groups comes before it.
        m_scene->setModified(m_sceneModifiedOnLoad);
        m_scene->enableUndoRedoStack();
        if (m_pictures.hasReduced())
            m_scene->tellReducedPictures();
        qCDebug(lcFormats) << "loadScene() : created scene and read file";
    }
    // Makes a second call take the early return above.
    m_finished = false;
    return m_scene;
}

void VqSvgSubsetReader::readStartElement()
{
    // The name is a view into the stream's current token. The branches are exclusive, so it is not
    // compared again after a handler that was given the stream has run.
    const QStringView name = m_xml.name();
    if (name == QLatin1String("svg")) {
        readRoot();
        return;
    }
    // Nothing is read before the root has made the page.
    if (!m_scene)
        return;
    if (name == QLatin1String("polygon"))
        readStrokePolygon(false);
    else if (name == QLatin1String("g"))
        readStrokesGroup();
    else if (name == QLatin1String("polyline"))
        readStrokePolyline();
    else if (name == QLatin1String("line"))
        readStrokePolygon(true);
    else if (name == QLatin1String("image"))
        readImage();
    else if (name == QLatin1String("foreignObject"))
        readForeignObject();
    else if (name == QLatin1String("protractor"))
        m_scene->registerTool(addedToPage(readProtractorElement()));
    else if (name == QLatin1String("axes"))
        addedToPage(readAxesElement());
    else if (name == QLatin1String("groups"))
        VqSvgGroupsReader(m_xml, m_attributes, *m_scene, m_strokesGroups).readGroupsElement();
    else if (name == QLatin1String("ruler"))
        m_scene->registerTool(addedToPage(readRulerElement()));
    else if (name == QLatin1String("compass"))
        m_scene->registerTool(addedToPage(readCompassElement()));
    else if (name == QLatin1String("triangle"))
        m_scene->registerTool(addedToPage(readTriangleElement()));
    else if (name == QLatin1String("curtain"))
        m_scene->registerTool(addedToPage(readCurtainElement()));
    else if (name == QLatin1String("cache"))
        placeCache();
    else if (name == QLatin1String("text"))
        readText(false);
    else if (isOneOf(name, {QLatin1String("audio"), QLatin1String("video")}))
        m_mediaReader.readMediaElement(*m_scene);
    else if (isOneOf(name, {QLatin1String("preference"), QLatin1String("datastoreEntry")}))
        m_widgetReader.readWidgetChild();
}

// Runs for each "svg" start tag. The page is made for the first one, and a nested "svg" applies
// its settings to that same page.
void VqSvgSubsetReader::readRoot()
{
    if (!m_scene) {
        m_scene = VqGraphicsScene::create(m_document, false);
        m_scene->setModified(false);
    }
    // Taken straight from the stream and set before m_attributes is asked for anything else,
    // because m_attributes holds the file version for the lookups that follow.
    const QStringView versionText =
        m_xml.attributes().value(VqSettings::documentNamespaceUri, QLatin1String("version"));
    m_attributes.setFileVersion(VqSvgSubsetAdaptor::fileVersionNumber(versionText));

    const QStringView uuidText = m_attributes.value(Space::Own, QLatin1String("uuid"));
    if (!uuidText.isEmpty())
        m_scene->setUuid(QUuid::fromString(uuidText));
    readViewBox();
    readPageDpi();

    const bool dark = isExactlyTrue(m_attributes.value(Space::Own, QLatin1String("dark-background")));
    const bool crossed = isExactlyTrue(m_attributes.value(Space::Own, QLatin1String("crossed-background")));
    const QStringView gridSize = m_attributes.value(Space::Own, QLatin1String("grid-size"));
    if (!gridSize.isEmpty())
        m_scene->setBackgroundGridSize(VqPageFileNumbers::toInt(gridSize));
    const bool ruled = isExactlyTrue(m_attributes.value(Space::Own, QLatin1String("ruled-background")));
    // "intermediate-lines" is looked at just for a background with lines; on a plain page it is
    // ignored.
    if (crossed || ruled) {
        const QStringView intermediateLines = m_attributes.value(Space::Own, QLatin1String("intermediate-lines"));
        if (!intermediateLines.isEmpty())
            m_scene->setIntermediateLines(VqPageFileNumbers::toInt(intermediateLines) != 0);
    }
    // When both attributes are "true", crossed wins over ruled.
    const VqPageBackground kind = crossed ? VqPageBackground::Crossed
                                  : ruled ? VqPageBackground::Ruled
                                          : VqPageBackground::Plain;
    // strokeDefaults() asks the page whether its background is dark, so this has to be set before
    // the first stroke element is read.
    m_scene->setBackground(dark, kind);
    readNominalSize();
}

void VqSvgSubsetReader::readViewBox()
{
    const QStringView text = m_attributes.value(Space::None, QLatin1String("viewBox"));
    if (text.isEmpty())
        return;
    // "0 0 1280 720" gives a rectangle 1280 wide and 720 high at the origin. With commas instead
    // of spaces the text is a single piece, too few for four numbers, and is warned about. The
    // origin may be negative, but width and height must be above 0.
    const auto box = leadingNumbers<qreal, 4>(text, u' ', VqPageFileNumbers::toReal);
    if (!box || (*box)[2] <= 0 || (*box)[3] <= 0) {
        warnNoSense(QLatin1String("viewBox"), text);
        return;
    }
    m_scene->setSceneRect((*box)[0], (*box)[1], (*box)[2], (*box)[3]);
}

// A usable "pageDpi" replaces the document's value. Otherwise a value the document already has is
// kept, and the screen's is used when it has none.
void VqSvgSubsetReader::readPageDpi()
{
    if (!m_document)
        return;
    const QStringView text = m_attributes.value(Space::None, QLatin1String("pageDpi"));
    if (!text.isEmpty()) {
        bool isNumber = false;
        const int dpi = VqPageFileNumbers::toInt(text, &isNumber);
        if (isNumber && dpi > 0) {
            m_document->setPageDpi(dpi);
            return;
        }
        warnNoSense(QLatin1String("pageDpi"), text);
    }
    // Also reached after an unreadable "pageDpi". The cast drops the fraction, so a screen DPI of
    // 96.7 is stored as 96.
    if (m_document->pageDpi() == 0)
        m_document->setPageDpi(int(m_screenDpi));
}

void VqSvgSubsetReader::readNominalSize()
{
    const QStringView text = m_attributes.value(Space::Own, QLatin1String("nominal-size"));
    if (text.isEmpty())
        return;
    // "1280x720" gives 1280 by 720, while "1280x0" and "1280" are warned about and leave the
    // page's size alone.
    const auto sides = leadingNumbers<int, 2>(text, u'x', VqPageFileNumbers::toInt);
    // A size of nothing would also become the document's default page size.
    if (!sides || (*sides)[0] <= 0 || (*sides)[1] <= 0) {
        warnNoSense(QLatin1String("nominal-size"), text);
        return;
    }
    m_scene->setNominalSize((*sides)[0], (*sides)[1]);
}

void VqSvgSubsetReader::readStrokesGroup()
{
    // Must run before the pointer is overwritten: a repeated group left over from an enclosing "g"
    // is in no table, so this pointer is the last hold on it.
    discardRepeatedStrokesGroup();
    auto *group = new VqGraphicsStrokesGroup;
    m_currentStrokesGroup = group;
    m_itemReader.applyItemAttributes(group);
    if (const std::optional<qreal> z = m_itemReader.readItemZValue())
        m_groupZValue = *z;
    // The defaults change just when the attribute is present, so a nested "g" without it keeps the
    // colour of the outer one until the next end tag clears both.
    const QStringView onDark = m_attributes.value(Space::Own, QLatin1String("fill-on-dark-background"));
    if (!onDark.isEmpty())
        m_defaultFillOnDark = QColor::fromString(onDark);
    const QStringView onLight = m_attributes.value(Space::Own, QLatin1String("fill-on-light-background"));
    if (!onLight.isEmpty())
        m_defaultFillOnLight = QColor::fromString(onLight);

    // The common attributes gave the group its "uuid" (a new one when empty),
    // which names it for the stroke elements; a repeated one is not entered.
    const QString key = keyOf(group->uuid());
    // With a second "g" of uuid A, the new group becomes the current one but A still maps to the
    // first. strokeParentKey() then gives A, and assemble() puts the strokes into the first group.
    if (!m_strokesGroups.contains(key))
        enterStrokesGroup(key, group);
}

// Clears the state that belongs to the open "g". There is one slot and no stack, so after an inner
// "g" ends no group is current, even inside an outer one. Dropping the current stroke makes the
// next polygon start a new one.
void VqSvgSubsetReader::endStrokesGroup()
{
    m_defaultFillOnDark = QColor();
    m_defaultFillOnLight = QColor();
    discardRepeatedStrokesGroup();
    m_currentStrokesGroup = nullptr;
    m_currentStroke = nullptr;
}

void VqSvgSubsetReader::readStrokePolygon(bool isLine)
{
    // The readers take their values from the stream's current start tag, so the key, the defaults
    // and the polygon all come from the same element.
    const QString key = strokeParentKey();
    const VqSvgStrokeReader::Defaults defaults = strokeDefaults();
    std::unique_ptr<VqGraphicsPolygonItem> polygon =
        isLine ? m_strokeReader.readLineElement(defaults) : m_strokeReader.readPolygonElement(defaults);
    if (polygon)
        assemble(std::move(polygon), key);
}

void VqSvgSubsetReader::readStrokePolyline()
{
    // Asked once for the whole polyline. Without a parent or open "g" the key is a fresh random
    // one, and asking for each piece would scatter the pieces over separate groups.
    const QString key = strokeParentKey();
    std::vector<std::unique_ptr<VqGraphicsPolygonItem>> pieces =
        m_strokeReader.readPolylineElement(strokeDefaults());
    for (std::unique_ptr<VqGraphicsPolygonItem> &piece : pieces)
        assemble(std::move(piece), key);
}

template <typename ImageItem>
void VqSvgSubsetReader::placeImage(std::unique_ptr<ImageItem> item, const QString &href, bool asBackground)
{
    if (!item)
        return;
    // The source is the reference as written, not the path it was read from.
    item->setSourceUrl(QUrl::fromLocalFile(href));
    // Ownership passes to the page inside placeItem(), so the pointer is released in the call
    // itself.
    placeItem(item.release(), asBackground);
}

void VqSvgSubsetReader::readImage()
{
    const QStringView href = m_attributes.value(Space::XLink, QLatin1String("href"));
    if (href.isEmpty())
        return;
    const QString source = href.toString();
    const bool asBackground = isExactlyTrue(m_attributes.value(Space::Own, QLatin1String("background")));
    // The same case-sensitive test as in prefetchPictures(), so the pictures skipped there are the
    // ones not read as raster images here.
    if (href.endsWith(QLatin1String(".svg")))
        placeImage(m_itemReader.readSvgImageElement(), source, asBackground);
    else
        placeImage(m_itemReader.readImageElement(), source, asBackground);
}

// The kind is found by elimination: a PDF by "href", then a widget by "src", then a text by
// "type". The tests look for the extension anywhere in the text, so "a.pdf#2" also counts as a
// PDF.
void VqSvgSubsetReader::readForeignObject()
{
    const QStringView href = m_attributes.value(Space::XLink, QLatin1String("href"));
    if (href.contains(QLatin1String(".pdf"))) {
        readPdf();
        return;
    }
    const QStringView source = m_attributes.value(Space::Own, QLatin1String("src"));
    if (source.contains(QLatin1String(".wdgt")) || source.contains(QLatin1String(".wgt"))) {
        m_widgetReader.readWidgetElement(*m_scene);
        return;
    }
    if (m_attributes.value(Space::Own, QLatin1String("type")) == QLatin1String("text")) {
        readText(true);
        return;
    }
    qCWarning(lcFormats).noquote() << QStringLiteral("Ignoring unknown foreignObject: ") + href.toString();
}

void VqSvgSubsetReader::readText(bool fromForeignObject)
{
    bool ratioMissing = false;
    std::unique_ptr<VqGraphicsTextItem> item =
        VqSvgTextReader(m_xml, m_attributes, m_itemReader, m_documentFolder).readTextElement(&ratioMissing);
    // Accumulates over the page: one text without its ratio marks the page as modified, and later
    // texts cannot undo that. It is recorded before the null test, so it counts even when no item
    // came back.
    m_sceneModifiedOnLoad = m_sceneModifiedOnLoad || ratioMissing;
    if (!item)
        return;
    if (fromForeignObject)
        item->setTextEditorActive(false);
    placeItem(item.release(), false);
}

void VqSvgSubsetReader::readPdf()
{
    const bool asBackground = isExactlyTrue(m_attributes.value(Space::Own, QLatin1String("background")));
    std::unique_ptr<VqGraphicsPDFItem> item = m_itemReader.readPdfElement(m_screenDpi);
    if (!item)
        return;
    // A document without page resolution shows its PDF pages at the screen's.
    const int pageDpi = m_document ? m_document->pageDpi() : 0;
    // The screen DPI is a double, so the division keeps its fraction: a document at 144 on a
    // screen at 96 gives 1.5.
    qreal scale = pageDpi > 0 ? pageDpi / m_screenDpi : 1.0;
    if (asBackground) {
        // Measured before setScale(), so that the new scale is not worked out from bounds it has
        // already changed. A nominal size of 1280 by 960 and bounds of 640 by 320 give ratios 2
        // and 3, hence a scale of 2.5, the mean of both and not an exact fit to either side.
        const QRectF bounds = item->sceneBoundingRect();
        const QSize nominal = m_scene->nominalSize();
        // An empty page or PDF page has no ratio to fit: the resolution's scale stays.
        if (!bounds.isEmpty() && !nominal.isEmpty())
            scale = (nominal.width() / bounds.width() + nominal.height() / bounds.height()) / 2;
    }
    item->setScale(scale);
    placeItem(item.release(), asBackground);
    // Drops the widget reader's current widget, so that "preference" and "datastoreEntry" elements
    // further on are not tied to a widget that came before this PDF.
    m_widgetReader.forgetCurrentWidget();
}

VqGraphicsRuler *VqSvgSubsetReader::readRulerElement()
{
    auto *ruler = new VqGraphicsRuler;
    m_itemReader.applyItemAttributes(ruler);
    // Set after the common attributes, so the Tool layer stands whatever layer they gave; the
    // protractor does it the other way round.
    ruler->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    if (const std::optional<QRectF> rect = readToolRect())
        ruler->setRect(*rect);
    ruler->setVisible(true);
    return ruler;
}

// All or nothing: with "x", "y" and "width" but no "height" the caller leaves the tool's own
// rectangle alone. A written 0 counts as present.
std::optional<QRectF> VqSvgSubsetReader::readToolRect() const
{
    const std::optional<qreal> x = presentReal(Space::None, QLatin1String("x"));
    const std::optional<qreal> y = presentReal(Space::None, QLatin1String("y"));
    const std::optional<qreal> width = presentReal(Space::None, QLatin1String("width"));
    const std::optional<qreal> height = presentReal(Space::None, QLatin1String("height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRectF(*x, *y, *width, *height);
}


// Tells a missing value from a written one, which toReal() alone does not, so that callers can
// keep an item's default. Text that is present but no number still yields whatever toReal()
// returns for it.
std::optional<qreal> VqSvgSubsetReader::presentReal(Space space, QLatin1String name) const
{
    const QStringView text = m_attributes.value(space, name);
    if (text.isEmpty())
        return std::nullopt;
    return VqPageFileNumbers::toReal(text);
}

VqGraphicsProtractor *VqSvgSubsetReader::readProtractorElement()
{
    auto *protractor = new VqGraphicsProtractor;
    // Before the common attributes, so that a "layer" attribute wins.
    protractor->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    m_itemReader.applyItemAttributes(protractor);
    if (const std::optional<qreal> angle = presentReal(Space::Own, QLatin1String("angle")))
        protractor->setAngle(*angle);
    if (const std::optional<qreal> marker = presentReal(Space::Own, QLatin1String("marker-angle")))
        protractor->setMarkerAngle(*marker);
    if (const std::optional<QRectF> rect = readToolRect())
        protractor->setRect(*rect);
    protractor->setVisible(true);
    return protractor;
}

VqGraphicsAxes *VqSvgSubsetReader::readAxesElement()
{
    auto *axes = new VqGraphicsAxes;
    m_itemReader.applyItemAttributes(axes);
    // Overrides the layer from the common attributes, as for the ruler.
    axes->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    const std::optional<qreal> x = presentReal(Space::None, QLatin1String("x"));
    const std::optional<qreal> y = presentReal(Space::None, QLatin1String("y"));
    // Position and rectangle are independent here: "x" and "y" move the item, while "left" and
    // "top" belong to its rectangle, and each set is applied only when complete.
    if (x && y)
        axes->setPos(*x, *y);
    const std::optional<qreal> left = presentReal(Space::None, QLatin1String("left"));
    const std::optional<qreal> top = presentReal(Space::None, QLatin1String("top"));
    const std::optional<qreal> width = presentReal(Space::None, QLatin1String("width"));
    const std::optional<qreal> height = presentReal(Space::None, QLatin1String("height"));
    if (left && top && width && height)
        axes->setRect(*left, *top, *width, *height);
    const QStringView numbers = m_attributes.value(Space::None, QLatin1String("numbers"));
    if (!numbers.isEmpty())
        axes->setShowNumbers(VqPageFileNumbers::toInt(numbers) != 0);
    axes->setVisible(true);
    return axes;
}

// A newly made tool has no scene yet and is added. The spotlight comes from the page itself and
// may already be on it. The item is returned so that the caller can register it in the same
// expression, which the axes do not need.
QGraphicsItem *VqSvgSubsetReader::addedToPage(QGraphicsItem *tool)
{
    // A page has one spotlight, however many elements name it.
    if (tool->scene() != m_scene.get())
        m_scene->addItem(tool);
    return tool;
}

VqGraphicsCompass *VqSvgSubsetReader::readCompassElement() const
{
    auto *compass = new VqGraphicsCompass;
    m_itemReader.applyItemAttributes(compass);
    // Overrides the layer from the common attributes, as for the ruler.
    compass->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    if (const std::optional<QRectF> rect = readToolRect())
        compass->setRect(*rect);
    compass->setVisible(true);
    return compass;
}

VqGraphicsTriangle *VqSvgSubsetReader::readTriangleElement() const
{
    auto *triangle = new VqGraphicsTriangle;
    // Comes before the common attributes, as for the protractor, so a layer given there replaces
    // this one.
    triangle->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    m_itemReader.applyItemAttributes(triangle);
    const VqGraphicsTriangle::Orientation orientation = VqGraphicsTriangle::orientationFromText(
        m_attributes.value(Space::None, QLatin1String("orientation")).toString());
    // Set on its own first, because the element may lack a full rectangle; when it has one,
    // setRect() is given the same orientation again.
    triangle->setOrientation(orientation);
    if (const std::optional<QRectF> rect = readToolRect())
        triangle->setRect(*rect, orientation);
    triangle->setVisible(true);
    return triangle;
}

// Takes the polygon over and links it to both its group and its stroke. Polygons that share a key
// share a group, while those read before the next end of a "g" share a stroke, so one stroke may
// span several groups.
void VqSvgSubsetReader::assemble(std::unique_ptr<VqGraphicsPolygonItem> polygon, const QString &key)
{
    polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
    VqGraphicsStrokesGroup *group = m_strokesGroups.value(key);
    if (!group) {
        // Reached when the key names no group yet: an unknown "parent", or a random key. The group
        // takes its transform and z value from this first polygon, and later polygons with the
        // same key find it in the table.
        group = new VqGraphicsStrokesGroup;
        group->setTransform(polygon->transform());
        VqGraphicsItem::assignZValue(group, polygon->zValue());
        enterStrokesGroup(key, group);
    }
    // Made with the first polygon that needs it, so a "g" without polygons leaves no stroke
    // behind.
    if (!m_currentStroke)
        m_currentStroke = new VqGraphicsStroke(nullptr);
    // A polygon without transform of its own sits where its group is.
    if (polygon->transform().isIdentity())
        polygon->setTransform(group->transform());
    // The group takes the polygon from here on. Its transform is settled above, before it joins.
    VqGraphicsPolygonItem *piece = polygon.release();
    group->addToGroup(piece);
    piece->setStrokesGroup(group);
    piece->setStroke(m_currentStroke);
    piece->show();
}

QString VqSvgSubsetReader::strokeParentKey() const
{
    // Used as written, so a "parent" with braces does not match a group entered through keyOf().
    QString key = m_attributes.value(Space::Own, QLatin1String("parent")).toString();
    if (key.isEmpty() && m_currentStrokesGroup)
        key = keyOf(m_currentStrokesGroup->uuid());
    // A stroke with no parent and no open "g" gets a group of its own. This text keeps its braces,
    // unlike the keys from keyOf(); it only has to be unique.
    if (key.isEmpty())
        key = QUuid::createUuid().toString();
    return key;
}

// Needs the page, which readStartElement() guarantees by skipping elements until the root has made
// it. Outside a "g" the two fill colours are invalid ones, while the z value is still that of an
// earlier "g".
VqSvgStrokeReader::Defaults VqSvgSubsetReader::strokeDefaults() const
{
    VqSvgStrokeReader::Defaults defaults;
    defaults.color = m_scene->isDarkBackground() ? QColor(Qt::white) : QColor(Qt::black);
    defaults.fillOnDark = m_defaultFillOnDark;
    defaults.fillOnLight = m_defaultFillOnLight;
    defaults.groupZValue = m_groupZValue;
    return defaults;
}

// Takes ownership of item, which must not be null: addItem() hands it to the page. Callers test
// for null first and release their pointer in the call.
void VqSvgSubsetReader::placeItem(QGraphicsItem *item, bool asBackground)
{
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    m_scene->addItem(item);
    if (asBackground)
        m_scene->setAsBackgroundObject(item, false, false);
    item->show();
}

// The table finds a group by key and the list keeps file order, which a hash does not. Callers
// check that the key is free: insert() would replace the entry, and the older group would stay
// listed but no longer be found.
void VqSvgSubsetReader::enterStrokesGroup(const QString &key, VqGraphicsStrokesGroup *group)
{
    m_strokesGroups.insert(key, group);
    m_strokesGroupOrder.append(group);
}

void VqSvgSubsetReader::discardRepeatedStrokesGroup()
{
    // A "g" whose uuid repeats an earlier one only names that group for the
    // strokes inside; no polygon ever joins it.
    if (m_currentStrokesGroup && m_strokesGroups.value(keyOf(m_currentStrokesGroup->uuid())) != m_currentStrokesGroup)
        delete m_currentStrokesGroup;
    m_currentStrokesGroup = nullptr;
}

VqGraphicsCurtainItem *VqSvgSubsetReader::readCurtainElement() const
{
    auto *curtain = new VqGraphicsCurtainItem;
    m_itemReader.applyItemAttributes(curtain);
    const auto number = [this](const char *name) {
        return VqPageFileNumbers::toReal(m_attributes.value(Space::None, QLatin1String(name)));
    };
    const qreal width = number("width");
    const qreal height = number("height");
    // The file gives the centre, the item wants the top left corner: "x" 400, "y" 300, "width" 200
    // and "height" 100 give a rectangle at 300, 250.
    curtain->setRect(number("x") - width / 2, number("y") - height / 2, width, height);
    curtain->setVisible(true);
    return curtain;
}

VqGraphicsCache *VqSvgSubsetReader::readCacheElement()
{
    // The page's single spotlight is reused, so a second "cache" element overwrites the settings
    // of the first.
    VqGraphicsCache *cache = m_scene->cacheInstance();
    cache->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    m_itemReader.applyItemAttributes(cache);
    const auto integer = [this](const char *name) {
        return VqPageFileNumbers::toInt(m_attributes.value(Space::None, QLatin1String(name)));
    };
    // An absent component counts as 0 and passes the range test below, so a colour without
    // "colorA" becomes fully transparent. One component of 256 rejects the whole colour.
    const std::array<int, 4> rgba = {integer("colorR"), integer("colorG"), integer("colorB"), integer("colorA")};
    // QColor would warn and turn invalid; the spotlight keeps its colour then.
    if (std::all_of(rgba.begin(), rgba.end(), [](int component) { return component >= 0 && component <= 255; }))
        cache->setCacheColor(QColor(rgba[0], rgba[1], rgba[2], rgba[3]));
    // Unlike the colour, size and shape are passed on without a range test here.
    cache->setHoleSize(integer("shapeSize"));
    cache->setHoleShape(integer("shape"));
    cache->setVisible(true);
    return cache;
}

void VqSvgSubsetReader::placeCache()
{
    m_scene->registerTool(addedToPage(readCacheElement()));
    // Headless reads (imports, thumbnails, tests) have no board: the page context then tells nobody.
    VqPageContext::current().setCacheEnabled(true);
}
