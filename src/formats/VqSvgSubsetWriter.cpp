/*
 * Turns a page scene into the bytes of an SVG page file and puts them on disk. persistScene()
 * calls pageSvg(), which opens one XML stream and lends it to the helper writers for pictures,
 * strokes, media and widgets, so the order of calls is the order in the file. The root element
 * stays open while the items are sorted, put in stroke order and written in one pass. That pass
 * carries state from item to item: the stroke whose "g" is open and the polygons already covered.
 * Group containers gather in a DOM document meanwhile and are streamed after the items.
 */
#include "formats/VqSvgSubsetWriter.h"

#include "foundation/VqDocumentFileWriter.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgItemWriter.h"
#include "formats/VqSvgMediaElementWriter.h"
#include "formats/VqSvgWidgetElementWriter.h"
#include "formats/VqSvgStrokeWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgTextWriter.h"

#include "scene/VqAbstractWidgetItem.h"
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
#include "foundation/VqTextUtils.h"

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
// A null document gives an empty folder instead of a crash in the constructor's initialiser list.
QString folderOf(const std::shared_ptr<VqDocumentProxy> &document)
{
    return document ? document->persistencePath() : QString();
}

// These names serve twice: as tags and attributes of the DOM collector that appendGroupEntry()
// fills, and as those of the file, since writeGroupsSection() copies the tag names over.
const QString groupsName = QStringLiteral("groups");
const QString groupName = QStringLiteral("group");
const QString memberName = QStringLiteral("element");
const QString idName = QStringLiteral("id");
// The group entry's own attributes, in the order they are written.
const QStringList groupFlagNames = {QStringLiteral("locked"), QStringLiteral("hidden-on-display"),
                                    QStringLiteral("layer"), QStringLiteral("z-value")};

// Rounds as QRectF::toRect() does, in floating point: the page reader takes
// coordinates far beyond the int range, which must be written back readable.
qreal roundedAsToRect(qreal value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. A small negative such as -0.3
    // becomes -0, which wholeNumberText() has to clean up.
    return std::trunc(value + std::copysign(0.5, value));
}

// The content rectangle rounded as QRectF::toRect() rounds it, widened by margin on every side.
QRectF viewRectOf(const QRectF &content, int margin)
{
    const qreal left = roundedAsToRect(content.x());
    const qreal top = roundedAsToRect(content.y());
    // Half of what rounding took from the left edge is added to the width before it is rounded
    // too. With x 10.4 and width 100.4, left is 10 and the width is 100.4 + 0.2 = 100.6, so 101; a
    // margin of 20 then gives x -10 and width 141.
    const qreal width = roundedAsToRect(content.width() + (content.x() - left) / 2);
    const qreal height = roundedAsToRect(content.height() + (content.y() - top) / 2);
    return QRectF(left - margin, top - margin, width + 2 * margin, height + 2 * margin);
}

// Format 'f' with no decimals keeps large coordinates free of an exponent. The value is expected
// to be whole already, as viewRectOf() leaves it.
QString wholeNumberText(qreal value)
{
    // + 0.0 turns -0 into 0, which would be written "-0".
    return QString::number(value + 0.0, 'f', 0);
}

// Takes null, because writeItems() asks about parentItem(), which is null for a top-level item.
bool isGroupContainer(const QGraphicsItem *item)
{
    return item && item->type() == VqItemType::GroupContainer;
}

// Null both for an item that is no polygon and for a polygon that belongs to no stroke. The item
// itself must not be null.
const VqGraphicsStroke *strokeOf(const QGraphicsItem *item)
{
    // The type is tested before the cast, as static_cast checks nothing at run time.
    return item->type() == VqItemType::Polygon ? static_cast<const VqGraphicsPolygonItem *>(item)->stroke() : nullptr;
}

// Stable, so that a page saved twice gives the same bytes. Each item's
// stored z value is read once, not at every comparison: an item's data is a
// look-up in a table of many items.
void sortByStoredZValue(QList<QGraphicsItem *> &items)
{
    std::vector<std::pair<qreal, QGraphicsItem *>> keyed;
    keyed.reserve(items.size());
    for (QGraphicsItem *item : std::as_const(items))
        keyed.emplace_back(VqSvgItemWriter::storedZValue(item), item);
    // Compares the z values alone, so items of equal z keep the order they came in. Comparing
    // whole pairs would order ties by pointer, which differs from run to run.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &first, const auto &second) { return first.first < second.first; });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = keyed[std::size_t(i)].second;
}

// The pieces of each stroke keep the places they have in items, in the
// stroke's own order. The page lists pieces of equal z value newest first;
// written so, a stroke would turn round at every save and read.
void putPiecesInStrokeOrder(QList<QGraphicsItem *> &items)
{
    // For each stroke, the indexes its pieces hold in items. They are gathered in rising order,
    // which the refill below relies on.
    QHash<const VqGraphicsStroke *, QList<qsizetype>> places;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (const VqGraphicsStroke *stroke = strokeOf(items.at(i)))
            places[stroke].append(i);
    }
    // The hash has no fixed order, but that does not reach the file: a piece has one stroke, so
    // the places of two strokes never overlap.
    for (auto entry = places.cbegin(); entry != places.cend(); ++entry) {
        // A stroke may have pieces that are not in items. Those must not use up a place, or the
        // pieces after them would land too late.
        QSet<const QGraphicsItem *> listed;
        for (qsizetype place : entry.value())
            listed.insert(items.at(place));
        auto place = entry.value().cbegin();
        const QList<VqGraphicsPolygonItem *> pieces = entry.key()->polygons();
        // Deals the pieces out over the stroke's own places. If p3, p2, p1 stand at 2, 5 and 6,
        // then afterwards p1 is at 2, p2 at 5 and p3 at 6, and items of other kinds between them
        // do not move.
        for (VqGraphicsPolygonItem *piece : pieces) {
            if (listed.contains(piece))
                items[*place++] = piece;
        }
    }
}
} // namespace

// The folder is read from m_document, not from the parameter, which has been moved from by then.
// This needs m_document to be declared before m_documentFolder, since members are initialised in
// the order of declaration.
VqSvgSubsetWriter::VqSvgSubsetWriter(std::shared_ptr<VqDocumentProxy> document,
                                     std::shared_ptr<VqGraphicsScene> scene, int pageIndex,
                                     const VqPageFileSettings &settings)
    : m_document(std::move(document))
    , m_scene(std::move(scene))
    , m_pageIndex(pageIndex)
    , m_settings(settings)
    , m_documentFolder(folderOf(m_document))
{
}

// Defined here because the unique_ptr members point to types the header only declares; deleting
// them needs the full types.
VqSvgSubsetWriter::~VqSvgSubsetWriter() = default;

QByteArray VqSvgSubsetWriter::pageSvg(QString *failureReport)
{
    // Items are streamed as they are met, but the groups section comes after them, so the group
    // entries wait in this small document until the pass is over.
    QDomDocument groups;
    groups.appendChild(groups.createElement(groupsName));

    QByteArray bytes;
    // The helper writers keep to this one stream, so it has to exist before they do. It writes
    // into the local buffer, which ties all of them to this call.
    m_xml = std::make_unique<QXmlStreamWriter>(&bytes);
    m_itemWriter = std::make_unique<VqSvgItemWriter>(*m_xml, *m_scene, m_documentFolder);
    m_strokeWriter = std::make_unique<VqSvgStrokeWriter>(*m_xml);
    m_mediaWriter = std::make_unique<VqSvgMediaElementWriter>(*m_xml, *m_itemWriter);
    m_widgetWriter = std::make_unique<VqSvgWidgetElementWriter>(*m_xml, *m_itemWriter, m_documentFolder);
    m_xml->setAutoFormatting(true);
    m_xml->writeStartDocument();
    // Namespaces are declared ahead of the first start element so that they land on the root. Left
    // undeclared, QXmlStreamWriter would make up prefixes of its own where they are first used.
    m_xml->writeDefaultNamespace(VqSvgSubsetAdaptor::svgNamespaceUri);
    m_xml->writeNamespace(VqSvgSubsetAdaptor::xlinkNamespaceUri, QStringLiteral("xlink"));
    m_xml->writeNamespace(VqSettings::documentNamespaceUri, QStringLiteral("vq"));
    m_xml->writeNamespace(VqSvgSubsetAdaptor::xhtmlNamespaceUri, QStringLiteral("xhtml"));
    writeSvgElement();
    writeItems(groups, failureReport);
    // A page without group entries gets no groups element at all, rather than an empty one.
    if (groups.documentElement().hasChildNodes())
        writeGroupsSection(groups);
    // Also closes the root element, which writeSvgElement() leaves open so that items and groups
    // become its children.
    m_xml->writeEndDocument();
    return bytes;
}

bool VqSvgSubsetWriter::persistScene(QString *errorMessage)
{
    // The whole page is built before the file is touched. A report about a left-out PDF item goes
    // into errorMessage here and does not stop the write.
    const QByteArray bytes = pageSvg(errorMessage);
    const QString path = VqSvgSubsetAdaptor::pageFilePath(m_documentFolder, m_pageIndex);
    // The write error is kept apart, so that a report from pageSvg() is replaced only when the
    // write itself fails.
    QString writeError;
    if (!VqDocumentFileWriter::write(path, bytes, &writeError)) {
        qCCritical(lcFormats).noquote() << QStringLiteral("cannot open ") + path
                + QStringLiteral(" for writing. Error : ") + writeError;
        if (errorMessage)
            *errorMessage = writeError;
        return false;
    }
    return true;
}

void VqSvgSubsetWriter::writeStrokeAsOnePolygon(QXmlStreamWriter &xml, const VqGraphicsStroke *stroke,
                                                bool groupHoldsAttributes)
{
    const QList<VqGraphicsPolygonItem *> polygons = stroke->polygons();
    if (polygons.isEmpty())
        return;
    // The first piece lends its other attributes instead of a copy of it: this
    // may run on the repository's writer thread, where making or deleting an
    // item would write Qt's unlocked table of item data.
    QPolygonF outline;
    // The union starts from an empty polygon, so the first step yields the first piece. Overlaps
    // between neighbouring pieces merge, which keeps a translucent stroke from being painted twice
    // there.
    for (const VqGraphicsPolygonItem *polygon : polygons)
        outline = outline.united(polygon->polygon());
    VqSvgStrokeWriter(xml).writePolygonElement(polygons.first(), outline, groupHoldsAttributes);
}

// Writes the root's start tag, its attributes and the background rectangle, and returns with the
// root still open. Root attributes must come before the rectangle, because a start tag takes no
// more attributes once a child has begun.
void VqSvgSubsetWriter::writeSvgElement()
{
    const QString &vq = VqSettings::documentNamespaceUri;
    const int margin = m_settings.viewBoxMargin;
    // Used for both the view box and the background rectangle, so the background fills exactly
    // what the view box shows.
    const QRectF viewRect = viewRectOf(m_scene->normalizedSceneRect(-1), margin);
    const QSize nominalSize = m_scene->nominalSize();
    const VqPageBackground background = m_scene->pageBackground();

    m_xml->writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("svg"));
    m_xml->writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    m_xml->writeAttribute(vq, QStringLiteral("version"), VqSettings::currentFileVersion);
    m_xml->writeAttribute(vq, QStringLiteral("uuid"), VqTextUtils::uuidWithoutBraces(m_scene->uuid()));
    m_xml->writeAttribute(QStringLiteral("viewBox"), QStringLiteral("%1 %2 %3 %4")
                                                         .arg(wholeNumberText(viewRect.left()),
                                                              wholeNumberText(viewRect.top()),
                                                              wholeNumberText(viewRect.width()),
                                                              wholeNumberText(viewRect.height())));
    // QSize counts as valid when neither side is negative; otherwise the attribute is left out. A
    // size of 1280 by 960 is written "1280x960".
    if (nominalSize.isValid())
        m_xml->writeAttribute(vq, QStringLiteral("nominal-size"),
                              QStringLiteral("%1x%2").arg(nominalSize.width()).arg(nominalSize.height()));
    m_xml->writeAttribute(vq, QStringLiteral("dark-background"),
                          VqPageFileNumbers::truthText(m_scene->isDarkBackground()));
    // The background kind is spread over two flags, of which at most one is true. A plain page has
    // both false, and then the intermediate lines below are not mentioned either.
    m_xml->writeAttribute(vq, QStringLiteral("crossed-background"),
                          VqPageFileNumbers::truthText(background == VqPageBackground::Crossed));
    m_xml->writeAttribute(vq, QStringLiteral("ruled-background"),
                          VqPageFileNumbers::truthText(background == VqPageBackground::Ruled));
    m_xml->writeAttribute(vq, QStringLiteral("grid-size"), QString::number(m_scene->backgroundGridSize()));
    if (background != VqPageBackground::Plain)
        m_xml->writeAttribute(vq, QStringLiteral("intermediate-lines"),
                              m_scene->intermediateLines() ? QStringLiteral("1") : QStringLiteral("0"));
    m_xml->writeAttribute(QStringLiteral("pageDpi"), QString::number(m_settings.pageDpi));

    m_xml->writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("rect"));
    m_xml->writeAttribute(QStringLiteral("fill"),
                          m_scene->isDarkBackground() ? QStringLiteral("black") : QStringLiteral("white"));
    m_xml->writeAttribute(QStringLiteral("x"), wholeNumberText(viewRect.left()));
    m_xml->writeAttribute(QStringLiteral("y"), wholeNumberText(viewRect.top()));
    m_xml->writeAttribute(QStringLiteral("width"), wholeNumberText(viewRect.width()));
    m_xml->writeAttribute(QStringLiteral("height"), wholeNumberText(viewRect.height()));
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeItems(QDomDocument &groups, QString *failureReport)
{
    // Descending order puts the topmost item first. The stable sort turns the list to rising z
    // value but leaves ties topmost first, and the stroke step must follow it, as it works on the
    // final places.
    QList<QGraphicsItem *> items = m_scene->items(Qt::DescendingOrder);
    sortByStoredZValue(items);
    putPiecesInStrokeOrder(items);
    QDomElement groupsRoot = groups.documentElement();
    // The pass starts with no open "g" and nothing marked as written, whatever an earlier call
    // left behind.
    m_openStroke = nullptr;
    m_groupHoldsAttributes = false;
    m_writtenPolygons.clear();
    for (QGraphicsItem *item : std::as_const(items)) {
        if (item->type() == VqItemType::Polygon && item->isVisible()) {
            writeStrokePolygon(static_cast<VqGraphicsPolygonItem *>(item));
            continue;
        }
        // Anything but a visible polygon ends the open "g" first, so that a picture or tool does
        // not become a child of a stroke and take on its transform.
        closeStrokeGroup();
        if (!item->isVisible())
            continue;
        // Each case casts by the item's type number, so a new item kind needs its own case here;
        // kinds without one fall to the default and leave nothing in the file.
        switch (item->type()) {
        case VqItemType::Pixmap:
            m_itemWriter->writeImageElement(static_cast<VqGraphicsPixmapItem *>(item));
            break;
        case VqItemType::Svg:
            m_itemWriter->writeSvgImageElement(static_cast<VqGraphicsSvgItem *>(item));
            break;
        case VqItemType::PDF:
            m_itemWriter->writePdfElement(static_cast<VqGraphicsPDFItem *>(item), failureReport);
            break;
        case VqItemType::Text:
            VqSvgTextWriter(*m_xml, *m_itemWriter).writeTextElement(static_cast<VqGraphicsTextItem *>(item));
            break;
        case VqItemType::Video:
            m_mediaWriter->writeVideoElement(item);
            break;
        case VqItemType::Audio:
            m_mediaWriter->writeAudioElement(item);
            break;
        case VqItemType::Widget:
            m_widgetWriter->writeAppleWidgetElement(static_cast<VqAbstractWidgetItem *>(item));
            break;
        case VqItemType::Protractor:
            writeProtractorElement(static_cast<VqGraphicsProtractor *>(item));
            break;
        case VqItemType::Axes:
            writeAxesElement(static_cast<VqGraphicsAxes *>(item));
            break;
        case VqItemType::Ruler:
            writeRulerElement(static_cast<const VqGraphicsRuler *>(item));
            break;
        case VqItemType::Compass:
            writeCompassElement(static_cast<const VqGraphicsCompass *>(item));
            break;
        case VqItemType::Triangle:
            writeTriangleElement(static_cast<const VqGraphicsTriangle *>(item));
            break;
        case VqItemType::Curtain:
            writeCurtainElement(static_cast<const VqGraphicsCurtainItem *>(item));
            break;
        case VqItemType::Cache:
            writeCacheElement(static_cast<const VqGraphicsCache *>(item));
            break;
        case VqItemType::GroupContainer:
            // A group inside a group is entered by its enclosing group's entry.
            if (!isGroupContainer(item->parentItem()))
                appendGroupEntry(item, groupsRoot, groups);
            break;
        default:
            break;
        }
    }
    // If the last item was a stroke piece, its "g" is still open. Without this call the groups
    // section would be nested inside it.
    closeStrokeGroup();
}

// A stroke without pressure is written whole at its first piece, as one polyline; a stroke with
// pressure is written piece by piece, as polygons. Consecutive pieces of one stroke share the "g"
// that the first of them opened.
void VqSvgSubsetWriter::writeStrokePolygon(const VqGraphicsPolygonItem *polygon)
{
    // Returns before the open "g" is looked at. In the order a1, b1, a2, b2, where stroke a has no
    // pressure, a2 is already written with a1, so it is passed over and b2 still joins the "g" of
    // b1.
    if (m_writtenPolygons.contains(polygon))
        return;
    const VqGraphicsStroke *stroke = polygon->stroke();
    // A polygon without a stroke has a null stroke here, so it closes the "g" as well and is
    // written outside it.
    if (m_openStroke && m_openStroke != stroke)
        closeStrokeGroup();
    if (stroke && !m_openStroke) {
        openStrokeGroup(polygon);
        if (!stroke->hasPressure()) {
            m_strokeWriter->writePolylineElement(stroke, m_groupHoldsAttributes);
            const QList<VqGraphicsPolygonItem *> pieces = stroke->polygons();
            // Marks all pieces, this one included, so that the later ones are skipped when their
            // turn comes.
            m_writtenPolygons.unite(QSet<const QGraphicsItem *>(pieces.cbegin(), pieces.cend()));
            return;
        }
    }
    if (stroke && stroke->hasPressure())
        m_strokeWriter->writePolygonElement(polygon, m_groupHoldsAttributes);
    else if (!stroke && polygon->hasOriginalLine())
        m_strokeWriter->writeLineElement(polygon, m_groupHoldsAttributes);
}

void VqSvgSubsetWriter::openStrokeGroup(const VqGraphicsPolygonItem *polygon)
{
    const QString &vq = VqSettings::documentNamespaceUri;
    m_xml->writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("g"));
    // Set before the early return below, because closeStrokeGroup() goes by this pointer. A "g"
    // without attributes has to be closed too.
    m_openStroke = polygon->stroke();
    const VqGraphicsStrokesGroup *group = polygon->strokesGroup();
    const QColor onDark = polygon->colorOnDarkBackground();
    const QColor onLight = polygon->colorOnLightBackground();
    // The shared attributes need a strokes group and both colours. Lacking one of them the "g"
    // stays bare and m_groupHoldsAttributes stays false, which tells the stroke writer so.
    if (!group || !onDark.isValid() || !onLight.isValid())
        return;
    m_xml->writeAttribute(vq, QStringLiteral("z-value"),
                          VqPageFileNumbers::shortForm(VqSvgItemWriter::storedZValue(group)));
    // name() gives "#rrggbb", so the alpha of the colour is not part of these two attributes.
    m_xml->writeAttribute(vq, QStringLiteral("fill-on-dark-background"), onDark.name());
    m_xml->writeAttribute(vq, QStringLiteral("fill-on-light-background"), onLight.name());
    m_xml->writeAttribute(vq, QStringLiteral("uuid"), VqTextUtils::uuidWithoutBraces(group->uuid()));
    if (VqGraphicsItem::isLocked(group))
        m_xml->writeAttribute(vq, QStringLiteral("locked"), VqPageFileNumbers::truthText(true));
    m_xml->writeAttribute(vq, QStringLiteral("hidden-on-display"),
                          VqPageFileNumbers::truthText(VqGraphicsItem::isHiddenOnDisplay(group)));
    m_xml->writeAttribute(vq, QStringLiteral("layer"), QString::number(VqGraphicsItem::layerKind(group)));
    // The transform is the group's, not the piece's, and applies to everything inside the "g". An
    // identity is left out, unlike in writeToolTransform().
    const QTransform transform = group->sceneTransform();
    if (!transform.isIdentity())
        m_xml->writeAttribute(QStringLiteral("transform"), VqSvgSubsetAdaptor::transformToMatrixText(transform));
    qCDebug(lcFormats) << "Attributes written";
    m_groupHoldsAttributes = true;
}

// May be called at any time: with no "g" open it does nothing. Otherwise the end tag and both
// state members change together, so the next polygon starts afresh.
void VqSvgSubsetWriter::closeStrokeGroup()
{
    if (!m_openStroke)
        return;
    m_xml->writeEndElement();
    m_openStroke = nullptr;
    m_groupHoldsAttributes = false;
}

void VqSvgSubsetWriter::appendGroupEntry(const QGraphicsItem *group, QDomNode &parent, QDomDocument &document)
{
    const QUuid uuid = VqGraphicsScene::itemUuid(group);
    if (uuid.isNull())
        return;
    QDomElement entry = document.createElement(groupName);
    // Ids in this section keep the braces of QUuid::toString(), while the uuid attributes of the
    // elements are written without them.
    entry.setAttribute(idName, uuid.toString());
    // Must have the same length and order as groupFlagNames, since the loop below pairs them by
    // index.
    const QString flagValues[] = {VqPageFileNumbers::truthText(VqGraphicsItem::isLocked(group)),
                                  VqPageFileNumbers::truthText(VqGraphicsItem::isHiddenOnDisplay(group)),
                                  QString::number(VqGraphicsItem::layerKind(group)),
                                  VqPageFileNumbers::sixDecimals(VqSvgItemWriter::storedZValue(group))};
    for (int i = 0; i < groupFlagNames.size(); ++i)
        entry.setAttribute(groupFlagNames.at(i), flagValues[i]);
    // Appended before its members are visited, so an outer group comes before its nested ones. The
    // handle still refers to the node in the tree, so members added to it later do show up there.
    parent.appendChild(entry);
    const QList<QGraphicsItem *> members = group->childItems();
    for (const QGraphicsItem *member : members) {
        if (isGroupContainer(member) && !member->childItems().isEmpty()) {
            // The nested entry goes under parent, not under entry, which keeps the list flat. A
            // group G1 with item a and a group G2 holding b gives two neighbours: G1 with a, then
            // G2 with b.
            appendGroupEntry(member, parent, document);
            continue;
        }
        const QUuid memberUuid = VqGraphicsScene::itemUuid(member);
        // A member without a uuid could not be found again by id, so it is not listed.
        if (memberUuid.isNull())
            continue;
        QDomElement memberEntry = document.createElement(memberName);
        memberEntry.setAttribute(idName, memberUuid.toString());
        entry.appendChild(memberEntry);
    }
}

// Copies the collected entries to the stream. Tags go into the SVG namespace, the flags into the
// document's own, and the ids into none.
void VqSvgSubsetWriter::writeGroupsSection(const QDomDocument &groups)
{
    const QString &svg = VqSvgSubsetAdaptor::svgNamespaceUri;
    m_xml->writeStartElement(svg, groupsName);
    for (QDomElement entry = groups.documentElement().firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (!entry.hasAttribute(idName))
            continue;
        m_xml->writeStartElement(svg, entry.tagName());
        m_xml->writeAttribute(idName, entry.attribute(idName));
        // Going through the fixed list, not the DOM's attribute map, gives the same attribute
        // order at each save.
        for (const QString &flag : groupFlagNames) {
            if (entry.hasAttribute(flag))
                m_xml->writeAttribute(VqSettings::documentNamespaceUri, flag, entry.attribute(flag));
        }
        for (QDomElement member = entry.firstChildElement(); !member.isNull(); member = member.nextSiblingElement()) {
            if (member.hasAttribute(idName)) {
                // The stream holds an empty element open for attributes until something else is
                // written, so the id may follow the call.
                m_xml->writeEmptyElement(svg, member.tagName());
                m_xml->writeAttribute(idName, member.attribute(idName));
            }
        }
        m_xml->writeEndElement();
    }
    m_xml->writeEndElement();
}

// Like the other tool writers, it adds nothing but attributes between start and end tag. The
// shared helpers write onto whichever start tag is open, so they have to run before it closes.
void VqSvgSubsetWriter::writeProtractorElement(const VqGraphicsProtractor *protractor)
{
    const QString &vq = VqSettings::documentNamespaceUri;
    m_xml->writeStartElement(vq, QStringLiteral("protractor"));
    writeToolGeometry(protractor->rect(), protractor);
    m_xml->writeAttribute(vq, QStringLiteral("angle"), VqPageFileNumbers::sixDecimals(protractor->angle()));
    m_xml->writeAttribute(vq, QStringLiteral("marker-angle"),
                          VqPageFileNumbers::sixDecimals(protractor->markerAngle()));
    writeToolIdentity(protractor, protractor->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeAxesElement(const VqGraphicsAxes *axes)
{
    m_xml->writeStartElement(VqSettings::documentNamespaceUri, QStringLiteral("axes"));
    const QRectF bounds = axes->bounds();
    // The position and the bounds are kept apart. Axes at 400, 300 reaching 200 to the left and
    // 150 up have x 400 and y 300, but left -200 and top -150. No transform is written.
    m_xml->writeAttribute(QStringLiteral("x"), VqPageFileNumbers::shortForm(axes->pos().x()));
    m_xml->writeAttribute(QStringLiteral("y"), VqPageFileNumbers::shortForm(axes->pos().y()));
    m_xml->writeAttribute(QStringLiteral("left"), VqPageFileNumbers::shortForm(bounds.left()));
    m_xml->writeAttribute(QStringLiteral("top"), VqPageFileNumbers::shortForm(bounds.top()));
    m_xml->writeAttribute(QStringLiteral("width"), VqPageFileNumbers::shortForm(bounds.width()));
    m_xml->writeAttribute(QStringLiteral("height"), VqPageFileNumbers::shortForm(bounds.height()));
    m_xml->writeAttribute(QStringLiteral("numbers"), QString::number(axes->showNumbers() ? 1 : 0));
    writeToolIdentity(axes, axes->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeRulerElement(const VqGraphicsRuler *ruler)
{
    m_xml->writeStartElement(VqSettings::documentNamespaceUri, QStringLiteral("ruler"));
    writeToolGeometry(ruler->rect(), ruler);
    writeToolIdentity(ruler, ruler->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeCompassElement(const VqGraphicsCompass *compass)
{
    m_xml->writeStartElement(VqSettings::documentNamespaceUri, QStringLiteral("compass"));
    writeToolGeometry(compass->rect(), compass);
    writeToolIdentity(compass, compass->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeTriangleElement(const VqGraphicsTriangle *triangle)
{
    m_xml->writeStartElement(VqSettings::documentNamespaceUri, QStringLiteral("triangle"));
    writeToolGeometry(triangle->rect(), triangle);
    // Stored as text, so the file does not depend on the numbers behind the orientation values.
    m_xml->writeAttribute(QStringLiteral("orientation"),
                          VqGraphicsTriangle::orientationToText(triangle->orientation()));
    writeToolIdentity(triangle, triangle->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeCurtainElement(const VqGraphicsCurtainItem *curtain)
{
    const QRectF rect = curtain->rect();
    m_xml->writeStartElement(VqSettings::documentNamespaceUri, QStringLiteral("curtain"));
    // Here x and y are the centre, not the top left corner as in writeToolRect(). A rectangle at
    // 100, 50 of size 200 by 80 gives x 200 and y 90, and a reader must take off half the size to
    // get the corner back.
    m_xml->writeAttribute(QStringLiteral("x"), VqPageFileNumbers::shortForm(rect.center().x()));
    m_xml->writeAttribute(QStringLiteral("y"), VqPageFileNumbers::shortForm(rect.center().y()));
    m_xml->writeAttribute(QStringLiteral("width"), VqPageFileNumbers::shortForm(rect.width()));
    m_xml->writeAttribute(QStringLiteral("height"), VqPageFileNumbers::shortForm(rect.height()));
    writeToolTransform(curtain);
    writeToolIdentity(curtain, curtain->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeCacheElement(const VqGraphicsCache *cache)
{
    const QColor color = cache->cacheColor();
    m_xml->writeStartElement(VqSettings::documentNamespaceUri, QStringLiteral("cache"));
    writeToolRect(cache->rect());
    // Four channels from 0 to 255, so the alpha is kept as well, which a colour name would drop.
    m_xml->writeAttribute(QStringLiteral("colorR"), QString::number(color.red()));
    m_xml->writeAttribute(QStringLiteral("colorG"), QString::number(color.green()));
    m_xml->writeAttribute(QStringLiteral("colorB"), QString::number(color.blue()));
    m_xml->writeAttribute(QStringLiteral("colorA"), QString::number(color.alpha()));
    // Written as a plain number, so renumbering the shapes would change what existing files mean.
    m_xml->writeAttribute(QStringLiteral("shape"), QString::number(cache->holeShape()));
    m_xml->writeAttribute(QStringLiteral("shapeSize"), QString::number(cache->holeSize()));
    writeToolIdentity(cache, cache->uuid());
    m_xml->writeEndElement();
}

void VqSvgSubsetWriter::writeToolRect(const QRectF &rect)
{
    m_xml->writeAttribute(QStringLiteral("x"), VqPageFileNumbers::shortForm(rect.x()));
    m_xml->writeAttribute(QStringLiteral("y"), VqPageFileNumbers::shortForm(rect.y()));
    m_xml->writeAttribute(QStringLiteral("width"), VqPageFileNumbers::shortForm(rect.width()));
    m_xml->writeAttribute(QStringLiteral("height"), VqPageFileNumbers::shortForm(rect.height()));
}

// Written even when it is the identity. It maps the tool's own rectangle to the scene, so it
// includes the transforms of parent items.
void VqSvgSubsetWriter::writeToolTransform(const QGraphicsItem *tool)
{
    m_xml->writeAttribute(QStringLiteral("transform"),
                          VqSvgSubsetAdaptor::transformToMatrixText(tool->sceneTransform()));
}

void VqSvgSubsetWriter::writeToolGeometry(const QRectF &rect, const QGraphicsItem *tool)
{
    writeToolRect(rect);
    writeToolTransform(tool);
}

// The uuid is passed in because QGraphicsItem has none; each caller takes it from its own tool
// type.
void VqSvgSubsetWriter::writeToolIdentity(const QGraphicsItem *tool, const QUuid &uuid)
{
    const QString &vq = VqSettings::documentNamespaceUri;
    // The stored z value: a selected tool's raised one (a selected mask's) would stay on top after a reload.
    m_xml->writeAttribute(vq, QStringLiteral("z-value"),
                          VqPageFileNumbers::sixDecimals(VqSvgItemWriter::storedZValue(tool)));
    m_xml->writeAttribute(vq, QStringLiteral("uuid"), VqTextUtils::uuidWithoutBraces(uuid));
}
