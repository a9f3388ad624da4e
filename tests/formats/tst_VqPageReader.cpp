/*
 * Writes small SVG-like pages as text, loads them through the page reader and checks the scene
 * that comes out, down to exact warnings. Most tests are a pair: a data method fills a table of
 * inputs and expected results, and the method it belongs to builds the page text, calls read() and
 * inspects the scene. The document and its temporary folder are shared through members that init()
 * builds anew and cleanup() tears down, so what a page changes in the document stays within one
 * row. Warnings fail a test unless they are announced, so an announcement has to come before the
 * call to read(). PDF tests also have to install the renderer double before they read.
 */
#include "support/VqTestWarnings.h"
#include "support/VqTestRunner.h"

#include "formats/VqPageDescription.h"
#include "formats/VqTestPageFiles.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqPdfRendererDouble.h"
#include "support/VqTestFiles.h"

#include "formats/VqSvgStrokeReader.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetReader.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using VqTestPageFiles::pdfUuid;
using VqTestPageFiles::screenDpi;
using VqTestPageFiles::pageText;
using VqTestPageFiles::uuidOf;

namespace {
// Kept without braces, so that a test can write a uuid bare or put the braces into its own text.
// A, B and C stand for images, polygons or PDF pages, S for a strokes group.
const QString uuidA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString uuidB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
const QString uuidC = QStringLiteral("cccccccc-0000-4000-8000-000000000003");
const QString uuidS = QStringLiteral("dddddddd-0000-4000-8000-000000000004");


// Collects the items whose type() equals the given number, children of other items included, since
// QGraphicsScene::items() lists those too. Ascending order puts the bottom item first, which is
// what tests rely on when they take first() and last(). T and type have to belong together: the
// cast is static and checks nothing.
template<typename T>
QList<T *> itemsOfType(const QGraphicsScene &scene, int type)
{
    QList<T *> found;
    const QList<QGraphicsItem *> all = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : all) {
        if (item->type() == type)
            found.append(static_cast<T *>(item));
    }
    return found;
}

// Finds strokes groups wherever they sit, also as members of a group container.
QList<VqGraphicsStrokesGroup *> strokesGroups(const QGraphicsScene &scene)
{
    return itemsOfType<VqGraphicsStrokesGroup>(scene, VqItemType::StrokesGroup);
}

// Polygons are children of their strokes groups, so this counts the pieces of the whole page and
// not just its top-level items.
QList<VqGraphicsPolygonItem *> polygons(const QGraphicsScene &scene)
{
    return itemsOfType<VqGraphicsPolygonItem>(scene, VqItemType::Polygon);
}
} // namespace

// The page reader: root attributes, strokes groups and stroke elements, the
// common item attributes, images, SVG and PDF pages, the groups section.
class tst_VqPageReader final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row as well as around each plain test, so
    // rows cannot see one another's document, files or renderer count.
    void init();
    void cleanup();

    // Qt Test pairs a test with its table by name: foo_data() runs once and then foo() once per
    // row. Renaming one without the other leaves the test without its rows, and QFETCH then fails.
    void rootSettings_data();
    void rootSettings();
    void versionSelectsAttributeNamespace_data();
    void versionSelectsAttributeNamespace();
    void viewBox_data();
    void viewBox();
    void nominalSize_data();
    void nominalSize();
    void pageDpi_data();
    void pageDpi();
    void noRoot_noPage_data();
    void noRoot_noPage();
    void legacyDataFile_readInLegacyNamespace();

    void repeatedGroupUuid_strokesJoinFirstGroup();
    void polygonInsideGroup_takesGroupsPlaceAndFlags();
    void undeclaredParent_makesGroupOfPolygon();
    void linesOutsideGroup_eachGroupOfItsOwn_oneStroke();
    void emptyGroup_stillOnPage();
    void strokeColors_data();
    void strokeColors();
    void fillRule_data();
    void fillRule();
    void pointsText_data();
    void pointsText();
    void polygonWithoutPoints_emptyPolygon();
    void line_data();
    void line();
    void polyline_data();
    void polyline();

    void positionByVersion_data();
    void positionByVersion();
    void zValue_data();
    void zValue();
    void itemData_data();
    void itemData();
    void uuidForms_data();
    void uuidForms();

    void imageKind_data();
    void imageKind();
    void imageWithoutHref_skippedSilently_data();
    void imageWithoutHref_skippedSilently();
    void image_placedWithItsFileAndAttributes();
    void imageBackslashHref_findsFile();
    void imageBackground_data();
    void imageBackground();
    void pdfPagesOfOneFile_shareRenderer();
    void pdfHref_data();
    void pdfHref();
    void pdfScale_data();
    void pdfScale();
    void foreignObjectKinds_data();
    void foreignObjectKinds();

    void groups_data();
    void groups();
    void groupReadBack_keepsPlacesFlagsAndGetsNewUuid();

private:
    // Loads bytes as a page of m_document, with screenDpi as the resolution of the screen. The
    // result is null if the bytes hold no page.
    std::shared_ptr<VqGraphicsScene> read(const QByteArray &bytes);
    /// A PNG of size in the document's "images" folder.
    bool writeImage(const QString &name, const QSize &size = QSize(40, 30));
    // Makes PDF items draw on a double, and counts in m_renderersMade how often a renderer is
    // asked for.
    void installPdfFactory();

    // Created first in init() and released last in cleanup(), so it outlives the document and the
    // scenes a test makes.
    std::unique_ptr<VqPageTestEnvironment> m_env;
    // The document's folder. The QTemporaryDir deletes it from disk when it is reset, so files
    // written by one row are gone for the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reading a page can change this document: the page DPI and the default page size are written
    // to it, and several tests look for them here instead of on the scene.
    std::shared_ptr<VqDocumentProxy> m_document;
    // Counts calls of the factory set by installPdfFactory(). Stays 0 in tests that do not install
    // it.
    int m_renderersMade = 0;
};

void tst_VqPageReader::init()
{
    // Turns a warning that no ignoreMessage() announced into a failure, apart from those the
    // pattern leaves to the platform. Because of this, a test that expects silence needs no check
    // of its own. Qt Test drops the setting after each test function, which is why it is made here
    // and not once for the class.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Without a folder the later file checks would fail for reasons that have nothing to do with
    // the reader, so the test stops here.
    QVERIFY(m_dir->isValid());
    m_document = VqPageTestEnvironment::makeDocument(m_dir->path());
    m_renderersMade = 0;
}

void tst_VqPageReader::cleanup()
{
    // The factory made by installPdfFactory() captures this object and counts into it, so it is
    // taken away before the state it works with. Clearing it is also right for tests that set
    // none.
    PDFRenderer::setFactory({});
    // The document goes before the folder it was made for, and the environment goes last.
    m_document.reset();
    m_dir.reset();
    m_env.reset();
}

std::shared_ptr<VqGraphicsScene> tst_VqPageReader::read(const QByteArray &bytes)
{
    // A new reader for each call, but the same document. Reading twice within a test therefore
    // shows what carries over through the document and what is made anew.
    return VqSvgSubsetReader(m_document, bytes, screenDpi).loadScene();
}

// Returns false if the folder cannot be made or the file cannot be saved, so callers wrap it in
// QVERIFY. mkpath() also succeeds for a folder that exists, which lets a test write several
// images. The format is named explicitly, so the file's content does not depend on the ending of
// name.
bool tst_VqPageReader::writeImage(const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return QDir().mkpath(m_dir->path() + QStringLiteral("/images"))
           && image.save(m_dir->path() + QStringLiteral("/images/") + name, "PNG");
}

void tst_VqPageReader::installPdfFactory()
{
    // Ignores the file name and the data, so the tests need no real PDF. The double has two pages
    // of 480 x 360 points, a size pdfScale() relies on. The lambda captures this, and cleanup()
    // has to unset it.
    PDFRenderer::setFactory([this](const QString &, const QByteArray &) {
        ++m_renderersMade;
        return new VqPdfRendererDouble({QSizeF(480, 360), QSizeF(480, 360)});
    });
}

void tst_VqPageReader::rootSettings_data()
{
    // Rows give the expected value, or a marker that means the page keeps what a new page has. The
    // markers are values that the rows do not need as real results: 0 for the grid size and -1 for
    // the intermediate lines.
    QTest::addColumn<QString>("rootAttributes");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("gridSize");        // 0: the page's default
    QTest::addColumn<int>("intermediateLines"); // -1: the page's default

    // Enum values travel through the table as int, and rootSettings() converts the page's value in
    // the same way before comparing.
    const int plain = int(VqPageBackground::Plain);
    const int crossed = int(VqPageBackground::Crossed);
    const int ruled = int(VqPageBackground::Ruled);
    QTest::newRow("light plain page") << "vq:dark-background=\"false\"" << false << plain << 0 << -1;
    QTest::newRow("dark page") << "vq:dark-background=\"true\"" << true << plain << 0 << -1;
    // The root's dark flag is true for the exact text "true" alone. "TRUE" and "1" both read as
    // false, unlike vq:locked on an item, which accepts "1" as well (see itemData_data()).
    QTest::newRow("dark written TRUE is light") << "vq:dark-background=\"TRUE\"" << false << plain << 0 << -1;
    QTest::newRow("dark written 1 is light") << "vq:dark-background=\"1\"" << false << plain << 0 << -1;
    QTest::newRow("crossed with intermediate lines")
        << "vq:crossed-background=\"true\" vq:intermediate-lines=\"1\"" << false << crossed << 0 << 1;
    QTest::newRow("ruled without intermediate lines")
        << "vq:ruled-background=\"true\" vq:intermediate-lines=\"0\"" << false << ruled << 0 << 0;
    // With both flags set, crossed wins over ruled. The value 7 for the intermediate lines counts
    // as on, so a number other than 0 is enough.
    QTest::newRow("crossed and ruled: crossed")
        << "vq:crossed-background=\"true\" vq:ruled-background=\"true\" vq:intermediate-lines=\"7\"" << false
        << crossed << 0 << 1;
    // Intermediate lines belong to crossed and ruled pages. On a plain page the attribute has no
    // effect, and the page keeps the setting of a new one.
    QTest::newRow("intermediate lines of a plain page unread")
        << "vq:intermediate-lines=\"1\"" << false << plain << 0 << -1;
    QTest::newRow("grid size 30") << "vq:grid-size=\"30\"" << false << plain << 30 << -1;
    // Zero, negative and non-numeric sizes leave the default in place and give no warning. A
    // warning would fail these rows through init().
    QTest::newRow("grid size 0 ignored") << "vq:grid-size=\"0\"" << false << plain << 0 << -1;
    QTest::newRow("negative grid size ignored") << "vq:grid-size=\"-4\"" << false << plain << 0 << -1;
    QTest::newRow("grid size not a number ignored") << "vq:grid-size=\"abc\"" << false << plain << 0 << -1;
}

void tst_VqPageReader::rootSettings()
{
    QFETCH(QString, rootAttributes);
    QFETCH(bool, dark);
    QFETCH(int, background);
    QFETCH(int, gridSize);
    QFETCH(int, intermediateLines);
    // An untouched page of the same document supplies the defaults, so the test does not have to
    // repeat their numbers.
    const std::shared_ptr<VqGraphicsScene> fresh = VqGraphicsScene::create(m_document, false);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(QString(), rootAttributes));

    QVERIFY(page);
    QCOMPARE(page->isDarkBackground(), dark);
    QCOMPARE(int(page->pageBackground()), background);
    QCOMPARE(page->backgroundGridSize(), gridSize ? gridSize : fresh->backgroundGridSize());
    // A row with -1 compares with the new page, and one with 0 or 1 compares with false or true.
    QCOMPARE(page->intermediateLines(), intermediateLines < 0 ? fresh->intermediateLines() : intermediateLines == 1);
}

void tst_VqPageReader::versionSelectsAttributeNamespace_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("applied");

    // Attributes are looked up in one namespace, chosen by the page's version: from 4.2.0 on the
    // document's, before that the legacy one. 4.2.0 and 4.1.9 pin the two sides of that bound, and
    // a page without version counts as old. The last two rows use the namespace that does not fit
    // the version, so their attributes must have no effect.
    QTest::newRow("4.8.0, document namespace") << "4.8.0" << "vq" << true;
    QTest::newRow("4.2.0, document namespace") << "4.2.0" << "vq" << true;
    QTest::newRow("4.1.9, legacy namespace") << "4.1.9" << "ub" << true;
    QTest::newRow("no version, legacy namespace") << "" << "ub" << true;
    QTest::newRow("no version, document namespace") << "" << "vq" << false;
    QTest::newRow("4.8.0, legacy namespace") << "4.8.0" << "ub" << false;
}

void tst_VqPageReader::versionSelectsAttributeNamespace()
{
    QFETCH(QString, version);
    QFETCH(QString, prefix);
    QFETCH(bool, applied);
    const std::shared_ptr<VqGraphicsScene> fresh = VqGraphicsScene::create(m_document, false);
    // Copied before the read, because a nominal size found in a page also becomes the document's
    // default size, as nominalSize() checks.
    const QSize defaultSize = fresh->nominalSize();
    // The same four attributes are written with either prefix. viewBox and pageDpi carry none, so
    // they must work in all six rows, also in those where the prefixed ones are not found.
    const QString attributes = QStringLiteral("viewBox=\"-10 -20 300 200\" pageDpi=\"120\" %1:uuid=\"%2\" "
                                              "%1:dark-background=\"true\" %1:nominal-size=\"640x480\" "
                                              "%1:grid-size=\"33\"")
                                   .arg(prefix, uuidA);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(QString(), attributes, version));

    QVERIFY(page);
    // Compares the outcome with the flag, so rows with applied false also prove that the uuid was
    // not taken over.
    QCOMPARE(page->uuid() == uuidOf(uuidA), applied);
    QCOMPARE(page->isDarkBackground(), applied);
    QCOMPARE(page->nominalSize(), applied ? QSize(640, 480) : defaultSize);
    QCOMPARE(page->backgroundGridSize(), applied ? 33 : fresh->backgroundGridSize());
    // Attributes without namespace apply to every version.
    QCOMPARE(page->sceneRect(), QRectF(-10, -20, 300, 200));
    // The DPI is kept by the document and not by the scene.
    QCOMPARE(m_document->pageDpi(), 120);
}

void tst_VqPageReader::viewBox_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRectF>("sceneRect"); // null: left as the page had it

    QTest::newRow("four numbers") << "-450 -350 900 700" << QRectF(-450, -350, 900, 700);
    QTest::newRow("blanks before, between and after") << "  -450   -350 900  700  " << QRectF(-450, -350, 900, 700);
    // A viewBox needs at least four numbers, and what follows the fourth is dropped: "1 2 3 4 5"
    // gives x 1, y 2, width 3 and height 4.
    QTest::newRow("fifth number ignored") << "1 2 3 4 5" << QRectF(1, 2, 3, 4);
    QTest::newRow("fractions") << "0.5 -0.25 10.75 20" << QRectF(0.5, -0.25, 10.75, 20);
    QTest::newRow("three numbers") << "0 0 100" << QRectF();
    // The width and height have to be above zero. One bad number rejects the whole value, and the
    // scene rectangle stays as it was.
    QTest::newRow("zero width") << "0 0 0 600" << QRectF();
    QTest::newRow("negative height") << "0 0 800 -600" << QRectF();
    QTest::newRow("not a number") << "0 0 abc 600" << QRectF();
}

void tst_VqPageReader::viewBox()
{
    QFETCH(QString, value);
    QFETCH(QRectF, sceneRect);
    // QRectF::isNull() is true if width and height are both 0. This holds for the QRectF() that
    // marks a rejected value and for none of the accepted rectangles. The warning quotes the value
    // as it stands in the attribute.
    if (sceneRect.isNull())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("cannot make sense of 'viewBox' value ") + value));

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(QString(), QStringLiteral("viewBox=\"%1\"").arg(value)));

    QVERIFY(page);
    // For a rejected value, the rectangle has to equal that of a page that was not read from text.
    QCOMPARE(page->sceneRect(), sceneRect.isNull() ? VqGraphicsScene::create(m_document, false)->sceneRect() : sceneRect);
}

void tst_VqPageReader::nominalSize_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSize>("size"); // invalid: the warning, left as it was

    QTest::newRow("800x600") << "800x600" << QSize(800, 600);
    // The text is split at each "x" and empty pieces are dropped: "x1024xx768" leaves 1024 and
    // 768. A lone "800" leaves one piece, which is not enough for a size.
    QTest::newRow("empty pieces dropped") << "x1024xx768" << QSize(1024, 768);
    QTest::newRow("single number") << "800" << QSize();
}

void tst_VqPageReader::nominalSize()
{
    QFETCH(QString, value);
    QFETCH(QSize, size);
    // Has to be taken before the read, since a valid nominal size replaces the document's default
    // and the old value would be lost for the comparison.
    const QSize defaultSize = m_document->defaultDocumentSize();
    if (!size.isValid()) {
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("cannot make sense of 'nominal-size' value ") + value));
    }

    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QString(), QStringLiteral("vq:nominal-size=\"%1\"").arg(value)));

    QVERIFY(page);
    QCOMPARE(page->nominalSize(), size.isValid() ? size : defaultSize);
    // A size read from a page goes to two places, the page and the document's default. A rejected
    // one must leave both alone.
    QCOMPARE(m_document->defaultDocumentSize(), size.isValid() ? size : defaultSize);
}

void tst_VqPageReader::pageDpi_data()
{
    QTest::addColumn<int>("documentDpi");
    QTest::addColumn<QString>("rootAttributes");
    QTest::addColumn<int>("expectedDpi");

    // A document DPI of 0 means that it has none yet. The order of choice is: the page's own
    // pageDpi, then the document's, then the screen's 96. An empty attribute counts as absent.
    QTest::newRow("absent: the screen's for a document without") << 0 << "" << 96;
    QTest::newRow("empty: the screen's for a document without") << 0 << "pageDpi=\"\"" << 96;
    QTest::newRow("absent: the document keeps its own") << 144 << "" << 144;
    QTest::newRow("given") << 0 << "pageDpi=\"144\"" << 144;
    // The document's 96 gives way to the page's 72, so the last page read with a pageDpi decides
    // for the document.
    QTest::newRow("given replaces the document's") << 96 << "pageDpi=\"72\"" << 72;
}

void tst_VqPageReader::pageDpi()
{
    QFETCH(int, documentDpi);
    QFETCH(QString, rootAttributes);
    QFETCH(int, expectedDpi);
    // Set before reading, because the reader looks at this value when the page itself names no
    // DPI.
    m_document->setPageDpi(documentDpi);

    // The scene is dropped at once, since the result to check is in the document.
    QVERIFY(read(pageText(QString(), rootAttributes)));

    QCOMPARE(m_document->pageDpi(), expectedDpi);
}

void tst_VqPageReader::noRoot_noPage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("parseError"); // empty: none

    // Well-formed XML with another root is turned down without a word, even though it holds a "g".
    // The two other rows fail in the XML parser, and their texts are those of Qt's XML stream
    // reader.
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><html><body><g/></body></html>") << QString();
    QTest::newRow("empty data") << QByteArray() << QStringLiteral("Premature end of document.");
    QTest::newRow("no XML") << QByteArray("not a page") << QStringLiteral("Start tag expected.");
}

void tst_VqPageReader::noRoot_noPage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, parseError);
    // The row without a parse error announces nothing, so a warning there fails the test.
    if (!parseError.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("error parsing file ") + parseError));

    QVERIFY(!read(bytes));
}

void tst_VqPageReader::legacyDataFile_readInLegacyNamespace()
{
    const QByteArray bytes = VqTestFiles::readFile(VqTestFiles::sourceFile(QStringLiteral("tests/formats/data/legacy-4.1.0-page.svg")));
    // Separates a file that could not be read from a reader that returns no page, since empty data
    // gives no page either.
    QVERIFY(!bytes.isEmpty());

    const std::shared_ptr<VqGraphicsScene> page = read(bytes);

    QVERIFY(page);
    QCOMPARE(page->uuid(), uuidOf(QStringLiteral("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0")));
    QVERIFY(page->isDarkBackground());
    QCOMPARE(page->nominalSize(), QSize(1024, 768));
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*page);
    QCOMPARE(groups.size(), 2);
    // A static cast of a null pointer is null again, so the check that follows still catches a
    // uuid that is not on the page.
    const auto *pen = static_cast<VqGraphicsStrokesGroup *>(
        page->itemForUuid(uuidOf(QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000a"))));
    QVERIFY(pen);
    // Files before 4.2.1 place items by "x" and "y".
    QCOMPARE(pen->pos(), QPointF(10, 20));
    QCOMPARE(pen->zValue(), 2.5);
    QCOMPARE(pen->polygons().size(), 2);
    // The page is dark, so the piece's current colour is its colour for dark pages, white, while
    // black is kept for light ones.
    QCOMPARE(VqPageDescription::colorText(pen->polygons().first()->color()), QStringLiteral("#ffffff/1.00"));
    QCOMPARE(VqPageDescription::colorText(pen->polygons().first()->colorOnLightBackground()),
             QStringLiteral("#000000/1.00"));
    QVERIFY(VqGraphicsItem::isLocked(pen));
    const auto *marker = static_cast<VqGraphicsStrokesGroup *>(
        page->itemForUuid(uuidOf(QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000b"))));
    QVERIFY(marker);
    // A polyline becomes one piece for each pair of neighbouring points: four points give 1-2, 2-3
    // and 3-4.
    QCOMPARE(marker->polygons().size(), 3); // a polyline of four points
    QCOMPARE(VqPageDescription::colorText(marker->polygons().first()->color()), QStringLiteral("#ffff00/0.50"));
}

void tst_VqPageReader::repeatedGroupUuid_strokesJoinFirstGroup()
{
    // Two "g" elements share one uuid, and a polygon after them names it as its parent. All three
    // polygons have to end up in the group made for the first "g". That group keeps its z value of
    // 3, and the 9 of the second "g" is not applied.
    const QString body = QStringLiteral(
        "<g vq:uuid=\"%1\" vq:z-value=\"3\"><polygon points=\"0,0 10,0 10,10 \" vq:uuid=\"%2\"/></g>\n"
        "<g vq:uuid=\"%1\" vq:z-value=\"9\"><polygon points=\"0,0 20,0 20,20 \" vq:uuid=\"%3\"/></g>\n"
        "<polygon points=\"0,0 30,0 30,30 \" vq:parent=\"%1\"/>")
                             .arg(uuidS, uuidA, uuidB);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*page);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->uuid(), uuidOf(uuidS));
    QCOMPARE(groups.first()->zValue(), 3.0);
    QCOMPARE(groups.first()->polygons().size(), 3);
}

void tst_VqPageReader::polygonInsideGroup_takesGroupsPlaceAndFlags()
{
    // The first polygon has no transform and so takes the group's, while the second brings its
    // own. The order of the checks follows this: first the group, then the places of the polygons,
    // then what both share.
    const QString body = QStringLiteral(
        "<g vq:uuid=\"%1\" vq:z-value=\"5\" vq:locked=\"true\" transform=\"matrix(1, 0, 0, 1, 100, 50)\">"
        "<polygon points=\"0,0 10,0 10,10 \" vq:uuid=\"%2\"/>"
        "<polygon points=\"0,0 10,0 10,10 \" vq:uuid=\"%3\" transform=\"matrix(2, 0, 0, 2, 7, 8)\"/></g>")
                             .arg(uuidS, uuidA, uuidB);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*page);
    QCOMPARE(groups.size(), 1);
    VqGraphicsStrokesGroup *group = groups.first();
    QCOMPARE(group->uuid(), uuidOf(uuidS));
    QCOMPARE(group->zValue(), 5.0);
    QVERIFY(VqGraphicsItem::isLocked(group));
    auto *plain = static_cast<VqGraphicsPolygonItem *>(page->itemForUuid(uuidOf(uuidA)));
    auto *scaled = static_cast<VqGraphicsPolygonItem *>(page->itemForUuid(uuidOf(uuidB)));
    QVERIFY(plain && scaled);
    QCOMPARE(plain->sceneTransform(), QTransform::fromTranslate(100, 50));
    // A polygon's own matrix is its place on the page, not one relative to the group. Were it
    // combined with the group's shift of 100, 50, the result would end in 107, 58 instead of 7, 8.
    QCOMPARE(scaled->sceneTransform(), QTransform(2, 0, 0, 2, 7, 8));
    for (VqGraphicsPolygonItem *polygon : {plain, scaled}) {
        QCOMPARE(polygon->parentItem(), group);
        QCOMPARE(polygon->strokesGroup(), group);
        // The polygons carry the layer Drawing, whereas the group around them is made with Object,
        // as itemData_data() shows.
        QCOMPARE(polygon->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Drawing));
        QVERIFY(polygon->isVisible());
    }
    // Checked first, because two null strokes would also compare equal in the next line.
    QVERIFY(plain->stroke());
    QCOMPARE(plain->stroke(), scaled->stroke());
}

void tst_VqPageReader::undeclaredParent_makesGroupOfPolygon()
{
    // The parent named here is neither a uuid nor the name of a "g" on the page. The first polygon
    // brings a group into being and gives it its transform and its z value of 7. The second names
    // the same parent, so it joins that group and adds no other.
    const QString body = QStringLiteral(
        "<polygon points=\"0,0 10,0 10,10 \" vq:parent=\"no-such-g\" vq:z-value=\"7\""
        " transform=\"matrix(1, 0, 0, 1, 5, 5)\"/>"
        "<polygon points=\"0,0 20,0 20,20 \" vq:parent=\"no-such-g\"/>");

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*page);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->transform(), QTransform::fromTranslate(5, 5));
    QCOMPARE(groups.first()->zValue(), 7.0);
    const QList<VqGraphicsPolygonItem *> pieces = groups.first()->polygons();
    QCOMPARE(pieces.size(), 2);
    // Pieces of one such group also share a stroke, just like those inside a real "g".
    QCOMPARE(pieces.first()->stroke(), pieces.last()->stroke());
}

void tst_VqPageReader::linesOutsideGroup_eachGroupOfItsOwn_oneStroke()
{
    // Two lines without a "g" and without a parent. Each gets a strokes group of its own, so that
    // it can be moved alone.
    const QString body = QStringLiteral(
        "<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\" stroke-width=\"4.000000\" stroke=\"#ff0000\"/>"
        "<line x1=\"0\" y1=\"50\" x2=\"100\" y2=\"50\" stroke-width=\"2.000000\" stroke=\"#00ff00\"/>");

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    QCOMPARE(strokesGroups(*page).size(), 2);
    const QList<VqGraphicsPolygonItem *> lines = polygons(*page);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.first()->strokesGroup() != lines.last()->strokesGroup());
    // Stroke elements outside a "g" share one stroke until the next "</g>".
    QCOMPARE(lines.first()->stroke(), lines.last()->stroke());
}

void tst_VqPageReader::emptyGroup_stillOnPage()
{
    // A "g" without strokes would be easy to lose, as there is nothing to draw. It has to stay,
    // since its uuid can be referred to by later strokes and by the groups section.
    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QStringLiteral("<g vq:uuid=\"%1\" vq:z-value=\"4\"/>").arg(uuidS)));

    QVERIFY(page);
    QVERIFY(page->itemForUuid(uuidOf(uuidS)));
    QCOMPARE(page->itemForUuid(uuidOf(uuidS))->zValue(), 4.0);
}

void tst_VqPageReader::strokeColors_data()
{
    // Colours are compared as text, "#rrggbb/" and the alpha with two digits. A stroke has three
    // of them: the one in use now and those for a dark and a light page.
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("onDark");
    QTest::addColumn<QString>("onLight");

    const QString points = QStringLiteral("points=\"0,0 10,0 10,10 \"");
    // Without a fill, the current colour follows the page's background. The first two rows have
    // the same polygon and differ in the dark flag alone: white on the dark page, black on the
    // light one.
    QTest::newRow("no fill on a dark page: white")
        << QStringLiteral("<polygon %1 vq:fill-on-dark-background=\"#ffffff\" "
                          "vq:fill-on-light-background=\"#000000\"/>").arg(points)
        << true << "#ffffff/1.00" << "#ffffff/1.00" << "#000000/1.00";
    QTest::newRow("no fill on a light page: black")
        << QStringLiteral("<polygon %1 vq:fill-on-dark-background=\"#ffffff\" "
                          "vq:fill-on-light-background=\"#000000\"/>").arg(points)
        << false << "#000000/1.00" << "#ffffff/1.00" << "#000000/1.00";
    // The opacity is written once and applies to all three colours, so switching the background
    // does not make a translucent stroke solid.
    QTest::newRow("translucent fill: alpha on all three")
        << QStringLiteral("<polygon %1 fill=\"#ff0000\" fill-opacity=\"0.50\" vq:fill-on-dark-background=\"#00ff00\" "
                          "vq:fill-on-light-background=\"#0000ff\"/>").arg(points)
        << false << "#ff0000/0.50" << "#00ff00/0.50" << "#0000ff/0.50";
    // A named colour such as "red" is understood as fill. Page colours that cannot be parsed fall
    // back to white for dark and black for light pages, without a warning.
    QTest::newRow("unparsable page colours: white and black")
        << QStringLiteral("<polygon %1 fill=\"red\" vq:fill-on-dark-background=\"nonsense\" "
                          "vq:fill-on-light-background=\"#12\"/>").arg(points)
        << false << "#ff0000/1.00" << "#ffffff/1.00" << "#000000/1.00";
    // A polygon without page colours of its own takes those of the "g" it stands in. Its fill is
    // still its own.
    QTest::newRow("page colours from the enclosing g")
        << QStringLiteral("<g vq:fill-on-dark-background=\"#111111\" vq:fill-on-light-background=\"#222222\">"
                          "<polygon %1 fill=\"#333333\"/></g>").arg(points)
        << false << "#333333/1.00" << "#111111/1.00" << "#222222/1.00";
    // Lines and polylines are coloured by stroke and stroke-opacity, where polygons use fill and
    // fill-opacity.
    QTest::newRow("line: stroke and stroke-opacity")
        << QStringLiteral("<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\" stroke=\"#00ff00\" stroke-opacity=\"0.25\" "
                          "vq:fill-on-dark-background=\"#ffffff\" vq:fill-on-light-background=\"#000000\"/>")
        << false << "#00ff00/0.25" << "#ffffff/0.25" << "#000000/0.25";
    QTest::newRow("polyline outside a g: page colours white and black")
        << QStringLiteral("<polyline points=\"0,0 5,5 10,0 \" stroke=\"#0000ff\"/>")
        << false << "#0000ff/1.00" << "#ffffff/1.00" << "#000000/1.00";
    // An opacity of 7 is cut to 1, so it reads as opaque and is not dropped as invalid.
    QTest::newRow("opacity above 1 reads 1")
        << QStringLiteral("<polygon %1 fill=\"#ff0000\" fill-opacity=\"7\" vq:fill-on-dark-background=\"#ffffff\" "
                          "vq:fill-on-light-background=\"#000000\"/>").arg(points)
        << false << "#ff0000/1.00" << "#ffffff/1.00" << "#000000/1.00";
}

void tst_VqPageReader::strokeColors()
{
    QFETCH(QString, body);
    QFETCH(bool, dark);
    QFETCH(QString, color);
    QFETCH(QString, onDark);
    QFETCH(QString, onLight);

    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(body, QStringLiteral("vq:dark-background=\"%1\"").arg(dark ? "true" : "false")));

    QVERIFY(page);
    const QList<VqGraphicsPolygonItem *> pieces = polygons(*page);
    // Guards the calls of first() below, which need a list that is not empty. One piece is enough
    // to check, as the body of a row holds a single shape.
    QVERIFY(!pieces.isEmpty());
    QCOMPARE(VqPageDescription::colorText(pieces.first()->color()), color);
    QCOMPARE(VqPageDescription::colorText(pieces.first()->colorOnDarkBackground()), onDark);
    QCOMPARE(VqPageDescription::colorText(pieces.first()->colorOnLightBackground()), onLight);
}

void tst_VqPageReader::fillRule_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("fillRule");

    // Just the exact lower-case "evenodd" selects the odd-even rule. An absent attribute or
    // another spelling gives winding, silently.
    QTest::newRow("absent: winding") << "" << int(Qt::WindingFill);
    QTest::newRow("evenodd") << "fill-rule=\"evenodd\"" << int(Qt::OddEvenFill);
    QTest::newRow("winding") << "fill-rule=\"winding\"" << int(Qt::WindingFill);
    QTest::newRow("EVENODD: winding") << "fill-rule=\"EVENODD\"" << int(Qt::WindingFill);
}

void tst_VqPageReader::fillRule()
{
    QFETCH(QString, attribute);
    QFETCH(int, fillRule);

    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QStringLiteral("<g><polygon points=\"0,0 10,0 10,10 \" %1/></g>").arg(attribute)));

    QVERIFY(page);
    QCOMPARE(polygons(*page).size(), 1);
    QCOMPARE(int(polygons(*page).first()->fillRule()), fillRule);
}

void tst_VqPageReader::pointsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QStringList>("warnings");

    // The text is cut at blanks into pieces and each piece at its commas. Two parts are x and y.
    // Four parts are a point written with decimal commas, so "10,5,20,25" reads as 10.5 and 20.25.
    QTest::newRow("pairs with trailing blank") << "1,1 2.5,3 " << QList<QPointF>{{1, 1}, {2.5, 3}} << QStringList();
    QTest::newRow("decimal commas") << "10,5,20,25" << QList<QPointF>{{10.5, 20.25}} << QStringList();
    // Neither one part nor three make a point. Such a piece is skipped with a warning that quotes
    // it, and the points after it are still read.
    QTest::newRow("three parts skipped")
        << "10,20,30 1,2" << QList<QPointF>{{1, 2}} << QStringList{"cannot make sense of a 'point' value 10,20,30"};
    // Empty parts do not count: "1,,2" has two parts left and gives the point 1, 2.
    QTest::newRow("empty parts and pieces dropped") << "  1,,2   3,4 " << QList<QPointF>{{1, 2}, {3, 4}}
                                                    << QStringList();
    // Text that is not a number reads as 0 instead of dropping the point, and there is no warning.
    QTest::newRow("not numbers read 0") << "a,b" << QList<QPointF>{{0, 0}} << QStringList();
    QTest::newRow("single number skipped")
        << "5 6,7" << QList<QPointF>{{6, 7}} << QStringList{"cannot make sense of a 'point' value 5"};
    QTest::newRow("empty") << "" << QList<QPointF>() << QStringList();
}

void tst_VqPageReader::pointsText()
{
    QFETCH(QString, text);
    QFETCH(QList<QPointF>, points);
    QFETCH(QStringList, warnings);
    // Each text has to be output once, or the test fails. A row with an empty list expects
    // silence.
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    // Calls the parser directly, without a page around it, so that what it returns is not mixed up
    // with how items are built.
    QCOMPARE(VqSvgStrokeReader::pointsFromText(text), points);
}

void tst_VqPageReader::polygonWithoutPoints_emptyPolygon()
{
    // The value is empty because the attribute is absent, hence the blank at the end of the
    // message. The polygon is kept on the page all the same, in contrast to a line without its
    // coordinates (see line_data()).
    QTest::ignoreMessage(QtWarningMsg, "cannot make sense of 'points' value ");

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(QStringLiteral("<g><polygon fill=\"#ff0000\"/></g>")));

    QVERIFY(page);
    QCOMPARE(polygons(*page).size(), 1);
    QVERIFY(polygons(*page).first()->polygon().isEmpty());
}

void tst_VqPageReader::line_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QLineF>("expectedLine"); // null: no item, with the warning
    QTest::addColumn<qreal>("width");

    QTest::newRow("line with width") << "x1=\"1.50\" y1=\"2\" x2=\"30\" y2=\"40\" stroke-width=\"4.500000\""
                                     << QLineF(1.5, 2, 30, 40) << 4.5;
    QTest::newRow("without width: 1") << "x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\"" << QLineF(0, 0, 10, 0) << 1.0;
    // All four coordinates have to be there and not empty. Otherwise the whole line is dropped,
    // and 0 is not assumed for the gap.
    QTest::newRow("missing y2") << "x1=\"0\" y1=\"0\" x2=\"10\"" << QLineF() << 0.0;
    QTest::newRow("empty x1") << "x1=\"\" y1=\"0\" x2=\"10\" y2=\"0\"" << QLineF() << 0.0;
}

void tst_VqPageReader::line()
{
    QFETCH(QString, attributes);
    QFETCH(QLineF, expectedLine);
    QFETCH(qreal, width);
    // QLineF::isNull() is true if both ends are the same point, as in the QLineF() that marks a
    // dropped line. A row that expects a real line must therefore not have zero length.
    if (expectedLine.isNull())
        QTest::ignoreMessage(QtWarningMsg, "cannot make sense of 'line' value");

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(QStringLiteral("<line %1/>").arg(attributes)));

    QVERIFY(page);
    const QList<VqGraphicsPolygonItem *> lines = polygons(*page);
    QCOMPARE(lines.size(), expectedLine.isNull() ? 0 : 1);
    // A dropped line has nothing more to compare, and first() must not be called on an empty list.
    if (lines.isEmpty())
        return;
    // The item is a polygon, but it also remembers the line and width it was made from, which the
    // next checks compare with the attributes.
    QVERIFY(lines.first()->hasOriginalLine());
    QCOMPARE(lines.first()->originalLine(), expectedLine);
    QCOMPARE(lines.first()->originalWidth(), width);
}

void tst_VqPageReader::polyline_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("z");

    // Three points make two pieces, 0,0 to 10,0 and 10,0 to 20,5. A single point makes none, so
    // the width and z value in the next row are fillers that are not compared.
    QTest::newRow("three points 4.5 wide: two pieces")
        << "<g vq:z-value=\"2\"><polyline points=\"0,0 10,0 20,5 \" stroke-width=\"4.50\"/></g>" << 2 << 4.5 << 2.0;
    QTest::newRow("one point: no piece") << "<g><polyline points=\"3,3 \"/></g>" << 0 << 0.0 << 0.0;
    QTest::newRow("no z-value: the g's") << "<g vq:z-value=\"12\"><polyline points=\"0,0 1,1 \"/></g>" << 1 << 1.0
                                         << 12.0;
    QTest::newRow("own z-value") << "<g vq:z-value=\"12\"><polyline points=\"0,0 1,1 \" vq:z-value=\"3\"/></g>" << 1
                                 << 1.0 << 3.0;
    // The last z value given by a "g" stays in force after that element has ended. The first "g"
    // sets 12 and the second has no z value, so its polyline gets 12 and not 0.
    QTest::newRow("the last g's z value after its end")
        << "<g vq:z-value=\"12\"/><g><polyline points=\"0,0 1,1 \"/></g>" << 1 << 1.0 << 12.0;
    QTest::newRow("before any g with z value: 0") << "<polyline points=\"0,0 1,1 2,0 \"/>" << 2 << 1.0 << 0.0;
}

void tst_VqPageReader::polyline()
{
    QFETCH(QString, body);
    QFETCH(int, pieces);
    QFETCH(qreal, width);
    QFETCH(qreal, z);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    // This local list hides the member function read() from here to the end of the method, so the
    // page has to be loaded before it.
    const QList<VqGraphicsPolygonItem *> read = polygons(*page);
    QCOMPARE(read.size(), pieces);
    for (const VqGraphicsPolygonItem *piece : read) {
        QVERIFY(piece->hasOriginalLine());
        QCOMPARE(piece->originalWidth(), width);
        QCOMPARE(piece->zValue(), z);
        // However many pieces a polyline is cut into, they belong to one stroke.
        QCOMPARE(piece->stroke(), read.first()->stroke());
    }
}

void tst_VqPageReader::positionByVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QPointF>("position");

    const QString scaled = QStringLiteral("x=\"40\" y=\"60\" transform=\"matrix(2, 0, 0, 2, 0, 0)\"");
    // The three ways to read x and y depend on the version. From 4.2.2 on they are ignored, 4.2.1
    // multiplies them by the transform's scale, so 40, 60 becomes 80, 120, and older pages take
    // them as written.
    QTest::newRow("4.8.0: always at 0") << "4.8.0" << scaled << QPointF(0, 0);
    QTest::newRow("4.2.2: always at 0") << "4.2.2" << scaled << QPointF(0, 0);
    QTest::newRow("4.2.1: scaled by the transform") << "4.2.1" << scaled << QPointF(80, 120);
    QTest::newRow("4.2.1 without transform") << "4.2.1" << "x=\"40\" y=\"60\"" << QPointF(40, 60);
    // An empty version stands for a page from before 4.2.1. The factor 2 of the matrix is not
    // applied to its position.
    QTest::newRow("4.1.0: as written") << "" << scaled << QPointF(40, 60);
    // x and y work as a pair. With y absent, x is not used either, and the item stays at 0, 0.
    QTest::newRow("4.1.0 with y missing: untouched") << "" << "x=\"40\"" << QPointF(0, 0);
}

void tst_VqPageReader::positionByVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, attributes);
    QFETCH(QPointF, position);

    // The uuid is written in both namespaces, because the row's version decides which one is read.
    // With one alone, the item could not be looked up in the rows that use the other.
    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QStringLiteral("<g vq:uuid=\"%1\" ub:uuid=\"%1\" %2/>").arg(uuidS, attributes), QString(),
                      version));

    QVERIFY(page);
    QVERIFY(page->itemForUuid(uuidOf(uuidS)));
    QCOMPARE(page->itemForUuid(uuidOf(uuidS))->pos(), position);
}

void tst_VqPageReader::zValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qreal>("z");

    QTest::newRow("given") << "12.5" << 12.5;
    // Z values have a lower bound of -999999. -2000000 is raised to it, while -999998 lies above
    // and is kept as it is.
    QTest::newRow("minus two million: -999999") << "-2000000" << -999999.0;
    QTest::newRow("just above the bound") << "-999998" << -999998.0;
    // Text that is not a number leaves the z value the line was made with, which is 0, and gives
    // no warning.
    QTest::newRow("not a number: untouched") << "abc" << 0.0;
    QTest::newRow("empty: untouched") << "" << 0.0;
}

void tst_VqPageReader::zValue()
{
    QFETCH(QString, value);
    QFETCH(qreal, z);

    // A line keeps the z value read (its group takes the same one).
    const std::shared_ptr<VqGraphicsScene> page = read(pageText(
        QStringLiteral("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" vq:z-value=\"%1\" vq:fill-on-dark-background=\"#ffffff\" "
                       "vq:fill-on-light-background=\"#000000\"/>")
            .arg(value)));

    QVERIFY(page);
    QCOMPARE(polygons(*page).size(), 1);
    QCOMPARE(polygons(*page).first()->zValue(), z);
    // The z value is held twice, as the item's own and in its data under StoredZValue. Both have
    // to show the bounded value, or a later restore from the data could bring back another one.
    QCOMPARE(polygons(*page).first()->data(VqItemDataKey::StoredZValue).toReal(), z);
}

void tst_VqPageReader::itemData_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("expected"); // invalid: never set

    // Flags on items are true for "1" and for "true" in lower case. Other texts, "yes" and "TRUE"
    // among them, set the flag to false.
    QTest::newRow("locked 1") << "vq:locked=\"1\"" << VqItemDataKey::Locked << QVariant(true);
    QTest::newRow("locked true") << "vq:locked=\"true\"" << VqItemDataKey::Locked << QVariant(true);
    QTest::newRow("locked TRUE: false") << "vq:locked=\"TRUE\"" << VqItemDataKey::Locked << QVariant(false);
    QTest::newRow("locked yes: false") << "vq:locked=\"yes\"" << VqItemDataKey::Locked << QVariant(false);
    QTest::newRow("locked 0") << "vq:locked=\"0\"" << VqItemDataKey::Locked << QVariant(false);
    // An absent attribute leaves no entry at all, which differs from a stored false. An invalid
    // QVariant stands for that in the table.
    QTest::newRow("no locked: unset") << "" << VqItemDataKey::Locked << QVariant();
    QTest::newRow("hidden on display") << "vq:hidden-on-display=\"true\"" << VqItemDataKey::HiddenOnDisplay
                                       << QVariant(true);
    QTest::newRow("editable false") << "vq:editable=\"false\"" << VqItemDataKey::Editable << QVariant(false);
    QTest::newRow("layer -1000") << "vq:layer=\"-1000\"" << VqItemDataKey::LayerKind << QVariant(-1000);
    // The layer is stored as the number found, and 7.5 is not an integer, so the group keeps the
    // layer Object it was made with.
    QTest::newRow("layer 7") << "vq:layer=\"7\"" << VqItemDataKey::LayerKind << QVariant(7);
    QTest::newRow("layer not an integer: as made") << "vq:layer=\"7.5\"" << VqItemDataKey::LayerKind
                                                   << QVariant(int(VqItemLayer::Object));
}

void tst_VqPageReader::itemData()
{
    QFETCH(QString, attribute);
    QFETCH(int, key);
    QFETCH(QVariant, expected);

    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QStringLiteral("<g vq:uuid=\"%1\" %2/>").arg(uuidS, attribute)));

    QVERIFY(page);
    QGraphicsItem *group = page->itemForUuid(uuidOf(uuidS));
    QVERIFY(group);
    // Compares the raw data entry and not a helper such as isLocked(), since a bool helper could
    // not tell unset from false.
    QCOMPARE(group->data(key), expected);
}

void tst_VqPageReader::uuidForms_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("uuid"); // empty: a new one at every read

    // Both spellings have to lead to the same uuid. For an absent or empty one the reader makes a
    // new uuid, so there is no fixed value to expect, and the empty column says so.
    QTest::newRow("without braces") << QStringLiteral("vq:uuid=\"%1\"").arg(uuidA) << uuidA;
    QTest::newRow("with braces") << QStringLiteral("vq:uuid=\"{%1}\"").arg(uuidA) << uuidA;
    QTest::newRow("absent: new") << "" << "";
    QTest::newRow("empty: new") << "vq:uuid=\"\"" << "";
}

void tst_VqPageReader::uuidForms()
{
    QFETCH(QString, attribute);
    QFETCH(QString, uuid);
    const QByteArray bytes = pageText(QStringLiteral("<g %1/>").arg(attribute));

    // Reads the same bytes twice. A uuid made by the reader must differ between the two pages,
    // whereas a written one is the same each time.
    const std::shared_ptr<VqGraphicsScene> first = read(bytes);
    const std::shared_ptr<VqGraphicsScene> second = read(bytes);

    QVERIFY(first && second);
    QCOMPARE(strokesGroups(*first).size(), 1);
    QCOMPARE(strokesGroups(*second).size(), 1);
    const QUuid firstUuid = strokesGroups(*first).first()->uuid();
    // The uuid is kept both by the group itself and in the item's data, where code that knows just
    // a QGraphicsItem finds it. The two must agree.
    QCOMPARE(VqGraphicsItem::uuidFromData(strokesGroups(*first).first()), firstUuid);
    if (uuid.isEmpty()) {
        QVERIFY(!firstUuid.isNull());
        QVERIFY(firstUuid != strokesGroups(*second).first()->uuid());
    } else {
        QCOMPARE(firstUuid, uuidOf(uuid));
    }
}

void tst_VqPageReader::imageKind_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("type");

    // The ending of the file name decides the kind of item, and its case matters: ".svg" gives an
    // SVG item, ".SVG" a pixmap item.
    QTest::newRow("png") << QStringLiteral("{%1}.png").arg(uuidA) << VqItemType::Pixmap;
    QTest::newRow("svg") << QStringLiteral("{%1}.svg").arg(uuidA) << VqItemType::Svg;
    QTest::newRow("upper-case SVG: raster") << QStringLiteral("{%1}.SVG").arg(uuidA) << VqItemType::Pixmap;
}

void tst_VqPageReader::imageKind()
{
    QFETCH(QString, fileName);
    QFETCH(int, type);
    // The same SVG text goes into the file under each name, also under ".png". The result can thus
    // depend on the name alone and not on the content.
    QVERIFY(VqTestFiles::writeFile(m_dir->path() + QStringLiteral("/images/") + fileName,
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\">"
                                   "<rect width=\"20\" height=\"10\" fill=\"red\"/></svg>"));

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(
        QStringLiteral("<image xlink:href=\"images/%1\" vq:uuid=\"%2\"/>").arg(fileName, uuidA)));

    QVERIFY(page);
    QGraphicsItem *item = page->itemForUuid(uuidOf(uuidA));
    QVERIFY(item);
    QCOMPARE(item->type(), type);
}

void tst_VqPageReader::imageWithoutHref_skippedSilently_data()
{
    QTest::addColumn<QString>("element");

    // The reference has to be in the xlink namespace, so a plain href counts as none. These images
    // are left out without a warning, which init() would turn into a failure.
    QTest::newRow("no href") << QStringLiteral("<image vq:uuid=\"%1\"/>").arg(uuidA);
    QTest::newRow("empty href") << QStringLiteral("<image xlink:href=\"\" vq:uuid=\"%1\"/>").arg(uuidA);
    QTest::newRow("href without namespace") << QStringLiteral("<image href=\"images/x.png\" vq:uuid=\"%1\"/>").arg(uuidA);
}

void tst_VqPageReader::imageWithoutHref_skippedSilently()
{
    QFETCH(QString, element);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(element));

    QVERIFY(page);
    QVERIFY(!page->itemForUuid(uuidOf(uuidA)));
}

void tst_VqPageReader::image_placedWithItsFileAndAttributes()
{
    const QString fileName = QStringLiteral("{%1}.png").arg(uuidA);
    QVERIFY(writeImage(fileName, QSize(40, 30)));
    // The matrix halves the image and moves it to 12, -8. The width and height equal the file's 40
    // x 30, so they do not call for any scaling. The source attribute differs from the reference
    // on purpose, to show which of the two is used.
    const QString element = QStringLiteral(
        "<image xlink:href=\"images/%1\" x=\"0\" y=\"0\" width=\"40\" height=\"30\" "
        "transform=\"matrix(0.5, 0, 0, 0.5, 12, -8)\" vq:z-value=\"2000.500000\" vq:background=\"false\" "
        "vq:uuid=\"%2\" vq:source=\"/somewhere/else.png\" vq:layer=\"-1000\" vq:hidden-on-display=\"true\"/>")
                                .arg(fileName, uuidA);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(element));

    QVERIFY(page);
    // A dynamic cast gives null for another kind of item as well as for an absent one, so the next
    // line checks both.
    auto *image = dynamic_cast<VqGraphicsPixmapItem *>(page->itemForUuid(uuidOf(uuidA)));
    QVERIFY(image);
    // The pixmap keeps the size of the file. The halving is in the transform, not in the pixels.
    QCOMPARE(image->pixmap().size(), QSize(40, 30));
    QCOMPARE(image->sceneTransform(), QTransform(0.5, 0, 0, 0.5, 12, -8));
    QCOMPARE(image->zValue(), 2000.5);
    QVERIFY(VqGraphicsItem::isHiddenOnDisplay(image));
    QVERIFY(image->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(image->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(image->isVisible());
    QVERIFY(!page->isBackgroundObject(image));
    // The source is the reference as written, whatever "source" said.
    QCOMPARE(image->sourceUrl(), QUrl::fromLocalFile(QStringLiteral("images/") + fileName));
}

void tst_VqPageReader::imageBackslashHref_findsFile()
{
    const QString fileName = QStringLiteral("{%1}.png").arg(uuidA);
    QVERIFY(writeImage(fileName, QSize(12, 34)));
    // The C++ text has an escaped backslash, so the page holds a single one between the folder and
    // the name.
    const QString href = QStringLiteral("images\\") + fileName;

    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QStringLiteral("<image xlink:href=\"%1\" vq:uuid=\"%2\"/>").arg(href, uuidA)));

    QVERIFY(page);
    auto *image = dynamic_cast<VqGraphicsPixmapItem *>(page->itemForUuid(uuidOf(uuidA)));
    QVERIFY(image);
    // The size of 12 x 34 proves that the file was really found and loaded, with the backslash
    // taken as a folder separator.
    QCOMPARE(image->pixmap().size(), QSize(12, 34));
    // Loading accepts the backslash, but the source keeps the reference as it was written.
    QCOMPARE(image->sourceUrl(), QUrl::fromLocalFile(href));
}

void tst_VqPageReader::imageBackground_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("background");

    // Background, like the root's dark flag, is on for the exact text "true" and for none of the
    // other spellings listed.
    QTest::newRow("true") << "true" << true;
    QTest::newRow("TRUE") << "TRUE" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("false") << "false" << false;
}

void tst_VqPageReader::imageBackground()
{
    QFETCH(QString, value);
    QFETCH(bool, background);
    const QString fileName = QStringLiteral("{%1}.png").arg(uuidA);
    QVERIFY(writeImage(fileName));

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(
        QStringLiteral("<image xlink:href=\"images/%1\" vq:uuid=\"%2\" vq:background=\"%3\"/>").arg(fileName, uuidA, value)));

    QVERIFY(page);
    QGraphicsItem *image = page->itemForUuid(uuidOf(uuidA));
    QVERIFY(image);
    QCOMPARE(page->isBackgroundObject(image), background);
    // A background cannot be selected, while an ordinary image can, so the flag is the opposite of
    // the column.
    QCOMPARE(image->flags().testFlag(QGraphicsItem::ItemIsSelectable), !background);
}

void tst_VqPageReader::pdfPagesOfOneFile_shareRenderer()
{
    installPdfFactory();
    // The content is a short dummy, since the double does not look at it. The file has to exist
    // here because the test compares its bytes with fileData().
    QVERIFY(VqTestFiles::writeFile(m_dir->path() + QStringLiteral("/objects/{%1}.pdf").arg(pdfUuid), "%PDF-1.3"));
    const QString element =
        QStringLiteral("<foreignObject requiredExtensions=\"http://www.adobe.com/pdf/1.3/\" "
                       "xlink:href=\"objects/{%1}.pdf#page=%2\" vq:uuid=\"%3\"/>");

    // Two elements that differ in page number and uuid but name the same file.
    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(element.arg(pdfUuid, QStringLiteral("1"), uuidA) + element.arg(pdfUuid, QStringLiteral("2"), uuidB)));

    QVERIFY(page);
    auto *first = dynamic_cast<VqGraphicsPDFItem *>(page->itemForUuid(uuidOf(uuidA)));
    auto *second = dynamic_cast<VqGraphicsPDFItem *>(page->itemForUuid(uuidOf(uuidB)));
    QVERIFY(first && second);
    QCOMPARE(first->pageNumber(), 1);
    QCOMPARE(second->pageNumber(), 2);
    // One call of the factory for two items: the second item finds the renderer of the first. The
    // next line confirms that both hold the same one.
    QCOMPARE(m_renderersMade, 1);
    QCOMPARE(first->renderer(), second->renderer());
    // The uuid of the file comes from its name and is separate from the uuid of the item, which
    // differs between the two.
    QCOMPARE(first->fileUuid(), uuidOf(pdfUuid));
    QCOMPARE(first->fileData(), QByteArray("%PDF-1.3"));
    QVERIFY(first->flags().testFlag(QGraphicsItem::ItemIsMovable));
}

void tst_VqPageReader::pdfHref_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("pageNumber"); // -1: no item, with the warning

    const QString file = QStringLiteral("objects/{%1}.pdf").arg(pdfUuid);
    QTest::newRow("page 3") << file + QStringLiteral("#page=3") << 3;
    // A page that is not a number reads as 0 and the item is still made. A reference is refused
    // for its form: it needs exactly one page marker and a file name that is a uuid, with or
    // without braces.
    QTest::newRow("page not a number: 0") << file + QStringLiteral("#page=x") << 0;
    QTest::newRow("uuid without braces") << QStringLiteral("objects/%1.pdf#page=2").arg(pdfUuid) << 2;
    QTest::newRow("no page marker") << file << -1;
    QTest::newRow("two page markers") << file + QStringLiteral("#page=1#page=2") << -1;
    QTest::newRow("file name no uuid") << QStringLiteral("objects/document.pdf#page=1") << -1;
}

void tst_VqPageReader::pdfHref()
{
    QFETCH(QString, href);
    QFETCH(int, pageNumber);
    // The test writes no PDF file, so an item has to come from the reference and the double alone.
    installPdfFactory();
    if (pageNumber < 0)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("invalid pdf href value ") + href));

    const std::shared_ptr<VqGraphicsScene> page =
        read(pageText(QStringLiteral("<foreignObject xlink:href=\"%1\" vq:uuid=\"%2\"/>").arg(href, uuidA)));

    QVERIFY(page);
    auto *item = dynamic_cast<VqGraphicsPDFItem *>(page->itemForUuid(uuidOf(uuidA)));
    // The item has to be there just when the row names a page number. 0 counts as one, and -1
    // marks a refusal.
    QCOMPARE(item != nullptr, pageNumber >= 0);
    if (item)
        QCOMPARE(item->pageNumber(), pageNumber);
    else
        QCOMPARE(m_renderersMade, 0);
}

void tst_VqPageReader::pdfScale_data()
{
    QTest::addColumn<QString>("rootAttributes");
    QTest::addColumn<QString>("background");
    QTest::addColumn<qreal>("scale");

    // The control screen has 96 DPI (screenDpi); the double's pages are 480 x
    // 360 points, 640 x 480 scene units.
    QTest::newRow("page DPI of the screen: 1") << "pageDpi=\"96\"" << "false" << 1.0;
    QTest::newRow("page DPI 144: 1.5") << "pageDpi=\"144\"" << "false" << 1.5;
    QTest::newRow("page DPI 64: 2/3") << "pageDpi=\"64\"" << "false" << 2.0 / 3.0;
    // A background is fitted to the nominal size instead: 1280/640 and 960/480 are both 2. The
    // page DPI of 144 would give 1.5, so this row also shows that it is not used.
    QTest::newRow("background 640x480 on 1280x960: 2")
        << "pageDpi=\"144\" vq:nominal-size=\"1280x960\"" << "true" << 2.0;
    // If the two ratios differ, their mean is taken: 1280/640 is 2, 480/480 is 1, and the scale is
    // 1.5. The proportions of the PDF page are kept.
    QTest::newRow("background on 1280x480: mean of the ratios")
        << "pageDpi=\"96\" vq:nominal-size=\"1280x480\"" << "true" << 1.5;
}

void tst_VqPageReader::pdfScale()
{
    QFETCH(QString, rootAttributes);
    QFETCH(QString, background);
    QFETCH(qreal, scale);
    installPdfFactory();

    // All rows use page 1, whose size of 480 x 360 points is set in installPdfFactory().
    const std::shared_ptr<VqGraphicsScene> page = read(pageText(
        QStringLiteral("<foreignObject xlink:href=\"objects/{%1}.pdf#page=1\" vq:uuid=\"%2\" vq:background=\"%3\"/>")
            .arg(pdfUuid, uuidA, background),
        rootAttributes));

    QVERIFY(page);
    QGraphicsItem *item = page->itemForUuid(uuidOf(uuidA));
    QVERIFY(item);
    QCOMPARE(item->scale(), scale);
    QCOMPARE(page->isBackgroundObject(item), background == QLatin1String("true"));
}

void tst_VqPageReader::foreignObjectKinds_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("itemType"); // 0: no item
    QTest::addColumn<QString>("warning");

    const QString pdfHref = QStringLiteral("xlink:href=\"objects/{%1}.pdf#page=1\"").arg(pdfUuid);
    // A reference to a PDF is tested before the other marks of a foreign object, so the widget's
    // src has no effect here.
    QTest::newRow("pdf href wins over a widget src") << pdfHref + QStringLiteral(" vq:src=\"widgets/x.wgt\"")
                                                     << VqItemType::PDF << "";
    // Text is a known kind, so it is passed over in silence when its content is not there. An
    // unknown kind gives a warning that quotes its reference.
    QTest::newRow("text without its content: no item") << "vq:type=\"text\"" << 0 << "";
    QTest::newRow("unknown kind") << "xlink:href=\"objects/x.doc\"" << 0
                                  << "Ignoring unknown foreignObject: objects/x.doc";
    // The ending is compared with its case, so ".PDF" does not lead to a PDF item.
    QTest::newRow("PDF in upper case: unknown") << "xlink:href=\"objects/x.PDF#page=1\"" << 0
                                                << "Ignoring unknown foreignObject: objects/x.PDF#page=1";
}

void tst_VqPageReader::foreignObjectKinds()
{
    QFETCH(QString, attributes);
    QFETCH(int, itemType);
    QFETCH(QString, warning);
    installPdfFactory();
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    // The paragraph inside and the "g" after it test how the reader leaves an element. Whether or
    // not an item comes of it, the children have to be passed over up to the end tag, or the "g"
    // would be missed.
    const std::shared_ptr<VqGraphicsScene> page = read(pageText(
        QStringLiteral("<foreignObject %1 vq:uuid=\"%2\"><p xmlns=\"http://www.w3.org/1999/xhtml\">x</p>"
                       "</foreignObject><g vq:uuid=\"%3\"/>")
            .arg(attributes, uuidA, uuidS)));

    QVERIFY(page);
    const QGraphicsItem *item = page->itemForUuid(uuidOf(uuidA));
    QCOMPARE(item ? item->type() : 0, itemType);
    QVERIFY(page->itemForUuid(uuidOf(uuidS))); // reading goes on after it
}

void tst_VqPageReader::groups_data()
{
    QTest::addColumn<QString>("section");
    // Each text is one outermost container. QStringList{""} therefore means one container without
    // members, and an empty list means no container.
    QTest::addColumn<QStringList>("containers"); // each: its members' names, sorted; "(...)" a nested group

    const QString entry = QStringLiteral("<element id=\"{%1}\"/>");
    const QString a = entry.arg(uuidA), b = entry.arg(uuidB), c = entry.arg(uuidC), s = entry.arg(uuidS);
    const QString missing = entry.arg(QStringLiteral("99999999-0000-4000-8000-000000000099"));
    // Every use of this text has the same id, even for two groups side by side or one inside the
    // other. Groups must not be told apart or merged by it.
    const QString group = QStringLiteral("<group id=\"{12121212-0000-4000-8000-000000000012}\">%1</group>");

    QTest::newRow("picture and strokes") << group.arg(a + s) << QStringList{"A S"};
    QTest::newRow("two groups") << group.arg(a + b) + group.arg(c + s) << QStringList{"A B", "C S"};
    // The member that is not on the page is left out. That leaves A alone, and a group of one is
    // not made, so A stays on the page by itself.
    QTest::newRow("one member missing: no container") << group.arg(a + missing) << QStringList();
    // The step that drops groups of one does not apply to zero members, so an empty container
    // remains.
    QTest::newRow("all members missing: empty container") << group.arg(missing + missing) << QStringList{""};
    QTest::newRow("id of two uuids: left out")
        << group.arg(a + b + QStringLiteral("<element id=\"{%1}{%2}\"/>").arg(uuidC, uuidC)) << QStringList{"A B"};
    QTest::newRow("member listed twice") << group.arg(a + a + b) << QStringList{"A B"};
    // An item belongs to one group at most, and the first to list it keeps it. B stays with A, and
    // the second group is made of C and S.
    QTest::newRow("member of an earlier group: left out") << group.arg(a + b) + group.arg(b + c + s)
                                                          << QStringList{"A B", "C S"};
    // The opening bracket sorts before letters, so the nested group comes first in the text,
    // although it was added after A.
    QTest::newRow("nested group") << group.arg(a + group.arg(b + c)) << QStringList{"(B C) A"};
    // The inner group would have C alone, so it is not made, and C does not move up into the outer
    // group either.
    QTest::newRow("nested group of one: no container") << group.arg(a + b + group.arg(c)) << QStringList{"A B"};
    // The outer group has a single member, the nested group, so it is not made. The nested one
    // then stands on the page itself, which is why its names have no brackets.
    QTest::newRow("outer group of one nested group: the nested one")
        << group.arg(group.arg(b + c)) << QStringList{"B C"};
    // The id of this group is that of the strokes group on the page. Its elements are not read, so
    // A and B stay free and the container is empty.
    QTest::newRow("entry of a strokes group: elements ignored")
        << QStringLiteral("<group id=\"{%1}\">%2</group>").arg(uuidS, a + b) << QStringList{""};
    // Unknown elements are skipped with all they contain. The group inside "unknown" is not made,
    // and C inside "junk" is not counted there but enters through its own entry.
    QTest::newRow("other children skipped whole")
        << QStringLiteral("<unknown>%1</unknown>").arg(group.arg(a + b))
               + group.arg(QStringLiteral("<junk>%1</junk>").arg(c) + c + s)
        << QStringList{"C S"};
    // The uuid is taken from the end of the id: 36 characters and two braces make 38. The "x" in
    // front is therefore cut off.
    QTest::newRow("id with a prefix: last 38 characters") << group.arg(
        QStringLiteral("<element id=\"x{%1}\"/>").arg(uuidA) + b) << QStringList{"A B"};
}

void tst_VqPageReader::groups()
{
    QFETCH(QString, section);
    QFETCH(QStringList, containers);
    // All three images are written for each row, so that a member left out of a group is due to
    // the groups section and not to an image that failed to load.
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")})
        QVERIFY(writeImage(name));
    const QString body =
        QStringLiteral("<image xlink:href=\"images/a.png\" vq:uuid=\"%1\"/>"
                       "<image xlink:href=\"images/b.png\" vq:uuid=\"%2\"/>"
                       "<image xlink:href=\"images/c.png\" vq:uuid=\"%3\"/>"
                       "<g vq:uuid=\"%4\"><polygon points=\"0,0 10,0 10,10 \"/></g><groups>%5</groups>")
            .arg(uuidA, uuidB, uuidC, uuidS, section);
    // Turns uuids into the short names of the table, so that a failure shows something like "A B".
    const QHash<QUuid, QString> names{
        {uuidOf(uuidA), "A"}, {uuidOf(uuidB), "B"}, {uuidOf(uuidC), "C"}, {uuidOf(uuidS), "S"}};

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    // Describes a container as text and calls itself for nested ones. It is a std::function
    // because a lambda held in an auto variable could not name itself. The capture by reference is
    // fine, as it is used just inside this method.
    std::function<QString(const QGraphicsItem *)> membersOf = [&](const QGraphicsItem *group) {
        QStringList members;
        const QList<QGraphicsItem *> children = group->childItems();
        for (const QGraphicsItem *child : children) {
            members.append(child->type() == VqItemType::GroupContainer
                               ? QLatin1Char('(') + membersOf(child) + QLatin1Char(')')
                               : names.value(VqGraphicsItem::uuidFromData(child)));
        }
        // Makes the text independent of the order in which the members were added.
        members.sort();
        return members.join(QLatin1Char(' '));
    };
    QStringList found;
    const QList<VqGraphicsGroupContainerItem *> all =
        itemsOfType<VqGraphicsGroupContainerItem>(*page, VqItemType::GroupContainer);
    for (const VqGraphicsGroupContainerItem *group : all) {
        // Nested containers are described by their parents. Listed here too, they would appear
        // twice.
        if (!group->parentItem())
            found.append(membersOf(group));
    }
    // The scene's order says nothing about the groups section, so the list is sorted. The lists in
    // the table have to be in sorted order as well.
    found.sort();
    QCOMPARE(found, containers);
    // Every item is on the page once, and owned once: by the page on its own,
    // or by its group.
    for (const QString &uuid : {uuidA, uuidB, uuidC, uuidS}) {
        const QGraphicsItem *item = page->itemForUuid(uuidOf(uuid));
        QVERIFY2(item, qPrintable(uuid));
        // Ownership and parent have to exclude each other: a member is owned by its container and
        // a free item by the page. If both held, the item would be deleted twice, and if neither
        // did, it would leak.
        QCOMPARE(page->ownsItem(item), !item->parentItem());
    }
}

void tst_VqPageReader::groupReadBack_keepsPlacesFlagsAndGetsNewUuid()
{
    QVERIFY(writeImage(QStringLiteral("a.png")));
    const QString groupId = QStringLiteral("12121212-0000-4000-8000-000000000012");
    // The image is locked while the group's entry says it is not, and the strokes group has no
    // flag at all. Both members have a place of their own, to show whether joining a group moves
    // them.
    const QString body = QStringLiteral(
        "<image xlink:href=\"images/a.png\" vq:uuid=\"%1\" transform=\"matrix(1, 0, 0, 1, 30, 40)\""
        " vq:z-value=\"2001\" vq:locked=\"true\"/>"
        "<g vq:uuid=\"%2\" transform=\"matrix(1, 0, 0, 1, -5, 6)\" vq:z-value=\"2002\">"
        "<polygon points=\"0,0 10,0 10,10 \"/></g>"
        "<groups><group id=\"{%3}\" vq:locked=\"false\" vq:hidden-on-display=\"true\" vq:layer=\"-1000\""
        " vq:z-value=\"2003.000000\"><element id=\"{%1}\"/><element id=\"{%2}\"/></group></groups>")
                             .arg(uuidA, uuidS, groupId);

    const std::shared_ptr<VqGraphicsScene> page = read(pageText(body));

    QVERIFY(page);
    const QList<VqGraphicsGroupContainerItem *> groups =
        itemsOfType<VqGraphicsGroupContainerItem>(*page, VqItemType::GroupContainer);
    QCOMPARE(groups.size(), 1);
    VqGraphicsGroupContainerItem *group = groups.first();
    // A group gets a new uuid on reading, and the id in the section is not kept. Code that holds
    // on to a group's id from the file will not find it on the page.
    QVERIFY(group->uuid() != uuidOf(groupId));
    QVERIFY(!group->uuid().isNull());
    QCOMPARE(group->zValue(), 2003.0);
    QVERIFY(VqGraphicsItem::isHiddenOnDisplay(group));
    // A locked member locks the group, whatever its entry said.
    QVERIFY(VqGraphicsItem::isLocked(group));
    // Scene transforms are compared, as the members are now children of the container. Their
    // places on the page have to be those from their own elements.
    QCOMPARE(page->itemForUuid(uuidOf(uuidA))->sceneTransform(), QTransform::fromTranslate(30, 40));
    QCOMPARE(page->itemForUuid(uuidOf(uuidS))->sceneTransform(), QTransform::fromTranslate(-5, 6));
    QCOMPARE(page->itemForUuid(uuidOf(uuidA))->parentItem(), group);
    QCOMPARE(page->itemForUuid(uuidOf(uuidS))->parentItem(), group);
}

// The class has Q_OBJECT and is defined in a source file, so the output of moc has to be included
// after it, or its meta-object would be undefined at link time.
VQ_TEST_CLASS(tst_VqPageReader)
#include "tst_VqPageReader.moc"
