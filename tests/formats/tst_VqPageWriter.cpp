/*
 * Checks the SVG text that the page writer produces, down to the names, order and number format of
 * attributes. A test places items on an empty page, has VqSvgSubsetWriter make the bytes through
 * pageSvg, and looks at them in one of two ways: as a DOM tree from root for structure, or with
 * attributesInOrder where the order in the file counts. The image and PDF files beside the page
 * are looked at in the temporary document folder, and a few tests save and read through
 * VqSvgSubsetAdaptor or call VqSvgItemWriter directly. Page, document, folder and environment are
 * made anew for every test; the PDF renderer double is installed once for all of them.
 */
#include "support/VqTestRunner.h"

#include "formats/VqSamplePage.h"
#include "formats/VqTestPageFiles.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestFiles.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqPageFileSettings.h"
#include "formats/VqSvgItemWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetWriter.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemEnums.h"

#include "tools/VqGraphicsRuler.h"

#include "document/VqDocumentProxy.h"

#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QDir>
#include <QDomDocument>
#include <QGraphicsRectItem>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

using VqTestPageFiles::vq;

namespace {
using NamedValues = QList<QPair<QString, QString>>;

// Direct children in document order, with text between them skipped. For a page's root the
// background rectangle is included at index 0, so tests reach the items from index 1 or with
// mid(1).
QList<QDomElement> childElements(const QDomElement &parent)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.append(child);
    return children;
}

// The local names of parent's children, the background "rect" left out.
QStringList childNames(const QDomElement &parent)
{
    QStringList names;
    for (const QDomElement &child : childElements(parent)) {
        if (child.localName() != u"rect")
            names.append(child.localName());
    }
    return names;
}

// The uuid keeps its braces, giving "images/{...}.png". The same text serves as the expected link
// and, joined to the document folder, as the path of the file.
QString imageHref(const QUuid &uuid, const QString &extension)
{
    return QStringLiteral("images/") + uuid.toString() + u'.' + extension;
}

// The attributes of the first start element named name, in file order, "vq:" marking the document namespace.
NamedValues attributesInOrder(const QByteArray &svg, const QString &name)
{
    // A stream reader is used because a DOM does not promise to keep the order of attributes.
    // Prefixes other than that of the document namespace are dropped, so xlink:href appears as
    // plain "href".
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != name)
            continue;
        NamedValues values;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            const bool own = attribute.namespaceUri() == VqSettings::documentNamespaceUri;
            const QString prefix = own ? QStringLiteral("vq:") : QString();
            values.append(qMakePair(prefix + attribute.name().toString(), attribute.value().toString()));
        }
        return values;
    }
    // With no such element the list is empty, so a comparison with expected attributes fails
    // instead of being skipped.
    return {};
}

// Goes through assignZValue rather than Qt's setZValue, because the writer takes the stored value
// of an item, which can differ from the one it is shown at.
void assignZ(const QList<QGraphicsItem *> &items, qreal z)
{
    for (QGraphicsItem *item : items)
        VqGraphicsItem::assignZValue(item, z);
}

// Polygons have z values of their own, so a test that places a stroke among other items has to
// move its pieces together with the group.
QList<QGraphicsItem *> withPolygons(VqGraphicsStrokesGroup *group)
{
    QList<QGraphicsItem *> items{group};
    for (VqGraphicsPolygonItem *polygon : group->polygons())
        items.append(polygon);
    return items;
}
} // namespace

// The page writer: the root element, the view rectangle and background rectangle, the order of
// the items, one "g" per stroke, image, SVG and PDF elements, the groups section, stored z values.
class tst_VqPageWriter final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rootElement_data();
    void rootElement();
    void fileForm_declarationIndentationAndEnd();
    void viewBox_coversItemsWithMargin_data();
    void viewBox_coversItemsWithMargin();

    void order_strokesAroundImage();
    void strokeForms_data();
    void strokeForms();
    void hiddenPolygon_closesGroup();
    void polygonWithoutStroke_lineOrNothing();
    void notWritten_hiddenToolsGroupsAndFrames();
    void strokeGroupAttributes_data();
    void strokeGroupAttributes();

    void commonAttributes_data();
    void commonAttributes();
    void commonAttributes_backgroundObject();
    void shapeItemSize_withoutPen_data();
    void shapeItemSize_withoutPen();
    void imageHref_lastFileByName_data();
    void imageHref_lastFileByName();
    void imageWithoutFile_notWritten();
    void svgImageHref_notLookedUp();
    void pdfPages_shareOneFile();
    void pdfFile_neverRewritten();
    void pdfFileNotWritten_restOfPageSavedAndReportedOnce_data();
    void pdfFileNotWritten_restOfPageSavedAndReportedOnce();

    void groupsSection_absentWithoutGroups();
    void groupsSection_entriesAfterItems();
    void groupsSection_nestedGroupFollowsItsGroup();
    void selectedItems_writeTheirStoredZValue();

private:
    // Gives the bytes without saving the page file itself; the PDF files that the page refers to
    // are still written. Tests with other needs pass the margin and the page DPI, in this order.
    QByteArray pageSvg(const VqPageFileSettings &settings = {});
    QDomElement root(const QByteArray &svg);

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<VqDocumentProxy> m_document;
    std::shared_ptr<VqGraphicsScene> m_page;
    QDomDocument m_parsed; // keeps the elements root() hands out alive
};

// Runs once before the first test. In contrast to the members below, the double carries nothing
// from one page to another that would need renewing.
void tst_VqPageWriter::initTestCase()
{
    VqSamplePage::installPdfRendererDouble();
}

void tst_VqPageWriter::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_document = VqPageTestEnvironment::makeDocument(m_dir->path());
    // The page is made for the document of the same test, whose folder receives the files of
    // images added to it.
    m_page = VqSamplePage::create(m_document);
}

void tst_VqPageWriter::cleanup()
{
    // Released in the reverse order of creation: the page before its document, the document before
    // its folder, the environment last.
    m_page.reset();
    m_document.reset();
    m_dir.reset();
    m_env.reset();
}

QByteArray tst_VqPageWriter::pageSvg(const VqPageFileSettings &settings)
{
    QString error;
    const std::optional<QByteArray> svg = VqSvgSubsetWriter(m_document, m_page, 0, settings).pageSvg(&error);
    // The warning fails the running test because of the rule set in init, so a page that could not
    // be written is reported with its reason and does not just look like an empty one.
    if (!svg)
        qWarning("page not written: %s", qPrintable(error));
    return svg.value_or(QByteArray());
}

QDomElement tst_VqPageWriter::root(const QByteArray &svg)
{
    // Each call replaces the document held, so elements from an earlier call should not be used
    // after the next one.
    m_parsed = QDomDocument();
    // The second argument turns on namespace processing; without it localName and attributeNS, on
    // which the helpers rely, would give nothing useful.
    m_parsed.setContent(svg, true);
    return m_parsed.documentElement();
}

void tst_VqPageWriter::rootElement_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<VqPageBackground>("background");
    QTest::addColumn<NamedValues>("backgroundAttributes");
    QTest::addColumn<QString>("fill");
    // The test turns intermediate lines on for every row, yet the plain rows expect no such
    // attribute: it is written for crossed and ruled pages alone. A dark background changes the
    // flag and the fill, black instead of white.
    QTest::newRow("light plain") << false << VqPageBackground::Plain
                                 << NamedValues{{"vq:dark-background", "false"},
                                                {"vq:crossed-background", "false"},
                                                {"vq:ruled-background", "false"},
                                                {"vq:grid-size", "25"}}
                                 << "white";
    QTest::newRow("dark plain") << true << VqPageBackground::Plain
                                << NamedValues{{"vq:dark-background", "true"},
                                               {"vq:crossed-background", "false"},
                                               {"vq:ruled-background", "false"},
                                               {"vq:grid-size", "25"}}
                                << "black";
    QTest::newRow("crossed") << false << VqPageBackground::Crossed
                             << NamedValues{{"vq:dark-background", "false"},
                                            {"vq:crossed-background", "true"},
                                            {"vq:ruled-background", "false"},
                                            {"vq:grid-size", "25"},
                                            {"vq:intermediate-lines", "1"}}
                             << "white";
    QTest::newRow("dark ruled") << true << VqPageBackground::Ruled
                                << NamedValues{{"vq:dark-background", "true"},
                                               {"vq:crossed-background", "false"},
                                               {"vq:ruled-background", "true"},
                                               {"vq:grid-size", "25"},
                                               {"vq:intermediate-lines", "1"}}
                                << "black";
}

void tst_VqPageWriter::rootElement()
{
    QFETCH(bool, dark);
    QFETCH(VqPageBackground, background);
    QFETCH(NamedValues, backgroundAttributes);
    QFETCH(QString, fill);
    m_page->setBackground(dark, background);
    m_page->setBackgroundGridSize(25);
    m_page->setIntermediateLines(true);

    // A margin of 50 around the 800 x 600 page, centred on the origin, gives a view from -400 - 50
    // = -450 and -300 - 50 = -350, sized 900 x 700. The DPI of 120 comes back as the last
    // attribute of the root.
    const QByteArray svg = pageSvg({50, 120});

    NamedValues expected{{"version", "1.1"},
                         {"vq:version", "4.8.0"},
                         {"vq:uuid", VqTextUtils::uuidWithoutBraces(m_page->uuid())},
                         {"viewBox", "-450 -350 900 700"},
                         {"vq:nominal-size", "800x600"}};
    expected += backgroundAttributes;
    expected += NamedValues{{"pageDpi", "120"}};
    // Compared as a list, so an attribute that is missing, added or moved fails alike.
    QCOMPARE(attributesInOrder(svg, QStringLiteral("svg")), expected);
    const NamedValues rect{{"fill", fill}, {"x", "-450"}, {"y", "-350"}, {"width", "900"}, {"height", "700"}};
    QCOMPARE(attributesInOrder(svg, QStringLiteral("rect")), rect);
    // The rectangle has to come first, since in SVG later elements are painted over earlier ones
    // and it would otherwise cover the items.
    QCOMPARE(root(svg).firstChildElement().localName(), QStringLiteral("rect"));
}

void tst_VqPageWriter::fileForm_declarationIndentationAndEnd()
{
    VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF(0, 0));
    const QByteArray svg = pageSvg();

    // Fixes the beginning byte for byte, including the order of the namespace declarations.
    QVERIFY(svg.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:vq=\""
                           + VqSettings::documentNamespaceUri.toUtf8()
                           + "\" xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" version=\"1.1\""));
    // Four spaces per level: the rectangle and the "g" stand one level deep and a polygon two.
    QVERIFY(svg.contains("\n    <rect "));
    QVERIFY(svg.contains("\n    <g "));
    QVERIFY(svg.contains("\n        <polygon "));
    // The text ends with a line break after the root's end tag. On failure the last 40 bytes are
    // shown.
    QVERIFY2(svg.endsWith("\n    </g>\n</svg>\n"), svg.right(40).constData());
}

void tst_VqPageWriter::viewBox_coversItemsWithMargin_data()
{
    QTest::addColumn<QTransform>("placement");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QString>("viewBox");
    QTest::newRow("inside the page, no margin") << QTransform::fromTranslate(0, 0) << 0 << "-400 -300 800 600";
    // The 100 x 50 box ends at (600, 450), so page and box together span 1000 x 750 from (-400,
    // -300). A margin of 10 on every side makes that 1020 x 770 from (-410, -310).
    QTest::newRow("beyond the right and bottom") << QTransform::fromTranslate(500, 400) << 10 << "-410 -310 1020 770";
    QTest::newRow("beyond the left and top") << QTransform::fromTranslate(-600, -320) << 50 << "-650 -370 1100 720";
    // The right edge lies at 600.6, which makes the width 1000.6; it is written as the whole
    // number 1001.
    QTest::newRow("fractional edge rounded") << QTransform::fromTranslate(500.6, 0) << 0 << "-400 -300 1001 600";
    // The numbers exceed a 32-bit int and must come out in full digits, without an exponent. The
    // width is 400 to the left of the origin, 3000000100 to the right and twice 50 of margin.
    QTest::newRow("beyond the int range") << QTransform::fromTranslate(3e9, -3e9) << 50
                                          << "-450 -3000000050 3000000600 3000000400";
}

void tst_VqPageWriter::viewBox_coversItemsWithMargin()
{
    QFETCH(QTransform, placement);
    QFETCH(int, margin);
    QFETCH(QString, viewBox);
    auto *box = new QGraphicsRectItem(0, 0, 100, 50);
    // A pen would widen the bounding rectangle by half its width on each side and shift the
    // expected numbers.
    box->setPen(Qt::NoPen);
    box->setTransform(placement);
    m_page->addItem(box);

    const QDomElement svg = root(pageSvg({margin, 96}));

    QCOMPARE(svg.attribute("viewBox"), viewBox);
    // The background rectangle must cover the same area as the view, or items beyond the page
    // would stand on no background.
    const QDomElement rect = svg.firstChildElement("rect");
    QCOMPARE(QStringList({rect.attribute("x"), rect.attribute("y"), rect.attribute("width"), rect.attribute("height")})
                 .join(u' '),
             viewBox);
}

void tst_VqPageWriter::order_strokesAroundImage()
{
    VqGraphicsStrokesGroup *first = VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF(0, 0));
    VqGraphicsStrokesGroup *second = VqSamplePage::addPressureStroke(*m_page, 3, Qt::green, QPointF(0, 50));
    VqGraphicsStrokesGroup *third = VqSamplePage::addPressureStroke(*m_page, 4, Qt::blue, QPointF(0, 100));
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(10, 10), Qt::gray, QTransform());
    // The values differ from the order of adding: the image was added last but belongs between the
    // first and second stroke. The differing numbers of pieces tell the strokes apart in the file.
    assignZ(withPolygons(first), 10);
    VqGraphicsItem::assignZValue(image, 20);
    assignZ(withPolygons(second), 30);
    assignZ(withPolygons(third), 40);

    const QDomElement svg = root(pageSvg());

    // The second and third stroke follow each other directly and still get a "g" each, so
    // neighbouring strokes are not merged.
    QCOMPARE(childNames(svg), QStringList({"g", "image", "g", "g"}));
    const QList<QDomElement> children = childElements(svg);
    QCOMPARE(childNames(children.at(1)), QStringList({"polygon", "polygon"}));
    QCOMPARE(childNames(children.at(3)), QStringList({"polygon", "polygon", "polygon"}));
    QCOMPARE(childNames(children.at(4)), QStringList({"polygon", "polygon", "polygon", "polygon"}));
    QCOMPARE(vq(children.at(4), "uuid"), VqTextUtils::uuidWithoutBraces(third->uuid()));
}

void tst_VqPageWriter::strokeForms_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("fromLines");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("elements");
    // A stroke made of lines becomes a single polyline when it has at least three pieces, all
    // uncut and of one width. Everything else is written as one polygon per piece, as the rows
    // with two pieces, one cut piece and a wider piece show.
    QTest::newRow("five line pieces of one width") << 5 << true << "" << QStringList{"polyline"};
    QTest::newRow("three line pieces") << 3 << true << "" << QStringList{"polyline"};
    QTest::newRow("two line pieces: pressure") << 2 << true << "" << QStringList(2, "polygon");
    QTest::newRow("one line piece: pressure") << 1 << true << "" << QStringList{"polygon"};
    QTest::newRow("a piece cut by the eraser") << 5 << true << "erased" << QStringList(5, "polygon");
    // Four pieces plus the wider one added by the test make five polygons: a single odd piece
    // changes the form of the whole stroke.
    QTest::newRow("a piece of another width") << 4 << true << "wider" << QStringList(5, "polygon");
    QTest::newRow("pressure pieces") << 4 << false << "" << QStringList(4, "polygon");
}

void tst_VqPageWriter::strokeForms()
{
    QFETCH(int, pieces);
    QFETCH(bool, fromLines);
    QFETCH(QString, change);
    QFETCH(QStringList, elements);
    QList<QPointF> points;
    // One point more than pieces, with y going between 0 and 5 so that the pieces are not in one
    // straight line.
    for (int i = 0; i <= pieces; ++i)
        points.append(QPointF(10 * i, i % 2 * 5));
    VqGraphicsStrokesGroup *group = fromLines ? VqSamplePage::addLineStroke(*m_page, points, 3, Qt::blue)
                                              : VqSamplePage::addPressureStroke(*m_page, pieces, Qt::blue, QPointF());
    // Clearing the flag on the third piece stands in for what the eraser does; the piece keeps its
    // shape.
    if (change == u"erased")
        group->polygons().at(2)->setHasOriginalLine(false);
    if (change == u"wider") {
        VqGraphicsPolygonItem *last = group->polygons().last();
        // Continues the stroke from its last point with width 5 where the other pieces have 3. It
        // is tied to the same stroke and group, so that it counts as a piece of it and not as a
        // loose polygon.
        auto *wider = new VqGraphicsPolygonItem(QLineF(points.last(), points.last() + QPointF(10, 0)), 5);
        wider->setColor(Qt::blue);
        wider->setStroke(last->stroke());
        wider->setStrokesGroup(group);
        group->addToGroup(wider);
        // One above the last piece, so that it is written right after it and stays within the same
        // "g".
        VqGraphicsItem::assignZValue(wider, VqSvgItemWriter::storedZValue(last) + 1);
    }

    const QDomElement svg = root(pageSvg());

    QCOMPARE(childNames(svg), QStringList{"g"});
    QCOMPARE(childNames(svg.firstChildElement("g")), elements);
}

void tst_VqPageWriter::hiddenPolygon_closesGroup()
{
    VqGraphicsStrokesGroup *group = VqSamplePage::addPressureStroke(*m_page, 3, Qt::red, QPointF());
    // The hidden piece is the middle one of three. It is not written and it ends the open "g", so
    // the pieces before and after it land in two groups of one polygon each.
    group->polygons().at(1)->setVisible(false);

    const QDomElement svg = root(pageSvg());

    QCOMPARE(childNames(svg), QStringList({"g", "g"}));
    for (const QDomElement &g : childElements(svg).mid(1))
        QCOMPARE(childNames(g), QStringList{"polygon"});
}

void tst_VqPageWriter::polygonWithoutStroke_lineOrNothing()
{
    VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF());
    // An item made from a line but belonging to no stroke is written as a "line" element. The
    // triangle added next has no line to fall back on and leaves no trace in the file.
    auto *line = new VqGraphicsPolygonItem(QLineF(0, 0, 50, 20), 4);
    line->setColor(Qt::blue);
    m_page->addItem(line);
    m_page->addItem(new VqGraphicsPolygonItem(QPolygonF({{0, 0}, {5, 0}, {5, 5}})));

    const QDomElement svg = root(pageSvg());

    QCOMPARE(childNames(svg), QStringList({"g", "line"}));
    // Line coordinates carry two decimals, unlike the whole numbers of the view rectangle.
    QCOMPARE(svg.lastChildElement().attribute("x2"), QStringLiteral("50.00"));
}

void tst_VqPageWriter::notWritten_hiddenToolsGroupsAndFrames()
{
    VqGraphicsPixmapItem *shownA = VqSamplePage::addImage(*m_page, QSize(10, 10), Qt::red, QTransform());
    VqGraphicsPixmapItem *shownB =
        VqSamplePage::addImage(*m_page, QSize(10, 10), Qt::red, QTransform::fromTranslate(50, 0));
    VqSamplePage::addImage(*m_page, QSize(10, 10), Qt::blue, QTransform())->setVisible(false);
    // A strokes group without pieces must not leave an empty "g" behind.
    m_page->addItem(new VqGraphicsStrokesGroup);
    auto *closedRuler = new VqGraphicsRuler;
    m_page->addToolItem(closedRuler);
    // Hidden after being added as a tool, so the page still holds the ruler while the file must
    // not.
    closedRuler->setVisible(false);
    shownA->setSelected(true);
    shownB->setSelected(true);
    // Puts the selection frame on the page, which is there for the screen and must not reach the
    // file, while the two selected images do.
    m_page->updateSelectionFrame();

    const QDomElement svg = root(pageSvg());

    QCOMPARE(childNames(svg), QStringList({"image", "image"}));
    QStringList hrefs;
    for (const QDomElement &image : childElements(svg).mid(1))
        hrefs.append(image.attributeNS(VqSvgSubsetAdaptor::xlinkNamespaceUri, "href"));
    // Both lists are sorted because the test is about which images are written and not about their
    // order.
    hrefs.sort();
    QStringList expected{imageHref(shownA->uuid(), "png"), imageHref(shownB->uuid(), "png")};
    expected.sort();
    QCOMPARE(hrefs, expected);
}

void tst_VqPageWriter::strokeGroupAttributes_data()
{
    QTest::addColumn<bool>("lockedAndMoved");
    QTest::addColumn<bool>("withPageColours");
    QTest::newRow("as drawn") << false << true;
    QTest::newRow("locked and moved") << true << true;
    // Without a valid colour for the dark background on the first piece, the group carries neither
    // the colours nor the z value, and the polygons carry them themselves.
    QTest::newRow("first piece without page colours") << false << false;
}

void tst_VqPageWriter::strokeGroupAttributes()
{
    QFETCH(bool, lockedAndMoved);
    QFETCH(bool, withPageColours);
    VqGraphicsStrokesGroup *group = VqSamplePage::addPressureStroke(*m_page, 2, QColor(200, 10, 20), QPointF());
    VqGraphicsItem::assignZValue(group, -1234.5);
    if (lockedAndMoved) {
        group->setData(VqItemDataKey::Locked, true);
        group->setPos(30, -7.5);
    }
    // An invalid colour stands for a missing one. The first piece alone is changed, as it decides
    // for the whole group.
    if (!withPageColours)
        group->polygons().first()->setColorOnDarkBackground(QColor());

    const QDomElement g = root(pageSvg()).firstChildElement("g");
    const QDomElement polygon = g.firstChildElement("polygon");

    // The z value stands either on the "g" or on the polygon, depending on the page colours, and
    // not on both.
    QCOMPARE(vq(g, "z-value").isEmpty(), !withPageColours);
    QCOMPARE(vq(polygon, "z-value").isEmpty(), withPageColours);
    QCOMPARE(polygon.hasAttributeNS(VqSettings::documentNamespaceUri, "fill-on-light-background"), !withPageColours);
    if (!withPageColours)
        return;
    // The z value of a stroke is written in its shortest form; images and group entries have six
    // decimals, such as -42.250000.
    QCOMPARE(vq(g, "z-value"), QStringLiteral("-1234.5"));
    // The colour (200, 10, 20) is c80a14 in hexadecimal and is used as it is on a light page. Its
    // complement (55, 245, 235), which is 37f5eb, serves on a dark one.
    QCOMPARE(vq(g, "fill-on-dark-background"), QStringLiteral("#37f5eb"));
    QCOMPARE(vq(g, "fill-on-light-background"), QStringLiteral("#c80a14"));
    QCOMPARE(vq(g, "uuid"), VqTextUtils::uuidWithoutBraces(group->uuid()));
    QCOMPARE(vq(g, "hidden-on-display"), QStringLiteral("false"));
    QCOMPARE(vq(g, "layer"), QStringLiteral("-1000"));
    // For a stroke, "locked" and "transform" are left out entirely when there is nothing to say,
    // so their absence is checked and not a value of "false".
    QCOMPARE(g.hasAttributeNS(VqSettings::documentNamespaceUri, "locked"), lockedAndMoved);
    QCOMPARE(g.hasAttribute("transform"), lockedAndMoved);
    if (lockedAndMoved) {
        QCOMPARE(vq(g, "locked"), QStringLiteral("true"));
        QCOMPARE(g.attribute("transform"), QStringLiteral("matrix(1, 0, 0, 1, 30, -7.5)"));
    }
}

void tst_VqPageWriter::commonAttributes_data()
{
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("plain") << false << false;
    QTest::newRow("locked, hidden on display, editable, with source") << true << false;
    QTest::newRow("in a moved group") << false << true;
}

void tst_VqPageWriter::commonAttributes()
{
    QFETCH(bool, flagged);
    QFETCH(bool, grouped);
    // The offset is scaled along with the picture: (10, 20) becomes (20, 10). In the grouped row
    // the group's position is added, so (120, 210) must be written.
    const QTransform placement = QTransform::fromScale(2, 0.5).translate(10, 20);
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(40, 30), Qt::red, placement);
    VqGraphicsItem::assignZValue(image, -42.25);
    if (flagged) {
        image->setData(VqItemDataKey::Locked, true);
        image->setData(VqItemDataKey::HiddenOnDisplay, true);
        image->setData(VqItemDataKey::Editable, false);
        // The path contains a blank and a literal percent sign. It has to be written as it is, the
        // blank not encoded and "%20" not decoded.
        image->setSourceUrl(QUrl::fromLocalFile(QStringLiteral("/home/user/My Pictures/tree%201.png")));
    }
    QTransform sceneTransform = placement;
    if (grouped) {
        VqSamplePage::group(*m_page, {image})->setPos(100, 200);
        // The file holds the place on the page and not the one inside the group, since group
        // entries list their members by id while the elements themselves stay on the top level.
        sceneTransform *= QTransform::fromTranslate(100, 200);
    }

    const QByteArray svg = pageSvg();

    NamedValues expected{{"href", imageHref(image->uuid(), "png")},
                         {"x", "0"},
                         {"y", "0"},
                         // The picture's size, though a selectable pixmap reaches
                         // half a pixel beyond it and a group member does not.
                         {"width", "40"},
                         {"height", "30"},
                         {"transform", VqSvgSubsetAdaptor::transformToMatrixText(sceneTransform)},
                         {"vq:z-value", "-42.250000"},
                         {"vq:background", "false"},
                         {"vq:uuid", VqTextUtils::uuidWithoutBraces(image->uuid())}};
    // The optional attributes have fixed places: the source follows the uuid, the lock follows the
    // layer, and "editable" closes the list. Hence the expected list is put together in steps.
    if (flagged)
        expected += NamedValues{{"vq:source", "/home/user/My Pictures/tree%201.png"}};
    expected += NamedValues{{"vq:layer", "-1000"}};
    if (flagged)
        expected += NamedValues{{"vq:locked", "true"}};
    expected += NamedValues{{"vq:hidden-on-display", flagged ? "true" : "false"}};
    if (flagged)
        expected += NamedValues{{"vq:editable", "false"}};
    QCOMPARE(attributesInOrder(svg, QStringLiteral("image")), expected);
}

void tst_VqPageWriter::commonAttributes_backgroundObject()
{
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(40, 30), Qt::red, QTransform());
    VqGraphicsPixmapItem *other = VqSamplePage::addImage(*m_page, QSize(40, 30), Qt::red, QTransform());
    // Making an image the background object changes both its "background" flag and its layer, from
    // -1000 to -2000, and must leave the other image as it was.
    m_page->setAsBackgroundObject(image, false, false);

    const QDomElement svg = root(pageSvg());

    const QList<QDomElement> images = childElements(svg).mid(1);
    // Without this check the loop below could pass by having nothing to compare.
    QCOMPARE(images.size(), 2);
    for (const QDomElement &element : images) {
        const bool background = vq(element, "uuid") == VqTextUtils::uuidWithoutBraces(image->uuid());
        QVERIFY(background || vq(element, "uuid") == VqTextUtils::uuidWithoutBraces(other->uuid()));
        QCOMPARE(vq(element, "background"), background ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(vq(element, "layer"), background ? QStringLiteral("-2000") : QStringLiteral("-1000"));
    }
}

void tst_VqPageWriter::shapeItemSize_withoutPen_data()
{
    QTest::addColumn<QPen>("pen");
    // The bounding rectangle of this shape is 104 x 54, as the pen reaches 2 beyond every edge,
    // but the file must hold the 100 x 50 of the shape itself.
    QTest::newRow("visible pen 4 wide") << QPen(Qt::black, 4);
    QTest::newRow("no pen") << QPen(Qt::NoPen);
    QTest::newRow("cosmetic pen") << QPen(Qt::black, 0);
}

void tst_VqPageWriter::shapeItemSize_withoutPen()
{
    QFETCH(QPen, pen);
    // The shape lives on the stack and is not added to the page, which would otherwise take
    // ownership of it. The item writer is called directly, inside an element opened and closed by
    // the test.
    QGraphicsRectItem shape(0, 0, 100, 50);
    shape.setPen(pen);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(QStringLiteral("shape"));
    VqSvgItemWriter(xml, *m_page, m_dir->path()).writeItemAttributes(&shape);
    xml.writeEndElement();

    const NamedValues attributes = attributesInOrder(bytes, QStringLiteral("shape"));
    // A shape has no link, so width and height stand at positions 2 and 3, after x and y; on an
    // image they are one further on.
    QCOMPARE(attributes.at(2), qMakePair(QStringLiteral("width"), QStringLiteral("100")));
    QCOMPARE(attributes.at(3), qMakePair(QStringLiteral("height"), QStringLiteral("50")));
}

void tst_VqPageWriter::imageHref_lastFileByName_data()
{
    QTest::addColumn<QStringList>("otherExtensions");
    QTest::addColumn<QString>("hrefExtension");
    QTest::newRow("one file") << QStringList() << "png";
    QTest::newRow("capital JPG before png") << QStringList{"JPG"} << "png";
    QTest::newRow("longer name after") << QStringList{"png.jpeg"} << "png.jpeg";
    // Shows that names are compared without regard to case. By character code the capital P would
    // come before the small one, and "png" would be taken as the last file instead.
    QTest::newRow("capital PNG.X after") << QStringList{"PNG.X", "bmp"} << "PNG.X";
}

void tst_VqPageWriter::imageHref_lastFileByName()
{
    QFETCH(QStringList, otherExtensions);
    QFETCH(QString, hrefExtension);
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    // Adding the image has already stored its "png" file, so these are further files with the same
    // uuid. Their content is not looked at, just their names.
    for (const QString &extension : otherExtensions)
        QVERIFY(VqTestFiles::writeFile(m_dir->filePath(imageHref(image->uuid(), extension))));

    const QDomElement svg = root(pageSvg());

    QCOMPARE(svg.firstChildElement("image").attributeNS(VqSvgSubsetAdaptor::xlinkNamespaceUri, "href"),
             imageHref(image->uuid(), hrefExtension));
}

void tst_VqPageWriter::imageWithoutFile_notWritten()
{
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    VqSamplePage::addSvg(*m_page, QTransform());
    VqSamplePage::addPressureStroke(*m_page, 1, Qt::red, QPointF());
    // Checks at the same time that adding the image had created the file, so that its absence is
    // what the test is about.
    QVERIFY(QFile::remove(m_dir->filePath(imageHref(image->uuid(), "png"))));

    const QDomElement svg = root(pageSvg());

    // The picture without a file is dropped, while the SVG image and the stroke after it are still
    // written.
    QCOMPARE(childNames(svg), QStringList({"image", "g"}));
    QVERIFY(svg.firstChildElement("image").attributeNS(VqSvgSubsetAdaptor::xlinkNamespaceUri, "href").endsWith(".svg"));
}

void tst_VqPageWriter::svgImageHref_notLookedUp()
{
    VqGraphicsSvgItem *svgImage = VqSamplePage::addSvg(*m_page, QTransform::fromTranslate(3, 4));
    // Removing the file makes no difference here: the link of an SVG image is put together from
    // its uuid and a fixed extension, where that of a pixmap comes from the files found.
    QVERIFY(QFile::remove(m_dir->filePath(imageHref(svgImage->uuid(), "svg"))));

    const QByteArray svg = pageSvg();

    const NamedValues attributes = attributesInOrder(svg, QStringLiteral("image"));
    QCOMPARE(attributes.first(), qMakePair(QStringLiteral("href"), imageHref(svgImage->uuid(), "svg")));
    QCOMPARE(attributes.at(5).second, QStringLiteral("matrix(1, 0, 0, 1, 3, 4)"));
}

void tst_VqPageWriter::pdfPages_shareOneFile()
{
    const QUuid pdfUuid = QUuid::createUuid();
    VqGraphicsPDFItem *first = VqSamplePage::addPdfPage(*m_page, pdfUuid, 1, QTransform());
    // Both pages have the uuid of one PDF, so the folder must hold one file for the two elements,
    // which differ in the page number after "#page=".
    VqSamplePage::addPdfPage(*m_page, pdfUuid, 2, QTransform::fromTranslate(0, 900));

    const QDomElement svg = root(pageSvg());

    const QString pdfName = pdfUuid.toString() + QStringLiteral(".pdf");
    QCOMPARE(QDir(m_dir->filePath("objects")).entryList(QDir::Files), QStringList{pdfName});
    QCOMPARE(VqTestFiles::readFile(m_dir->filePath("objects/" + pdfName)), first->fileData());
    QCOMPARE(childNames(svg), QStringList({"foreignObject", "foreignObject"}));
    QStringList hrefs;
    for (const QDomElement &element : childElements(svg).mid(1)) {
        QCOMPARE(element.attribute("requiredExtensions"), QStringLiteral("http://www.adobe.com/pdf/1.3/"));
        hrefs.append(element.attributeNS(VqSvgSubsetAdaptor::xlinkNamespaceUri, "href"));
    }
    // Sorted, so the order in which the two pages are written does not matter here.
    hrefs.sort();
    QCOMPARE(hrefs, QStringList({"objects/" + pdfName + "#page=1", "objects/" + pdfName + "#page=2"}));
}

void tst_VqPageWriter::pdfFile_neverRewritten()
{
    const QUuid pdfUuid = QUuid::createUuid();
    VqSamplePage::addPdfPage(*m_page, pdfUuid, 1, QTransform());
    // The first run creates the PDF file. The foreign content put in its place afterwards would be
    // overwritten if the second run wrote it again.
    pageSvg();
    const QString pdfPath = m_dir->filePath("objects/" + pdfUuid.toString() + ".pdf");
    QVERIFY(VqTestFiles::writeFile(pdfPath, "changed on disk"));

    const QDomElement svg = root(pageSvg());

    QCOMPARE(childNames(svg), QStringList{"foreignObject"});
    QCOMPARE(VqTestFiles::readFile(pdfPath), QByteArray("changed on disk"));
}

void tst_VqPageWriter::pdfFileNotWritten_restOfPageSavedAndReportedOnce_data()
{
    QTest::addColumn<bool>("itemHasFile");
    QTest::newRow("file cannot be written") << true;
    QTest::newRow("item without file") << false;
}

void tst_VqPageWriter::pdfFileNotWritten_restOfPageSavedAndReportedOnce()
{
    QFETCH(bool, itemHasFile);
    const VqGraphicsStrokesGroup *stroke = VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF());
    if (itemHasFile) {
        const QUuid pdfUuid = QUuid::createUuid();
        VqSamplePage::addPdfPage(*m_page, pdfUuid, 1, QTransform());
        // A file where the "objects" folder belongs: nothing can be written into it.
        QVERIFY(VqTestFiles::writeFile(m_dir->filePath("objects")));
        const QString warning = QStringLiteral("cannot open file for writing embeded pdf content ")
            + m_dir->filePath("objects/" + pdfUuid.toString() + ".pdf");
        // The low-level warning comes on both saves and has to be announced twice, while the error
        // text given to the caller is expected on the first save alone.
        for (int save = 0; save < 2; ++save)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    } else {
        // An item without a renderer has no file content to write. No warning is announced for
        // this row, so the report must be the sole sign of the problem.
        m_page->addItem(new VqGraphicsPDFItem(nullptr, 1));
    }

    QString firstReport;
    // Saving succeeds although a PDF page is missing: the text tells the user about it, and the
    // result says that the rest of the page is on disk.
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, m_page, 0, &firstReport));
    QString secondReport;
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, m_page, 0, &secondReport));

    QVERIFY(!firstReport.isEmpty());
    QCOMPARE(secondReport, QString());
    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    QVERIFY(read);
    QStringList readItems;
    // Just strokes and PDF pages are collected, so the single uuid expected proves both that the
    // stroke was saved and that no PDF element was left pointing to a missing file.
    for (const QGraphicsItem *item : read->items()) {
        if (item->type() == VqItemType::StrokesGroup || item->type() == VqItemType::PDF)
            readItems.append(VqGraphicsScene::itemUuid(item).toString());
    }
    QCOMPARE(readItems, QStringList{stroke->uuid().toString()});
}

void tst_VqPageWriter::groupsSection_absentWithoutGroups()
{
    VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF());
    // A search through the raw text, so not even an empty section may be written.
    QVERIFY(!pageSvg().contains("groups"));
}

void tst_VqPageWriter::groupsSection_entriesAfterItems()
{
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    VqGraphicsStrokesGroup *stroke = VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF());
    VqGraphicsSvgItem *svgImage = VqSamplePage::addSvg(*m_page, QTransform());
    VqGraphicsPixmapItem *locked = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    locked->setData(VqItemDataKey::Locked, true);
    VqGraphicsGroupContainerItem *firstGroup = VqSamplePage::group(*m_page, {image, stroke});
    VqGraphicsGroupContainerItem *secondGroup = VqSamplePage::group(*m_page, {locked, svgImage});
    // The entries follow the stored z values of the groups, -20 before -10.5, and come after all
    // items.
    VqGraphicsItem::assignZValue(firstGroup, -20);
    VqGraphicsItem::assignZValue(secondGroup, -10.5);
    secondGroup->setData(VqItemDataKey::HiddenOnDisplay, true);

    const QDomElement svg = root(pageSvg());

    QCOMPARE(childNames(svg), QStringList({"image", "image", "image", "g", "groups"}));
    const QList<QDomElement> entries = childElements(svg.lastChildElement("groups"));
    QCOMPARE(entries.size(), 2);
    const QDomElement first = entries.at(0);
    QCOMPARE(first.localName(), QStringLiteral("group"));
    // Ids in the groups section keep the braces of the uuid, while the vq:uuid attributes of items
    // are written without them.
    QCOMPARE(first.attribute("id"), firstGroup->uuid().toString());
    QCOMPARE(vq(first, "locked"), QStringLiteral("false"));
    QCOMPARE(vq(first, "hidden-on-display"), QStringLiteral("false"));
    QCOMPARE(vq(first, "layer"), QStringLiteral("-1000"));
    QCOMPARE(vq(first, "z-value"), QStringLiteral("-20.000000"));
    QStringList members;
    for (const QDomElement &member : childElements(first)) {
        QCOMPARE(member.localName(), QStringLiteral("element"));
        members.append(member.attribute("id"));
    }
    QCOMPARE(members, QStringList({image->uuid().toString(), stroke->uuid().toString()}));
    const QDomElement second = entries.at(1);
    QCOMPARE(second.attribute("id"), secondGroup->uuid().toString());
    // The lock was set on a member image and not on the group, yet the group's entry says "true".
    // Unlike on a stroke, the attribute is written out as "false" for the other group.
    QCOMPARE(vq(second, "locked"), QStringLiteral("true"));
    QCOMPARE(vq(second, "hidden-on-display"), QStringLiteral("true"));
    QCOMPARE(vq(second, "z-value"), QStringLiteral("-10.500000"));
    QCOMPARE(childElements(second).size(), 2);
}

void tst_VqPageWriter::groupsSection_nestedGroupFollowsItsGroup()
{
    VqGraphicsPixmapItem *outerImage = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    VqGraphicsPixmapItem *innerImage = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::blue, QTransform());
    // Groups grouped on the page, as an importer would leave them.
    auto *outer = new VqGraphicsGroupContainerItem;
    m_page->addGroup(outer);
    auto *inner = new VqGraphicsGroupContainerItem;
    m_page->addGroup(inner);
    inner->addToGroup(innerImage);
    outer->addToGroup(outerImage);
    outer->addToGroup(inner);
    outer->addToGroup(new VqGraphicsGroupContainerItem);
    // Fetched back through the outer group because the pointer was not kept when the empty group
    // was made; it was the last one added.
    const QGraphicsItem *emptyInner = outer->childItems().last();

    const QDomElement groups = root(pageSvg()).firstChildElement("groups");

    const QList<QDomElement> entries = childElements(groups);
    // There are three groups but two entries, as the empty one gets none of its own.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).attribute("id"), outer->uuid().toString());
    QStringList outerMembers;
    for (const QDomElement &member : childElements(entries.at(0)))
        outerMembers.append(member.attribute("id"));
    // An empty group inside is a member like any item; one with members gets its own entry.
    QCOMPARE(outerMembers,
             QStringList({outerImage->uuid().toString(), VqGraphicsScene::itemUuid(emptyInner).toString()}));
    // The filled inner group appears after the outer one and is not named among its members, so
    // nothing in the section says that one was inside the other.
    QCOMPARE(entries.at(1).attribute("id"), inner->uuid().toString());
    QCOMPARE(entries.at(1).firstChildElement().attribute("id"), innerImage->uuid().toString());
}

void tst_VqPageWriter::selectedItems_writeTheirStoredZValue()
{
    VqGraphicsPixmapItem *image = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    VqGraphicsStrokesGroup *stroke = VqSamplePage::addPressureStroke(*m_page, 2, Qt::red, QPointF());
    VqGraphicsPixmapItem *member = VqSamplePage::addImage(*m_page, QSize(4, 4), Qt::red, QTransform());
    VqGraphicsGroupContainerItem *group = VqSamplePage::group(*m_page, {member});
    VqGraphicsItem::assignZValue(image, -30);
    VqGraphicsItem::assignZValue(stroke, -20.5);
    VqGraphicsItem::assignZValue(group, -10);
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(image), static_cast<QGraphicsItem *>(stroke),
                                static_cast<QGraphicsItem *>(group)}) {
        // Selecting raises the item to a z value above a million to show it on top. The value
        // assigned before has to be kept aside, as a save during a selection would otherwise write
        // the raised one.
        m_page->setSelectedZLevel(item);
        QVERIFY(item->zValue() > 1000000);
    }

    const QDomElement svg = root(pageSvg());

    const QString imageUuid = VqTextUtils::uuidWithoutBraces(image->uuid());
    QDomElement imageElement;
    // The image is searched by its uuid, since the group's member is an "image" element too and
    // might come first.
    for (const QDomElement &element : childElements(svg)) {
        if (vq(element, "uuid") == imageUuid)
            imageElement = element;
    }
    QCOMPARE(vq(imageElement, "z-value"), QStringLiteral("-30.000000"));
    QCOMPARE(vq(svg.firstChildElement("g"), "z-value"), QStringLiteral("-20.5"));
    QCOMPARE(vq(svg.firstChildElement("groups").firstChildElement("group"), "z-value"),
             QStringLiteral("-10.000000"));
}

VQ_TEST_CLASS(tst_VqPageWriter)
#include "tst_VqPageWriter.moc"
