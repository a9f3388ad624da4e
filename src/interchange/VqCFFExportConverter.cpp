/*
 * Turns an unpacked document folder into the content.xml and media folders of an IWB package.
 * parse() drives it: metadata first, then the pages, each rebuilt as SVG elements in z order by a
 * converter of its own on a worker thread, then the iwb elements that refer to them. The item
 * methods share convertAttributes(), which sends each attribute to the SVG element, to the iwb
 * entry or into a media copy. An item that fails is left out and its page goes on, while a failed
 * page ends the export.
 */
#include "interchange/VqCFFExportConverter.h"

#include "interchange/VqIwbNamespaces.h"

#include "document/VqAssetPaths.h"
#include "document/VqPersistenceManager.h"
#include "foundation/VqLog.h"
#include "foundation/VqSvgSanitizer.h"
#include "foundation/VqWorkerGuard.h"
#include "foundation/VqXmlDepth.h"
#include "foundation/VqXmlDocumentTypeGuard.h"
#include "foundation/VqXmlGuardDevice.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QUuid>
#include <QXmlStreamAttribute>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtConcurrentMap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The error code as long as nothing has gone wrong. validateData() compares with it, so a
// converter that has recorded an error can't be run again.
const QString noError = QStringLiteral("NoError");
// A widget, wgt, is listed among the pictures because it enters the package as its png picture;
// see sourceFileName().
const QString pictureExtensions = QStringLiteral(" wgt, jpeg, jpg, bmp, gif, wmf, emf, png, tif, tiff ");
const QString videoExtensions = QStringLiteral(" mpg, mpeg, swf, ");
const QString audioExtensions = QStringLiteral(" mp3, wav ");
// Names kept off the SVG element: convertAttribute() writes them to the item's iwb entry, which
// points to the SVG element by its id.
const QString extensionAttributes = QStringLiteral(
    " background, background-fill, background-posture, flip, freehand, highlight, highlight-fill, list-style-type, "
    "list-style-type-fill, locked, replicate, revealer, stroke-lineshape-start, stroke-lineshape-end ");
// Names that must not be copied as they stand, since convertAttribute() has a rule for each: a
// media reference becomes a copied file, transform becomes new geometry and uuid becomes the id.
const QString specialAttributes = QStringLiteral(" xlink:href, src, transform, uuid ");
// The sort key of an item without a z-value. It lies above backgroundZValue, so such items are
// drawn over the background but under those with a higher z-value.
const int noZValue = -100000;
// Lower than noZValue, so that in the ascending order of the page's map the background comes
// before items without a z-value and is painted beneath them.
const int backgroundZValue = -20000002;
// An audio item without a transform has no size of its own; its icon takes this side.
const int defaultAudioIconSide = 48;
// A page box beyond a million units is no page the board makes; within it, the
// union of all the boxes and its width stay within an int.
const int maxViewBoxMagnitude = 1000000;
// The longest side a picture is drawn at: what a page can show on the largest
// screens. The picture keeps its place and size on the page; only its pixels are bounded.
const double maxDrawnSidePx = 4096;

// Blank pieces are dropped, so the outer blanks and closing commas of the lists above do no harm:
// " mpg, mpeg, swf, " gives mpg, mpeg and swf.
QStringList trimmedList(const QString &list)
{
    QStringList pieces;
    for (const QString &piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

// The attributes an element of the SVG subset may carry, by element name.
// Read for every attribute of every item: split once.
const QHash<QString, QStringList> &allowedAttributes()
{
    // A function-local static is initialised once even when several threads arrive together. That
    // matters here, because the page converters look names up from worker threads; afterwards the
    // table is only read.
    static const QHash<QString, QStringList> allowed = [] {
        const QMap<QString, QString> lists{
            {QStringLiteral("image"),
             QStringLiteral(" id, xlink:href, x, y, height, width, fill-opacity, requiredExtentions, transform ")},
            {QStringLiteral("video"),
             QStringLiteral(" id, xlink:href, x, y, height, width, fill-opacity, requiredExtentions, transform ")},
            {QStringLiteral("text"),
             QStringLiteral(" id, x, y, fill, font-family, font-size, font-style, font-weight, font-stretch, "
                            "transform ")},
            {QStringLiteral("textarea"),
             QStringLiteral(" id, x, y, height, width, fill, font-family, font-size, font-style, "
                            "font-weight, font-stretch, text-align, transform ")},
            {QStringLiteral("polyline"),
             QStringLiteral(" id, points, stroke, stroke-width, stroke-dasharray, stroke-opacity, "
                            "stroke-linecap, transform ")},
            {QStringLiteral("polygon"),
             QStringLiteral(" id, points, fill, fill-opacity, stroke, stroke-dasharray, "
                            "stroke-width, stroke-linecap, stroke-linejoin, stroke-opacity, "
                            "stroke-width, transform ")},
            {QStringLiteral("rect"),
             QStringLiteral(" id, x, y, height, width, fill, fill-opacity, stroke, "
                            "stroke-dasharray, stroke-linecap, stroke-linejoin, stroke-opacity, "
                            "stroke-width, transform ")},
            {QStringLiteral("line"),
             QStringLiteral(" id, x1, y1, x2, y2, stroke, stroke-dasharray, stroke-width, "
                            "stroke-opacity, stroke-linecap, transform ")},
            {QStringLiteral("tspan"),
             QStringLiteral(" id, fill, font-family, font-size, font-style, font-weight, font-stretch, "
                            "text-align, ")},
        };
        QHash<QString, QStringList> split;
        for (auto it = lists.cbegin(); it != lists.cend(); ++it)
            split.insert(it.key(), trimmedList(QString(it.value()).remove(QLatin1Char(' '))));
        return split;
    }();
    return allowed;
}

// box grown to hold rect; a null rect adds nothing.
QRect united(const QRect &box, const QRect &rect)
{
    // A null box means that nothing has been collected yet, so the first real rect is taken as it
    // is. For example, (0, 0, 1000 x 800) and (0, 0, 1200 x 700) give (0, 0, 1200 x 800).
    if (rect.isNull())
        return box;
    return box.isNull() ? rect : box.united(rect);
}

// The attribute of element whose local name is name, whatever its prefix:
// with namespace processing the DOM keys attributes by their local names.
QString attributeByLocalName(const QDomElement &element, const QString &name)
{
    return element.attribute(name);
}

bool hasAttributeByLocalName(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name);
}

QString localNameOf(const QDomNode &node)
{
    // localName() is empty for nodes made without namespace processing; their node name stands in.
    return node.localName().isEmpty() ? node.nodeName() : node.localName();
}

QString newIdentifier()
{
    // A fresh random identifier in braces. It serves as element id and as name of a media file in
    // the package, where it keeps the copies from colliding.
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("VqCFFExportConverter", text);
}

// Far deeper than any page the program writes; Qt's DOM is quadratic in the depth.
constexpr int maximumPageDepth = 256;

void logParseError(const QString &message, int line, int column)
{
    qCWarning(lcInterchange).noquote() << "Error:Parseerroratline" << line << ","
                                       << "column" << column << ":" << message;
}

} // namespace

VqCFFExportConverter::VqCFFExportConverter(const QString &contentFolder, const QString &destinationFolder)
    : m_domDocument(std::make_unique<QDomDocument>())
    , m_xmlWriter(std::make_unique<QXmlStreamWriter>())
    , m_contentFolder(contentFolder)
    , m_destinationFolder(destinationFolder)
    , m_resultDocument(std::make_unique<QDomDocument>())
    , m_errorCode(noError)
{
    // The root element has to exist before a page is read: finished elements are hung under
    // documentElement(), which would be null in an empty document.
    m_resultDocument->setContent(QStringLiteral("<doc></doc>"));
    m_xmlWriter->setAutoFormatting(true);
}

VqCFFExportConverter::~VqCFFExportConverter() = default;

bool VqCFFExportConverter::isValid()
{
    return validateData();
}

// Both isValid() and parse() come through here. Besides the folder it checks that no error has
// been recorded. A failure replaces the earlier code with ValidateDataError, so lastError() then
// no longer tells the first cause.
bool VqCFFExportConverter::validateData()
{
    const QFileInfo folder(m_contentFolder);
    if (folder.exists() && folder.isDir() && m_errorCode == noError)
        return true;
    qCDebug(lcInterchange) << "specified data is not valid";
    m_errorCode = QStringLiteral("ValidateDataError");
    return false;
}

// May hold a code even after parse() returned true, because an item that fails can record its
// error while the rest of its page is exported. Whether the export succeeded is told by the return
// value of parse().
QString VqCFFExportConverter::lastError() const
{
    return m_errorCode;
}

QStringList VqCFFExportConverter::conversionMessages() const
{
    return m_messages;
}

void VqCFFExportConverter::addConversionMessage(const QString &message)
{
    m_messages.append(message);
}

QString VqCFFExportConverter::contentFilePath() const
{
    return m_destinationFolder + QStringLiteral("/content.xml");
}

// Writes content.xml from top to bottom in one pass. A step that fails ends it; a specific error
// code set further down is kept, and the step's general code is put in only when there is none. A
// stop leaves an unfinished content.xml in the destination folder, so the caller must not pack it
// after a false result.
bool VqCFFExportConverter::parse()
{
    if (!validateData()) {
        qCDebug(lcInterchange) << "document metadata is not valid. Can't parse";
        return false;
    }
    qCDebug(lcInterchange) << "begin parsing vqz";

    QFile outputFile(contentFilePath());
    if (!outputFile.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        qCDebug(lcInterchange) << "can't open output file for writing";
        m_errorCode = QStringLiteral("createXMLOutputPatternError");
        return false;
    }
    m_xmlWriter->setDevice(&outputFile);
    m_xmlWriter->writeStartDocument();
    m_xmlWriter->writeStartElement(QStringLiteral("iwb"));
    // Namespace declarations and attributes go into the start tag that is still open, so they have
    // to come before the first child element.
    writeDefaultNamespaces();
    m_xmlWriter->writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));

    if (!parseMetadata()) {
        if (m_errorCode == noError)
            m_errorCode = QStringLiteral("MetadataParsingError");
        return false;
    }
    if (!parseContent()) {
        if (m_errorCode == noError)
            m_errorCode = QStringLiteral("ContentParsingError");
        return false;
    }
    m_xmlWriter->writeEndElement();
    m_xmlWriter->writeEndDocument();
    outputFile.close();
    // Asked only after close(), because buffered text is flushed there and a full disk may not
    // show earlier.
    if (m_xmlWriter->hasError() || outputFile.error() != QFileDevice::NoError) {
        qCWarning(lcInterchange).noquote() << "can't write" << outputFile.fileName() << outputFile.errorString();
        m_errorCode = QStringLiteral("createXMLOutputPatternError");
        return false;
    }
    qCDebug(lcInterchange) << "finished with success";
    return true;
}

// Declared once on the root, these prefixes are reused by QXmlStreamWriter for elements written by
// namespace URI. Otherwise it would make up prefixes and declare them on the elements themselves.
void VqCFFExportConverter::writeDefaultNamespaces()
{
    m_xmlWriter->writeDefaultNamespace(VqIwbNamespaces::iwb);
    m_xmlWriter->writeNamespace(VqIwbNamespaces::iwb, VqIwbNamespaces::iwbPrefix);
    m_xmlWriter->writeNamespace(VqIwbNamespaces::svg, VqIwbNamespaces::svgPrefix);
    m_xmlWriter->writeNamespace(VqIwbNamespaces::xlink, VqIwbNamespaces::xlinkPrefix);
}

// Turns the Description element of metadata.rdf into meta elements and takes the page size from
// its size child. A file without a Description is accepted: nothing is written and m_svgSize keeps
// its value. Children without text are skipped, but a size that has text and can't be read stops
// the export.
bool VqCFFExportConverter::parseMetadata()
{
    QFile metadataFile(m_contentFolder + QStringLiteral("/metadata.rdf"));
    if (!metadataFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_errorCode = QStringLiteral("can't open") + QFileInfo(metadataFile).absoluteFilePath();
        qCDebug(lcInterchange).noquote() << m_errorCode;
        return false;
    }
    VqXmlGuardDevice checked(&metadataFile);
    QString message;
    int line = 0;
    int column = 0;
    if (!m_domDocument->setContent(&checked, true, &message, &line, &column)) {
        // If the guard device refused the input, its message is the cause worth reporting; the
        // parser's text and position would only tell where reading broke off.
        if (checked.isRefused()) {
            message = checked.errorString();
            line = 0;
            column = 0;
        }
        m_errorCode = message;
        logParseError(message, line, column);
        return false;
    }
    QDomElement found;
    for (QDomElement child = m_domDocument->documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // Compared by local name, so the prefix that the file uses for its RDF elements doesn't
        // matter.
        if (localNameOf(child) == QLatin1String("Description")) {
            found = child;
            break;
        }
    }
    if (found.isNull())
        return true;

    const auto writeMeta = [this](const QString &name, const QString &content) {
        // The attributes written next still land in this element, as the writer keeps the tag of
        // an empty element open until something other than an attribute follows.
        m_xmlWriter->writeEmptyElement(VqIwbNamespaces::iwb, QStringLiteral("meta"));
        m_xmlWriter->writeAttribute(QStringLiteral("name"), name);
        m_xmlWriter->writeAttribute(QStringLiteral("content"), content);
    };
    writeMeta(QStringLiteral("creator"), QString());
    writeMeta(QStringLiteral("owner"), QString());
    writeMeta(QStringLiteral("description"), QString());
    writeMeta(QStringLiteral("about"), attributeByLocalName(found, QStringLiteral("about")));

    for (QDomElement child = found.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString text = child.text();
        if (text.trimmed().isEmpty())
            continue;
        if (localNameOf(child) == QLatin1String("size")) {
            const QSize size = svgSizeFromText(text);
            if (!size.isValid()) {
                qCDebug(lcInterchange) << "can't interpret svg section size";
                m_errorCode = QStringLiteral("InterpretSvgSizeError");
                return false;
            }
            m_svgSize = size;
        } else {
            writeMeta(localNameOf(child), text);
        }
    }
    return true;
}

// Converts the pages before it writes the svg start tag, because the viewbox, width and height in
// that tag need the union of the page view boxes. The extension elements follow once the svg
// element is closed.
bool VqCFFExportConverter::parseContent()
{
    const QStringList pageFiles = VqPersistenceManager::pageFileNames(m_contentFolder);
    if (pageFiles.isEmpty()) {
        qCDebug(lcInterchange) << "can't find any content file";
        m_errorCode = QStringLiteral("ErrorContentFile");
        return false;
    }
    const QList<QDomElement> pages = buildPageset(pageFiles);
    if (pages.isEmpty())
        return false;
    // No page gave a usable view box, so the size from the metadata is placed at the origin: 1280
    // x 960 becomes the box 0 0 1280 960.
    if (m_viewBox.isNull())
        m_viewBox = QRect(QPoint(0, 0), m_svgSize);
    m_xmlWriter->writeStartElement(VqIwbNamespaces::svg, QStringLiteral("svg"));
    m_xmlWriter->writeAttribute(QStringLiteral("viewbox"), rectToIwbAttribute(m_viewBox));
    m_xmlWriter->writeAttribute(QStringLiteral("width"), QString::number(m_viewBox.width()));
    m_xmlWriter->writeAttribute(QStringLiteral("height"), QString::number(m_viewBox.height()));
    m_xmlWriter->writeStartElement(VqIwbNamespaces::svg, QStringLiteral("pageset"));
    for (const QDomElement &page : pages)
        writeDomNode(page);
    m_xmlWriter->writeEndElement();
    m_xmlWriter->writeEndElement();

    if (writeExtendedIwbSection())
        return true;
    if (m_errorCode == noError)
        m_errorCode = QStringLiteral("writeExtendedIwbSectionError");
    return false;
}

// A background fills the view box known when its page is converted, so each job needs the union of
// the boxes before it. With page one at 0 0 1000 800 and page two at 0 0 1200 700, job two starts
// from 1000 x 800 and ends with 1200 x 800, while the background of page one stays 1000 x 800. One
// failed page makes the result an empty list.
QList<QDomElement> VqCFFExportConverter::buildPageset(const QStringList &pageFileNames)
{
    // Each page is converted by a converter of its own on a worker thread, from
    // the view box of the pages before it; their results are then taken in
    // page order, as one converter reading page after page would have made them.
    struct PageJob
    {
        QString fileName;
        QRect viewBoxBefore;
        std::unique_ptr<VqCFFExportConverter> converter;
        QDomElement page;
        QString failure; // why the conversion threw
    };
    std::vector<PageJob> jobs;
    QRect viewBox = m_viewBox;
    for (const QString &name : pageFileNames) {
        jobs.push_back({name, viewBox, nullptr, QDomElement(), QString()});
        // Only the root tag of each page is read here, one page after the other, so the starting
        // boxes are settled before a worker begins.
        viewBox = united(viewBox, pageViewBox(name));
    }
    QThreadPool pool;
    // blockingMap() returns once the jobs are done, so the workers may write into them by
    // reference and the pool may end with this method. From this converter they only read the two
    // folder paths; what they make stays in their own job until the loop below.
    QtConcurrent::blockingMap(&pool, jobs, [this](PageJob &job) {
        VqWorkerGuard::run(
            "page export",
            [this, &job] {
                job.converter = std::make_unique<VqCFFExportConverter>(m_contentFolder, m_destinationFolder);
                job.converter->m_viewBox = job.viewBoxBefore;
                job.page = job.converter->parsePage(job.fileName);
                // The page file is read; what was made of it stays with the converter.
                job.converter->m_domDocument = std::make_unique<QDomDocument>();
            },
            [&job](const QString &why) { job.failure = why; });
    });

    QList<QDomElement> pages;
    for (PageJob &job : jobs) {
        // Has to come first: a job that threw may have no converter, and the lines below
        // dereference it.
        if (!job.failure.isEmpty()) {
            m_errorCode = job.failure;
            return {};
        }
        VqCFFExportConverter &converted = *job.converter;
        m_messages += converted.m_messages;
        m_extendedElements += converted.m_extendedElements;
        // A code from a later page replaces that of an earlier one. It doesn't end the loop by
        // itself, since it may concern a single item.
        if (converted.m_errorCode != noError)
            m_errorCode = converted.m_errorCode;
        m_viewBox = converted.m_viewBox;
        // The elements taken over were created by this converter's result document, so the
        // converter is kept and not dropped with the jobs.
        m_pageConverters.push_back(std::move(job.converter));
        // Looked at only after the messages and the error code were taken over, so that the caller
        // can learn why the page came to nothing.
        if (job.page.isNull())
            return {};
        // The list doesn't hold this page yet, so the ids run 1, 2, 3 in page order.
        job.page.setAttribute(QStringLiteral("id"), QString::number(pages.size() + 1));
        pages.append(job.page);
    }
    return pages;
}

// Finds the view box of a page without building its tree: reading stops at the first start tag. An
// unreadable file, another root element or a missing viewBox gives a null rect, which united()
// ignores. The text goes through viewBoxFromText() just as in convertPageSvg(); the two must
// agree, or later pages would start from a box that the earlier ones never had.
QRect VqCFFExportConverter::pageViewBox(const QString &pageFileName) const
{
    QFile pageFile(m_contentFolder + QLatin1Char('/') + pageFileName);
    if (!pageFile.open(QIODevice::ReadOnly))
        return {};
    VqXmlGuardDevice checked(&pageFile);
    QXmlStreamReader page(&checked);
    while (!page.atEnd() && page.readNext() != QXmlStreamReader::StartElement) {
    }
    if (page.tokenType() != QXmlStreamReader::StartElement || page.name() != u"svg")
        return {};
    for (const QXmlStreamAttribute &attribute : page.attributes()) {
        if (attribute.name() == u"viewBox")
            return viewBoxFromText(attribute.value().toString());
    }
    return {};
}

// Reads one page file into m_domDocument and returns the converted page element. The result is
// null for a page that can't be read, is refused or holds nothing to export. Document type and
// depth are checked on the raw bytes, before setContent() builds a tree from them.
QDomElement VqCFFExportConverter::parsePage(const QString &pageFileName)
{
    qCDebug(lcInterchange).noquote() << "begin parsing page" + pageFileName;
    // A groups section may refer only to strokes of its own page, so nothing may carry over from a
    // page read before.
    m_strokePieceIds.clear();
    QFile pageFile(m_contentFolder + QLatin1Char('/') + pageFileName);
    if (!pageFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcInterchange) << "can't open file" << pageFileName << "for reading";
        return {};
    }
    const QByteArray text = pageFile.readAll();
    // Before any reader runs through the page: each expands the subset's entities.
    if (!VqXmlDocumentTypeGuard::allows(text, &m_errorCode)) {
        logParseError(m_errorCode, 0, 0);
        return {};
    }
    if (VqXmlDepth::exceeds(text, maximumPageDepth)) {
        m_errorCode = QStringLiteral("page %1 nests its elements deeper than %2 levels")
                          .arg(pageFileName)
                          .arg(maximumPageDepth);
        qCWarning(lcInterchange).noquote() << m_errorCode;
        return {};
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!m_domDocument->setContent(text, true, &message, &line, &column)) {
        m_errorCode = message;
        logParseError(message, line, column);
        return {};
    }
    const QDomElement root = m_domDocument->documentElement();
    QDomElement page;
    if (localNameOf(root) == QLatin1String("svg")) {
        page = convertPageSvg(root);
        if (page.isNull()) {
            qCDebug(lcInterchange) << "The page is empty.";
            return {};
        }
    } else if (localNameOf(root) == QLatin1String("groups")) {
        if (convertGroupsSection(root).isNull()) {
            qCDebug(lcInterchange) << "Page doesn't contains any groups.";
            return {};
        }
    }
    return page.hasChildNodes() ? page : QDomElement();
}

// The order matters. The view box is taken in first because the background is sized from it, and
// the children are read in document order, so a groups section finds the stroke pieces only of g
// elements that stand before it. The results of the item methods are not looked at: an item that
// can't be converted is missing and the others remain.
QDomElement VqCFFExportConverter::convertPageSvg(const QDomElement &pageSvg)
{
    if (hasAttributeByLocalName(pageSvg, QStringLiteral("viewBox")))
        uniteViewBox(viewBoxFromText(attributeByLocalName(pageSvg, QStringLiteral("viewBox"))));

    PageElementMap resultModel;
    QDomElement page = createSvgElement(QStringLiteral("page"));
    if (hasAttributeByLocalName(pageSvg, QStringLiteral("dark-background")))
        convertPageBackground(pageSvg, resultModel);

    for (QDomElement child = pageSvg.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = localNameOf(child);
        if (name == QLatin1String("g"))
            parseSvgSectionGroup(child, resultModel);
        else if (name == QLatin1String("image"))
            parseSvgSectionImage(child, resultModel);
        else if (name == QLatin1String("video"))
            parseSvgSectionVideo(child, resultModel);
        else if (name == QLatin1String("audio"))
            parseSvgSectionAudio(child, resultModel);
        else if (name == QLatin1String("foreignObject"))
            parseSvgSectionForeignObject(child, resultModel);
        else if (name == QLatin1String("line"))
            parseSvgSectionLine(child, resultModel);
        else if (name == QLatin1String("polygon"))
            parseSvgSectionPolygon(child, resultModel);
        else if (name == QLatin1String("polyline"))
            parseSvgSectionPolyline(child, resultModel);
        else if (name == QLatin1String("groups"))
            convertGroupsSection(child);
    }
    if (resultModel.isEmpty())
        return {};
    // The map runs in ascending z-value and SVG paints in document order, so higher items end up
    // on top. appendChild() moves each element from the root of the result document into the page.
    for (auto it = resultModel.cbegin(); it != resultModel.cend(); ++it)
        page.appendChild(it.value());
    return page.hasChildNodes() ? page : QDomElement();
}

// Copies a tree to the writer, calling itself for the children. CDATA comes out as escaped
// characters, and node kinds other than text and elements, such as comments, are dropped.
void VqCFFExportConverter::writeDomNode(const QDomNode &node)
{
    if (node.isNull())
        return;
    if (node.isText() || node.isCDATASection()) {
        m_xmlWriter->writeCharacters(node.nodeValue());
        return;
    }
    if (!node.isElement())
        return;
    const QDomElement element = node.toElement();
    m_xmlWriter->writeStartElement(element.namespaceURI(), localNameOf(element));
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        // Attribute names go out with the prefix they were set with, such as xlink:href, and so
        // depend on the namespace declarations of the root element.
        m_xmlWriter->writeAttribute(attribute.nodeName(), attribute.value());
    }
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        writeDomNode(child);
    m_xmlWriter->writeEndElement();
}

bool VqCFFExportConverter::writeExtendedIwbSection()
{
    // A document whose items need no extension is valid: the section is simply empty.
    if (m_extendedElements.isEmpty())
        qCDebug(lcInterchange) << "extended iwb content list is empty";
    for (const QDomElement &entry : std::as_const(m_extendedElements))
        writeDomNode(entry);
    return true;
}

// Elements

QDomElement VqCFFExportConverter::createSvgElement(const QString &localName)
{
    // The prefix given here does not reach the file: writeDomNode() writes by namespace URI and
    // local name, and the writer uses the prefix declared for that URI.
    return m_resultDocument->createElementNS(VqIwbNamespaces::svg, QStringLiteral("svg:") + localName);
}

QDomElement VqCFFExportConverter::createIwbElement(const QString &localName)
{
    return m_resultDocument->createElementNS(VqIwbNamespaces::iwb, QStringLiteral("iwb:") + localName);
}

bool VqCFFExportConverter::holdsAttributes(const QDomElement &entry)
{
    // An entry without attributes says nothing about its element, so the item methods add it to
    // the package only if this holds.
    return !entry.isNull() && entry.attributes().count() > 0;
}

// Every reader finishes its element before it stores it, so the element
// itself is stored rather than a copy.
void VqCFFExportConverter::addToPageElementMap(const QDomElement &element, PageElementMap &resultModel, int key)
{
    // The element waits under the root of the result document until it is appended to its page or
    // group.
    m_resultDocument->documentElement().appendChild(element);
    resultModel.insert(key, element);
}

void VqCFFExportConverter::addExtendedIwbElement(const QDomElement &entry)
{
    m_resultDocument->documentElement().appendChild(entry);
    m_extendedElements.append(entry);
}

// Lays a rect over the whole view box and adds an iwb entry that marks it as the background by its
// id. Needs m_viewBox to be set: with a null box the page goes on without a background and only
// the error code tells.
bool VqCFFExportConverter::convertPageBackground(const QDomElement &pageSvg, PageElementMap &resultModel)
{
    qCDebug(lcInterchange) << "|creating element background";
    const QRect box = m_viewBox;
    if (box.isNull()) {
        qCDebug(lcInterchange) << "|error at creating element background";
        m_errorCode = QStringLiteral("CreatingElementBackgroundParsingError.");
        return false;
    }
    const QString id = newIdentifier();
    QDomElement rect = createSvgElement(QStringLiteral("rect"));
    const bool dark = attributeByLocalName(pageSvg, QStringLiteral("dark-background")) == QLatin1String("true");
    rect.setAttribute(QStringLiteral("fill"), dark ? QStringLiteral("black") : QStringLiteral("white"));
    rect.setAttribute(QStringLiteral("id"), id);
    rect.setAttribute(QStringLiteral("x"), box.x());
    rect.setAttribute(QStringLiteral("y"), box.y());
    rect.setAttribute(QStringLiteral("height"), box.height());
    rect.setAttribute(QStringLiteral("width"), box.width());
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    entry.setAttribute(QStringLiteral("ref"), id);
    entry.setAttribute(QStringLiteral("background"), QStringLiteral("true"));
    addToPageElementMap(rect, resultModel, backgroundZValue);
    addExtendedIwbElement(entry);
    return true;
}

// Turns each group into an iwb element whose members refer to exported elements by id. A member
// that names a stroke gives one entry for each piece: if stroke {s} was written as the pieces p1
// and p2, the member becomes two entries with the refs p1 and p2. An id that is no known stroke is
// kept as the ref. The return value only tells whether the section had child nodes.
QDomElement VqCFFExportConverter::convertGroupsSection(const QDomElement &groups)
{
    if (!groups.hasChildNodes()) {
        qCDebug(lcInterchange) << "Group root is empty";
        return {};
    }
    for (QDomElement group = groups.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
        QDomElement groupEntry = createIwbElement(localNameOf(group));
        for (QDomElement member = group.firstChildElement(); !member.isNull();
             member = member.nextSiblingElement()) {
            const QString id = attributeByLocalName(member, QStringLiteral("id"));
            // A stroke has no element of its own in the package: its pieces stand for it.
            const QString ref = id.isEmpty() ? QUuid().toString(QUuid::WithBraces) : id;
            const QStringList refs = m_strokePieceIds.value(id, {ref});
            for (const QString &memberRef : refs) {
                QDomElement memberEntry = createIwbElement(localNameOf(member));
                memberEntry.setAttribute(QStringLiteral("ref"), memberRef);
                groupEntry.appendChild(memberEntry);
            }
        }
        m_extendedElements.append(groupEntry);
    }
    qCDebug(lcInterchange) << "parsing vqz group section";
    return groups;
}

// Rebuilds a stroke from its lines, polygons and polylines; other children are skipped. The pieces
// have a map of their own, which orders them within the stroke, and the stroke takes the lowest
// z-value among them: pieces at 5 and 7 place it at 5.
bool VqCFFExportConverter::parseSvgSectionGroup(const QDomElement &pageElement, PageElementMap &resultModel)
{
    qCDebug(lcInterchange) << "|parsing g section";
    if (pageElement.firstChildElement().isNull()) {
        qCDebug(lcInterchange) << "Empty g element";
        m_errorCode = QStringLiteral("EmptyGSection");
        return false;
    }
    QDomElement group = createSvgElement(QStringLiteral("g"));
    PageElementMap groupModel;
    for (QDomElement child = pageElement.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = localNameOf(child);
        if (name == QLatin1String("line"))
            parseSvgSectionLine(child, groupModel);
        else if (name == QLatin1String("polygon"))
            parseSvgSectionPolygon(child, groupModel);
        else if (name == QLatin1String("polyline"))
            parseSvgSectionPolyline(child, groupModel);
    }
    // A group with no stroke left has nothing to show: it is not written.
    if (groupModel.isEmpty())
        return false;
    QStringList pieceIds;
    // The ids are collected only now that the pieces are finished, because parseSvgSectionStroke()
    // may have given a piece a new one.
    for (auto it = groupModel.cbegin(); it != groupModel.cend(); ++it) {
        group.appendChild(it.value());
        if (it.value().hasAttribute(QStringLiteral("id")))
            pieceIds.append(it.value().attribute(QStringLiteral("id")));
    }
    if (!pieceIds.isEmpty()) {
        // The key is the uuid in braces, because convertGroupsSection() looks it up with the
        // member id as the page writes it. An id without braces would not find its stroke.
        m_strokePieceIds.insert(
            QLatin1Char('{') + attributeByLocalName(pageElement, QStringLiteral("uuid")) + QLatin1Char('}'), pieceIds);
    }
    addToPageElementMap(group, resultModel, groupModel.firstKey());
    return true;
}

// The plain pattern that the other item methods vary: convertAttributes() fills the SVG element
// and the iwb entry, the element is stored under its z-value, and the entry is added only if it
// received attributes.
bool VqCFFExportConverter::parseSvgSectionImage(const QDomElement &pageElement, PageElementMap &resultModel)
{
    qCDebug(lcInterchange) << "|parsing image";
    QDomElement svgElement = createSvgElement(iwbElementName(pageElement));
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    if (!convertAttributes(pageElement, entry, svgElement)) {
        qCDebug(lcInterchange) << "|error at image parsing";
        m_errorCode = QStringLiteral("ImageParsingError");
        return false;
    }
    addToPageElementMap(svgElement, resultModel, elementZValue(pageElement));
    if (holdsAttributes(entry))
        addExtendedIwbElement(entry);
    return true;
}

// Wraps the video in an SVG switch, of which a viewer shows the first child it can handle. The
// text must therefore come second; it appears where video is not supported.
bool VqCFFExportConverter::parseSvgSectionVideo(const QDomElement &pageElement, PageElementMap &resultModel)
{
    qCDebug(lcInterchange) << "|parsing video";
    QDomElement video = createSvgElement(iwbElementName(pageElement));
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    if (!convertAttributes(pageElement, entry, video)) {
        qCDebug(lcInterchange) << "|error at video parsing";
        m_errorCode = QStringLiteral("VideoParsingError");
        return false;
    }
    QDomElement switchElement = createSvgElement(QStringLiteral("switch"));
    switchElement.appendChild(video);
    QDomElement fallback = createSvgElement(QStringLiteral("textarea"));
    // Read from the converted element and not from the page's, so that the text gets the same
    // recalculated geometry as the video.
    for (const char *name : {"x", "y", "width", "height", "transform"})
        fallback.setAttribute(QLatin1String(name), video.attribute(QLatin1String(name)));
    fallback.appendChild(m_resultDocument->createTextNode(QStringLiteral("Cannot Open Content")));
    switchElement.appendChild(fallback);
    addToPageElementMap(switchElement, resultModel, elementZValue(pageElement));
    if (holdsAttributes(entry))
        addExtendedIwbElement(entry);
    return true;
}

// A sound is written as a link to the audio file around an icon picture. By the time the icon is
// made, convertAttributes() has copied the sound file and put its new path on the element.
bool VqCFFExportConverter::parseSvgSectionAudio(const QDomElement &pageElement, PageElementMap &resultModel)
{
    qCDebug(lcInterchange) << "|parsing audio";
    QDomElement audio = createSvgElement(iwbElementName(pageElement));
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    if (!convertAttributes(pageElement, entry, audio)) {
        qCDebug(lcInterchange) << "|error at audio parsing";
        m_errorCode = QStringLiteral("AudioParsingError");
        return false;
    }
    // The icon is a square with the shorter side of the item: 120 x 80 gives 80. The attribute
    // table has no row for audio, so width and height exist only if convertTransform() set them;
    // otherwise both read as 0 and the default side applies.
    int side = qMin(audio.attribute(QStringLiteral("width")).toInt(), audio.attribute(QStringLiteral("height")).toInt());
    if (side <= 0)
        side = defaultAudioIconSide;
    const QString pngName = newIdentifier() + QStringLiteral(".png");
    const QString imagesFolder = QStringLiteral("images");
    if (!makePackageFolder(imagesFolder)
        || !renderSvgToPng(QStringLiteral(":/images/soundOn.svg"),
                           m_destinationFolder + QLatin1Char('/') + imagesFolder + QLatin1Char('/') + pngName,
                           QTransform(), QSize(side, side))) {
        addConversionMessage(tr("The sound icon of element %1 could not be made.")
                                 .arg(attributeByLocalName(pageElement, QStringLiteral("uuid"))));
        return false;
    }
    QDomElement link = createSvgElement(QStringLiteral("a"));
    // The link has to take the path of the sound before the path of the icon replaces it on the
    // same element.
    link.setAttribute(QStringLiteral("xlink:href"), audio.attribute(QStringLiteral("xlink:href")));
    audio.setTagName(QStringLiteral("image")); // a namespaced element's tag name is its local name
    audio.setAttribute(QStringLiteral("xlink:href"), imagesFolder + QLatin1Char('/') + pngName);
    audio.setAttribute(QStringLiteral("height"), side);
    audio.setAttribute(QStringLiteral("width"), side);
    link.appendChild(audio);
    addToPageElementMap(link, resultModel, elementZValue(pageElement));
    if (holdsAttributes(entry))
        addExtendedIwbElement(entry);
    return true;
}

bool VqCFFExportConverter::parseSvgSectionForeignObject(const QDomElement &pageElement, PageElementMap &resultModel)
{
    if (attributeByLocalName(pageElement, QStringLiteral("type")) == QLatin1String("text"))
        return parseSvgSectionText(pageElement, resultModel);

    qCDebug(lcInterchange) << "|parsing foreign object";
    const QString name = iwbElementName(pageElement);
    // An item of no known kind still has its attributes walked, so that its
    // media is reported to the user, but it is not written.
    QDomElement svgElement = createSvgElement(name.isEmpty() ? QStringLiteral("foreignObject") : name);
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    // convertAttributes() must stand first in this condition: with the name tested first, the
    // media of an item of unknown kind would never be reported.
    if (!convertAttributes(pageElement, entry, svgElement) || name.isEmpty()) {
        qCDebug(lcInterchange) << "|error at parsing foreign object";
        m_errorCode = QStringLiteral("ForeignObjectParsingError");
        return false;
    }
    addToPageElementMap(svgElement, resultModel, elementZValue(pageElement));
    if (holdsAttributes(entry))
        addExtendedIwbElement(entry);
    return true;
}

bool VqCFFExportConverter::parseSvgSectionPolygon(const QDomElement &pageElement, PageElementMap &resultModel)
{
    return parseSvgSectionStroke(pageElement, resultModel, true, "||parsing polygon", "PolygonParsingError");
}

bool VqCFFExportConverter::parseSvgSectionPolyline(const QDomElement &pageElement, PageElementMap &resultModel)
{
    return parseSvgSectionStroke(pageElement, resultModel, false, "||parsing polyline", "PolylineParsingError");
}

bool VqCFFExportConverter::parseSvgSectionLine(const QDomElement &pageElement, PageElementMap &resultModel)
{
    return parseSvgSectionStroke(pageElement, resultModel, false, "||parsing line", "LineParsingError");
}

// Shared by lines, polygons and polylines, which differ in the log text, the error code and the
// rule for the stroke colour. The element goes into the map it is given, either that of the page
// or that of the enclosing stroke.
bool VqCFFExportConverter::parseSvgSectionStroke(const QDomElement &pageElement, PageElementMap &resultModel,
                                                 bool isPolygon, const char *startLine, const char *errorCode)
{
    qCDebug(lcInterchange) << startLine;
    QDomElement svgElement = createSvgElement(iwbElementName(pageElement));
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    if (!convertAttributes(pageElement, entry, svgElement)) {
        qCDebug(lcInterchange) << "||error at parsing" << localNameOf(pageElement);
        m_errorCode = QLatin1String(errorCode);
        return false;
    }
    // The outline of a polygon takes its fill colour, whatever stroke the page gave: fill #ff0000
    // leads to stroke #ff0000.
    if (isPolygon)
        svgElement.setAttribute(QStringLiteral("stroke"), svgElement.attribute(QStringLiteral("fill")));
    if (holdsAttributes(entry)) {
        // Both sides of the reference must get the same id, and before the element is stored,
        // since a stroke collects the ids of its pieces afterwards.
        const QString id = newIdentifier();
        svgElement.setAttribute(QStringLiteral("id"), id);
        entry.setAttribute(QStringLiteral("ref"), id);
    }
    addToPageElementMap(svgElement, resultModel, elementZValue(pageElement));
    if (holdsAttributes(entry))
        addExtendedIwbElement(entry);
    return true;
}

// Attributes

bool VqCFFExportConverter::convertAttributes(const QDomElement &pageElement, QDomElement &iwbEntry,
                                             QDomElement &svgElement)
{
    // QDomNamedNodeMap promises no order, so the rules in convertAttribute() are written not to
    // depend on which attribute comes first. The walk ends at the first failure, which can only be
    // a media reference, and the item is then left out.
    const QDomNamedNodeMap attributes = pageElement.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        // The rules below know names such as z-value and uuid without the vq prefix, while
        // xlink:href keeps its prefix.
        const QString name = iwbAttributeName(attribute.nodeName().remove(QStringLiteral("vq:")));
        const QString value = iwbAttributeValue(attribute.value());
        if (!convertAttribute(name, value, pageElement, iwbEntry, svgElement))
            return false;
    }
    return true;
}

// Sends one attribute one of three ways: an extension name goes to the iwb entry, a plain name
// goes to the SVG element if the table allows it there, and a special name follows its own rule. A
// name that fits nowhere is dropped without an error. iwbEntry may be null, as for the runs of a
// text; extension names are then dropped too.
bool VqCFFExportConverter::convertAttribute(const QString &name, const QString &value,
                                            const QDomElement &pageElement, QDomElement &iwbEntry,
                                            QDomElement &svgElement)
{
    if (svgElement.isNull())
        return true;
    bool entryTouched = false;
    bool result = true;
    if (isIwbExtensionAttribute(name)) {
        // A background of "false" is not recorded, so it does not by itself give the element an
        // iwb entry.
        if (!(name == QLatin1String("background") && value == QLatin1String("false")) && !iwbEntry.isNull()) {
            iwbEntry.setAttribute(name, value);
            entryTouched = true;
        }
    } else if (!isSpecialAttribute(name)) {
        static const QStringList geometry{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                          QStringLiteral("height")};
        // The transform rule sets the geometry of a transformed element, whenever it is visited.
        const bool geometryFromTransform = geometry.contains(name)
                                           && !attributeByLocalName(pageElement, QStringLiteral("transform")).isEmpty();
        // For an element with a transform, convertTransform() computes x, y, width and height.
        // Copying the raw values as well would let the visiting order decide which ones stay.
        if (!geometryFromTransform && isAttributeAllowed(localNameOf(svgElement), name))
            svgElement.setAttribute(name, value);
    } else if (name == QLatin1String("transform")) {
        convertTransform(pageElement, svgElement);
    } else if (name == QLatin1String("uuid")) {
        // The entry's reference, once given, is the element's final identifier.
        if (!iwbEntry.hasAttribute(QStringLiteral("ref"))) {
            const QString parent = attributeByLocalName(pageElement, QStringLiteral("parent"));
            const QString uuid = attributeByLocalName(pageElement, QStringLiteral("uuid"));
            // A parent's uuid is put in front: uuid b with parent a gives {a}{b}, and without a
            // parent the id is {b}.
            QString id = QLatin1Char('{') + uuid + QLatin1Char('}');
            if (!parent.isEmpty())
                id.prepend(QLatin1Char('{') + parent + QLatin1Char('}'));
            svgElement.setAttribute(QStringLiteral("id"), id);
        }
    } else if (name == QLatin1String("xlink:href") || name == QLatin1String("src")) {
        result = copyMediaContent(pageElement, svgElement);
        entryTouched = result;
    }
    if (entryTouched && holdsAttributes(iwbEntry)) {
        // Each time the entry gains something, it and the element get a new common id. The earlier
        // one is replaced on both sides, so they still match after the last attribute.
        const QString id = newIdentifier();
        svgElement.setAttribute(QStringLiteral("id"), id);
        iwbEntry.setAttribute(QStringLiteral("ref"), id);
    }
    return result;
}

// Serves XML attributes and style declarations alike, so color:#ff0000 in a style ends up as fill.
QString VqCFFExportConverter::iwbAttributeName(const QString &name)
{
    if (name == QLatin1String("color"))
        return QStringLiteral("fill");
    if (name == QLatin1String("align"))
        return QStringLiteral("text-align");
    return name;
}

QString VqCFFExportConverter::iwbAttributeValue(const QString &value)
{
    return value == QLatin1String("text") ? QStringLiteral("normal") : value;
}

bool VqCFFExportConverter::isIwbExtensionAttribute(const QString &name)
{
    static const QStringList names = trimmedList(extensionAttributes);
    return names.contains(name);
}

bool VqCFFExportConverter::isSpecialAttribute(const QString &name)
{
    static const QStringList names = trimmedList(specialAttributes);
    return names.contains(name);
}

bool VqCFFExportConverter::isAttributeAllowed(const QString &elementName, const QString &attributeName) const
{
    // An element name without a row in the table gives an empty list, so no plain attribute is
    // copied to it.
    return allowedAttributes().value(elementName).contains(attributeName);
}

// Gives the name the item has in the package. For a foreignObject the type attribute decides if
// there is one, otherwise the extension of its file: widgets/{w}.wgt ends in wgt, which is a
// picture extension, and becomes image. An empty name means that the kind is unknown.
QString VqCFFExportConverter::iwbElementName(const QDomElement &pageElement)
{
    const QString name = localNameOf(pageElement);
    if (name != QLatin1String("foreignObject"))
        return name;
    if (hasAttributeByLocalName(pageElement, QStringLiteral("type"))) {
        const QString type = attributeByLocalName(pageElement, QStringLiteral("type"));
        return type == QLatin1String("text") ? QStringLiteral("textarea") : type;
    }
    QString source = attributeByLocalName(pageElement, QStringLiteral("src"));
    if (source.isEmpty())
        source = attributeByLocalName(pageElement, QStringLiteral("href"));
    const QStringList pieces = source.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString extension = pieces.isEmpty() ? QString() : pieces.last();
    if (extension.isEmpty())
        return {};
    if (pictureExtensions.contains(extension))
        return QStringLiteral("image");
    if (audioExtensions.contains(extension))
        return QStringLiteral("audio");
    if (videoExtensions.contains(extension))
        return QStringLiteral("video");
    return {};
}

// Gives the sort key for the page's map. Fractions are cut off, so 7.9 becomes 7, and text that is
// no number counts as 0.
int VqCFFExportConverter::elementZValue(const QDomElement &pageElement)
{
    if (!hasAttributeByLocalName(pageElement, QStringLiteral("z-value")))
        return noZValue;
    const double z = attributeByLocalName(pageElement, QStringLiteral("z-value")).toDouble();
    // Converting a double outside the range of int is undefined in C++, so it is clamped first.
    // NaN and infinity become 0.
    return std::isfinite(z) ? int(qBound(double(INT_MIN), z, double(INT_MAX))) : 0;
}

// Reads the form matrix(a,b,c,d,e,f) with commas between the numbers: matrix(2,0,0,2,10,20) scales
// by 2 and moves by (10, 20). Fewer than six pieces give the identity, and a piece that is
// unreadable or not finite counts as 0.
QTransform VqCFFExportConverter::transformFromElement(const QDomElement &pageElement)
{
    QString text = attributeByLocalName(pageElement, QStringLiteral("transform"));
    text.remove(QStringLiteral("matrix")).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.size() <= 5)
        return {};
    double m[6];
    for (int i = 0; i < 6; ++i) {
        const double number = pieces.at(i).trimmed().toDouble();
        m[i] = std::isfinite(number) ? number : 0.0;
    }
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Gives the angle in degrees, from -90 up to but not including 270. For a quarter turn m11 is 0
// and m21 is -1, so atan2(1, 0) gives 90. A turn of 225 comes out of atan2() as -135, and adding
// 360 restores it.
double VqCFFExportConverter::rotationAngle(const QTransform &transform)
{
    double angle = std::atan2(-transform.m21(), transform.m11()) * 180.0 / M_PI;
    if (angle < -90.0)
        angle += 360.0;
    return angle + 0.0; // no "-0" in the written text
}

// Moves the scale of the matrix into width and height and writes a new transform from its angle
// and shift. Take a 100 x 50 item, doubled and turned by 90 degrees, with m11 = 0, m12 = 2, m21 =
// -2 and m22 = 0: the angle is 90, sm11 and sm22 are both 2, and the element becomes 200 x 100
// with rotate(90).
void VqCFFExportConverter::convertTransform(const QDomElement &pageElement, QDomElement &svgElement)
{
    QTransform t;
    if (!attributeByLocalName(pageElement, QStringLiteral("transform")).isEmpty())
        t = transformFromElement(pageElement);
    // A missing or unreadable attribute counts as 0, so the element gets all four values in any
    // case.
    const auto number = [&pageElement](const char *name) {
        const double value = attributeByLocalName(pageElement, QLatin1String(name)).toDouble();
        return std::isfinite(value) ? value : 0.0;
    };
    const double x = number("x");
    const double y = number("y");
    const double h = number("height");
    const double w = number("width");
    const double angle = rotationAngle(t);
    const double radians = angle * M_PI / 180.0;
    // What is left of t once its rotation is taken out; a mirroring leaves a
    // negative factor there, and SVG sizes are never negative.
    const double sm11 = t.m11() * std::cos(radians) - t.m21() * std::sin(radians);
    const double sm22 = t.m12() * std::sin(radians) + t.m22() * std::cos(radians);
    svgElement.setAttribute(QStringLiteral("x"), x);
    svgElement.setAttribute(QStringLiteral("y"), y);
    svgElement.setAttribute(QStringLiteral("height"), h * std::abs(sm22));
    svgElement.setAttribute(QStringLiteral("width"), w * std::abs(sm11));
    svgElement.setAttribute(QStringLiteral("transform"),
                            QString::asprintf("rotate(%g) translate(%g,%g)", angle, t.dx() + 0.0, t.dy() + 0.0));
}

// Accepts four whole numbers with single blanks between them, such as -500 -400 1000 800. Commas,
// double blanks and decimals give a null rect, as does a width or height that is not positive.
// That is no error: united() ignores it and the box known so far stays.
QRect VqCFFExportConverter::viewBoxFromText(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(' '));
    if (pieces.size() != 4)
        return {};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = pieces.at(i).toInt(&ok, 10);
        if (!ok)
            return {};
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return {};
    // Within these bounds no left edge lies below -1000000 and no box reaches beyond 2000000, so a
    // union is at most 3000000 wide.
    if (std::any_of(std::cbegin(numbers), std::cend(numbers),
                    [](int number) { return number < -maxViewBoxMagnitude || number > maxViewBoxMagnitude; })) {
        qCWarning(lcInterchange).noquote()
            << QStringLiteral("page view box beyond %1 units left out: %2").arg(maxViewBoxMagnitude).arg(text);
        return {};
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void VqCFFExportConverter::uniteViewBox(const QRect &rect)
{
    m_viewBox = united(m_viewBox, rect);
}

QString VqCFFExportConverter::rectToIwbAttribute(const QRect &rect)
{
    if (rect.isNull())
        return {};
    return QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Reads a size such as 1280x960; (-1, -1) tells the caller that it failed. Zero has to be refused
// here because QSize::isValid() accepts it, while negative numbers pass and are caught by that
// test in parseMetadata().
QSize VqCFFExportConverter::svgSizeFromText(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('x'));
    if (pieces.size() != 2)
        return {-1, -1};
    bool widthOk = false;
    bool heightOk = false;
    const int width = pieces.at(0).toInt(&widthOk, 10);
    const int height = pieces.at(1).toInt(&heightOk, 10);
    if (!widthOk || !heightOk || width == 0 || height == 0)
        return {-1, -1};
    return {width, height};
}

// Media

bool VqCFFExportConverter::makePackageFolder(const QString &folder) const
{
    // An empty name would mean the package root, so it is refused; packageMediaFolder() returns it
    // for elements without a media folder. mkpath() also succeeds if the folder is already there.
    return !folder.isEmpty() && QDir(m_destinationFolder).mkpath(folder);
}

// Brings the item's file into the package under a new name and points the element to it. Supported
// formats are copied, an SVG picture is drawn as a png, and other formats leave a message for the
// user. If resolveInside() gives no path, the item fails.
bool VqCFFExportConverter::copyMediaContent(const QDomElement &pageElement, QDomElement &svgElement)
{
    const QString elementName = localNameOf(pageElement);
    const QString reference = attributeByLocalName(
        pageElement, elementName == QLatin1String("foreignObject") ? QStringLiteral("src") : QStringLiteral("href"));
    const QString extension = fileExtension(m_contentFolder + QLatin1Char('/') + reference);
    const QString folder = packageMediaFolder(elementName);
    const QString newName = newIdentifier() + QLatin1Char('.') + packageFileExtension(extension);
    const QString target = m_destinationFolder + QLatin1Char('/') + folder + QLatin1Char('/') + newName;

    bool result = false;
    if (isFormatSupported(extension)) {
        // Only files inside the document are carried: a page may come from anywhere.
        const QString source = VqAssetPaths::resolveInside(
            m_contentFolder, sourceMediaFolder(reference) + QLatin1Char('/') + sourceFileName(reference));
        // The folder comes before the copy, because QFile::copy() creates none. It doesn't
        // overwrite files either, which the fresh identifier in the name makes unnecessary.
        result = !source.isEmpty() && makePackageFolder(folder) && QFile::copy(source, target);
    } else if (isSvgFormat(extension)) {
        const QString source = VqAssetPaths::resolveInside(m_contentFolder, reference);
        result = !source.isEmpty() && makePackageFolder(folder)
                 && renderSvgToPng(source, target, transformFromElement(pageElement), QSize(-1, -1));
        if (!result)
            addConversionMessage(tr("Element ID = %1 \r\n").arg(attributeByLocalName(pageElement, QStringLiteral("uuid")))
                                 + QStringLiteral("Source file  = %1 \r\n").arg(reference)
                                 + tr("The picture could not be converted."));
    } else {
        addConversionMessage(tr("Element ID = %1 \r\n").arg(attributeByLocalName(pageElement, QStringLiteral("uuid")))
                             + QStringLiteral("Source file  = %1 \r\n")
                                   .arg(attributeByLocalName(pageElement, QStringLiteral("source")))
                             + tr("Content is not supported in destination format."));
    }
    if (!result) {
        qCDebug(lcInterchange) << "format is not supported by CFF";
        return false;
    }
    // The path is relative to the package root, where content.xml lies.
    svgElement.setAttribute(QStringLiteral("xlink:href"), folder + QLatin1Char('/') + newName);
    return true;
}

QString VqCFFExportConverter::packageMediaFolder(const QString &elementName)
{
    if (elementName == QLatin1String("image") || elementName == QLatin1String("foreignObject"))
        return QStringLiteral("images");
    if (elementName == QLatin1String("video"))
        return QStringLiteral("video");
    if (elementName == QLatin1String("audio"))
        return QStringLiteral("audio");
    return {};
}

// An svg is drawn to pixels and a wgt is replaced by the picture of the widget, so both end as
// png. For a drawn picture this suffix also tells QImage::save() which format to write.
QString VqCFFExportConverter::packageFileExtension(const QString &extension)
{
    if (extension == QLatin1String("svg") || extension == QLatin1String("wgt"))
        return QStringLiteral("png");
    return extension;
}

// Takes what follows the last dot of the last path piece: images/a.b.png gives png. A name without
// a dot comes back whole.
QString VqCFFExportConverter::fileExtension(const QString &path)
{
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    return pieces.last().split(QLatin1Char('.')).last();
}

// Goes from the file upwards and returns the nearest media folder, leaving the file name itself
// out of the search: images/a.png gives images.
QString VqCFFExportConverter::sourceMediaFolder(const QString &reference)
{
    static const QString mediaFolders = QStringLiteral("audios,videos,images,widgets");
    QStringList pieces = reference.split(QLatin1Char('/'));
    pieces.removeLast();
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (mediaFolders.contains(*it))
            return *it;
    }
    return {};
}

// Gives the name under which the file is looked for. An ordinary picture keeps its own. A widget
// is looked up by its png picture: {w}.wgt loses its braces, then its extension, which leaves
// "w.", and becomes w.png.
QString VqCFFExportConverter::sourceFileName(const QString &reference)
{
    const QStringList pieces = reference.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    QString name = pieces.last();
    const QString extension = fileExtension(name);
    if (extension == QLatin1String("wgt"))
        name.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    name.chop(extension.size());
    return name + packageFileExtension(extension);
}

bool VqCFFExportConverter::isFormatSupported(const QString &extension)
{
    static const QString supported = pictureExtensions + videoExtensions + audioExtensions;
    return supported.contains(extension.toLower());
}

bool VqCFFExportConverter::isSvgFormat(const QString &extension)
{
    return extension == QLatin1String("svg");
}

// Gives the pixel size to draw at and keeps the proportions: 8192 x 2048 is halved to 4096 x 1024.
// A side below one pixel or a size that is not finite gives an empty QSize, on which
// renderSvgToPng() gives up.
QSize VqCFFExportConverter::drawnPixelSize(const QSizeF &wantedSize, const QString &svgPath)
{
    const double longest = qMax(wantedSize.width(), wantedSize.height());
    // Written so that NaN fails too.
    if (!(wantedSize.width() >= 1 && wantedSize.height() >= 1 && std::isfinite(longest)))
        return {};
    if (longest <= maxDrawnSidePx)
        return QSize(int(wantedSize.width()), int(wantedSize.height()));
    const double scale = maxDrawnSidePx / longest;
    // The short side of a very thin picture could be cut to 0: 10000 x 1 scales to 4096 x 0.4, and
    // qMax() keeps one pixel.
    const QSize drawn(qMax(1, int(wantedSize.width() * scale)), qMax(1, int(wantedSize.height() * scale)));
    qCWarning(lcInterchange).noquote() << QStringLiteral("picture %1 drawn at %2 x %3 pixels instead of %4 x %5")
                                              .arg(svgPath)
                                              .arg(drawn.width())
                                              .arg(drawn.height())
                                              .arg(wantedSize.width())
                                              .arg(wantedSize.height());
    return drawn;
}

bool VqCFFExportConverter::renderSvgToPng(const QString &svgPath, const QString &pngPath, const QTransform &transform,
                                          const QSize &size)
{
    QFile svgFile(svgPath);
    if (!svgFile.open(QIODevice::ReadOnly))
        return false;
    // If the sanitizer yields nothing, the renderer gets empty data and is invalid, so the method
    // fails just below.
    QSvgRenderer renderer(VqSvgSanitizer::sanitized(svgFile.readAll()).value_or(QByteArray()));
    if (!renderer.isValid())
        return false;
    QSizeF wantedSize = size;
    // QSize(-1, -1) asks for the picture's own size times the scale of the transform; another
    // size, such as that of the sound icon, is taken as given.
    if (size == QSize(-1, -1)) {
        // Scale magnitudes, so that flipped and turned pictures keep their size.
        const QSize own = renderer.defaultSize();
        // A quarter turn with scale 2 has m11 = 0 and m12 = 2, so hypot() gives 2 where m11 alone
        // would give 0. The turn itself is not drawn into the pixels, since convertTransform()
        // puts it on the element.
        const double scaleX = std::hypot(transform.m11(), transform.m12());
        const double scaleY = std::hypot(transform.m21(), transform.m22());
        wantedSize = QSizeF(own.width() * scaleX, own.height() * scaleY);
    }
    const QSize targetSize = drawnPixelSize(wantedSize, svgPath);
    if (targetSize.isEmpty())
        return false;
    QImage image(targetSize, QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are undefined. Filling with 0 makes them transparent, so what the
    // picture leaves free stays see-through.
    image.fill(0);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.save(pngPath);
}

// Text

bool VqCFFExportConverter::parseSvgSectionText(const QDomElement &pageElement, PageElementMap &resultModel)
{
    // The first text node inside the item holds the text as HTML. Its body is turned into runs
    // first, then the item's attributes are applied and last the declarations on the body, so that
    // the body wins where both set the same name.
    qCDebug(lcInterchange) << "|parsing text";
    QDomElement textarea = createSvgElement(QStringLiteral("textarea"));
    QDomElement entry = createIwbElement(QStringLiteral("element"));
    if (!pageElement.hasChildNodes()) {
        qCDebug(lcInterchange) << "|error at text parsing";
        m_errorCode = QStringLiteral("TextParsingError");
        return false;
    }
    const QDomNode textNode = firstTextNode(pageElement);
    const QString html = textNode.isNull() ? QString() : textNode.nodeValue();
    QDomDocument htmlDocument;
    // If the guard refuses the text, the document stays empty and body is null. The textarea is
    // then written without text but with the item's attributes.
    if (VqXmlDocumentTypeGuard::allows(html))
        htmlDocument.setContent(html, false);
    const QDomElement body = findElementByTagName(htmlDocument.documentElement(), QStringLiteral("body"));
    convertTextBody(body, textarea);
    if (!convertAttributes(pageElement, entry, textarea))
        return false;

    // Style declarations are split at ";" and ":" only, so font names keep their blanks.
    const QDomNamedNodeMap bodyAttributes = body.attributes();
    for (int i = 0; i < bodyAttributes.count(); ++i) {
        const QString declarations = bodyAttributes.item(i).nodeValue();
        for (const QString &declaration : declarations.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = declaration.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            if (parts.size() < 2)
                continue;
            const QString name = parts.at(0).trimmed();
            // Quotes around font names are taken off: font-family:'Arial' gives the value Arial.
            const QString value = QString(parts.at(1)).remove(QLatin1Char('\'')).trimmed();
            if (name.isEmpty() || value.isEmpty())
                continue;
            // Goes through the same rules as an XML attribute, so a declaration that a textarea
            // may not carry is dropped.
            convertAttribute(iwbAttributeName(name), iwbAttributeValue(value), pageElement, entry, textarea);
        }
    }
    addToPageElementMap(textarea, resultModel, elementZValue(pageElement));
    if (holdsAttributes(entry))
        addExtendedIwbElement(entry);
    return true;
}

void VqCFFExportConverter::convertTextBody(const QDomElement &body, QDomElement &textarea)
{
    if (body.isNull())
        return;
    bool first = true;
    // Each child of the body is one line, and a tbreak stands between two lines: three paragraphs
    // give two of them.
    for (QDomNode paragraph = body.firstChild(); !paragraph.isNull(); paragraph = paragraph.nextSibling()) {
        if (!first)
            textarea.appendChild(createSvgElement(QStringLiteral("tbreak")));
        first = false;
        for (QDomNode child = paragraph.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isText() || child.isCDATASection()) {
                textarea.appendChild(m_resultDocument->createTextNode(child.nodeValue()));
            } else if (child.isElement()) {
                QDomElement tspan = createSvgElement(QStringLiteral("tspan"));
                // Left null on purpose: a run has no iwb entry, and convertAttribute() drops
                // extension names when it gets none.
                QDomElement noEntry;
                // The attributes of the paragraph come first and the declarations of the run after
                // them, so the run wins where both set a name. An align of center on the paragraph
                // reaches each run as text-align.
                convertAttributes(paragraph.toElement(), noEntry, tspan);
                const QDomNamedNodeMap attributes = child.attributes();
                for (int i = 0; i < attributes.count(); ++i) {
                    const QString declarations = attributes.item(i).nodeValue();
                    for (const QString &declaration : declarations.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                        const QStringList parts = declaration.trimmed().split(QLatin1Char(':'), Qt::SkipEmptyParts);
                        if (parts.size() < 2)
                            continue;
                        const QString name = iwbAttributeName(parts.at(0).trimmed());
                        if (isAttributeAllowed(QStringLiteral("tspan"), name))
                            tspan.setAttribute(name, iwbAttributeValue(parts.at(1).trimmed()));
                    }
                }
                // Nested spans keep their text: all of it is the run's text.
                tspan.appendChild(m_resultDocument->createTextNode(child.toElement().text()));
                textarea.appendChild(tspan);
            }
        }
    }
}

// Searches depth first in document order, so text nested in an earlier child is found before text
// further on. The result is null if there is none.
QDomNode VqCFFExportConverter::firstTextNode(const QDomElement &element)
{
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            return child;
        if (child.isElement()) {
            const QDomNode found = firstTextNode(child.toElement());
            if (!found.isNull())
                return found;
        }
    }
    return {};
}

// Searches the node, its later siblings and what lies below them, in document order. The recursion
// gets only the first child element, because the loop walks on to that element's siblings itself.
// Names are compared whole, which suits the HTML, parsed without namespace processing.
QDomElement VqCFFExportConverter::findElementByTagName(const QDomNode &node, const QString &name)
{
    for (QDomNode current = node; !current.isNull(); current = current.nextSibling()) {
        if (!current.isElement())
            continue;
        if (current.nodeName() == name)
            return current.toElement();
        const QDomElement firstChild = current.firstChildElement();
        if (!firstChild.isNull()) {
            const QDomElement found = findElementByTagName(firstChild, name);
            if (!found.isNull())
                return found;
        }
    }
    return {};
}
