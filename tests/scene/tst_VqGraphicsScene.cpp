/*
 * Exercises a page scene made by VqGraphicsScene::create, from its defaults and sizes to deep
 * copying, clearing and building polygon items. QtTest calls init() before a test function or data
 * row and cleanup() after it, so tests share no page, document or undo stack through the fixture.
 * A typical test creates a page on m_document, fills it, notes the undo count, runs one operation
 * and then compares the page, the document's metadata and the count. The second argument of
 * create() decides whether operations such as clearContent() reach the environment's undo stack.
 */
#include "support/VqTestWarnings.h"
#include "support/VqTestRunner.h"

#include "scene/VqPdfPageStandIn.h"
#include "scene/VqTestPages.h"
#include "scene/VqTestPictures.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "document/VqDocumentProxy.h"

#include "scene/VqPageContext.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsRectItem>
#include <QPixmap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using VqTestPages::itemsOfType;
using VqTestPages::updatedAtKey;
using VqTestPictures::somePixmap;

namespace {

// Metadata key for the document's page size. Tests write it to stand for a stored size and read it
// to see whether the page wrote one.
const QString sizeKey = QStringLiteral("Size");

// Ink of several strokes in one group: strokeOfPolygon[i] names the stroke of
// polygon i; polygons of equal names share one stroke record.
VqGraphicsStrokesGroup *addStrokesGroup(const std::shared_ptr<VqGraphicsScene> &page,
                                        const QStringList &strokeOfPolygon)
{
    // Nothing owns the group until addItem() hands it to the page, while the polygons belong to
    // the group from addToGroup() on. The returned pointer is therefore for looking only and must
    // not be deleted by the caller.
    auto *group = new VqGraphicsStrokesGroup;
    QHash<QString, VqGraphicsStroke *> strokes;
    for (int i = 0; i < strokeOfPolygon.size(); ++i) {
        // The reference points into the hash, where operator[] has just inserted a null pointer
        // for a new name, so assigning through it also stores the stroke. Names A, A, B give three
        // polygons but two strokes: the second A finds the first one's record.
        VqGraphicsStroke *&stroke = strokes[strokeOfPolygon.at(i)];
        if (!stroke)
            stroke = new VqGraphicsStroke(page);
        // Lines run from x 0 to 50 and lie 10 apart, so polygon 2 sits at y = 20 and no two share
        // a position.
        auto *polygon = new VqGraphicsPolygonItem(QLineF(0, 10 * i, 50, 10 * i), 4.0);
        polygon->setStroke(stroke);
        group->addToGroup(polygon);
        polygon->setStrokesGroup(group);
    }
    page->addItem(group);
    return group;
}

// Returns a set so that two pages can be compared without depending on the stacking order of their
// items. Equal uuids collapse into one entry, so the result does not show duplicates.
QSet<QUuid> uuidsOf(const QList<VqGraphicsPixmapItem *> &items)
{
    QSet<QUuid> uuids;
    for (const VqGraphicsPixmapItem *item : items)
        uuids.insert(item->uuid());
    return uuids;
}

} // namespace

// Q_OBJECT in a source file needs the matching .moc include at the end of that file, or the class
// does not link. Slots ending in _data feed their rows to the slot of the same name and run before
// init(), so they cannot use the members below.
class tst_VqGraphicsScene final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newPage_startsEmptyWithSharedDefaults();
    void newPage_forwardsBoardZoom();
    void deepCopy_isRefused();
    void setDocument_data();
    void setDocument();
    void nominalSize_data();
    void nominalSize();
    void setNominalSize_writesOnlyChangedSizeToDocument();
    void sceneSizeF_doesNotStoreDocumentSize();
    void sceneSize_followsPdfBackground();
    void setRenderingQuality_reachesGroupMembers();

    void sceneDeepCopy_givesIndependentPage();
    void clearContent_data();
    void clearContent();
    void clearContent_groupOfTwoImages_dissolvesGroup();
    void clearContent_withoutMatchingContent_stillRecordsStep();
    void clearContent_withoutUndo_pushesNothing();

    void polygonToPolygonItem_takesToolColours_data();
    void polygonToPolygonItem_takesToolColours();

private:
    // These three are rebuilt for each test or row. The document is created on the path of
    // m_documentDir, so the folder has to outlive it.
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_documentDir;
    std::shared_ptr<VqDocumentProxy> m_document;
};

void tst_VqGraphicsScene::init()
{
    // Comes first so that warnings raised while the environment and document are built also fail
    // the test. QtTest forgets the setting after a test function, hence the call here and not once
    // at start-up.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqPageTestEnvironment>();
    // Fixes the tool explicitly, because the polygon test switches to the marker and other tests
    // must not depend on what ran before.
    VqPageContext::current().setStylusTool(int(VqStylusTool::Pen));
    m_documentDir = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes QtTest skip the test function. m_document then stays null,
    // which reset() in cleanup() accepts.
    QVERIFY(m_documentDir->isValid());
    m_document = VqPageTestEnvironment::makeDocument(m_documentDir->path());
}

void tst_VqGraphicsScene::cleanup()
{
    // The document goes first and the folder last, since destroying the QTemporaryDir deletes the
    // directory the document was created on.
    m_document.reset();
    m_env.reset();
    m_documentDir.reset();
}

void tst_VqGraphicsScene::newPage_startsEmptyWithSharedDefaults()
{
    // The grid size is a static setting shared by the whole process. The guard puts it back even
    // when a failing QCOMPARE returns early, so later tests do not see 30.
    const int savedGridSize = VqSettings::currentGridSize;
    const auto restoreGrid = qScopeGuard([savedGridSize] { VqSettings::currentGridSize = savedGridSize; });
    // Both the grid size and the scroll must be set before create(), because the test expects the
    // new page to pick them up: 30 as its grid, 12 and 34 in its view state.
    VqSettings::currentGridSize = 30;
    m_env->context().setStoredScroll(12, 34);

    const auto page = VqGraphicsScene::create(m_document, true);
    QCOMPARE(page->objectName(), QStringLiteral("BoardScene"));
    QCOMPARE(page->itemIndexMethod(), QGraphicsScene::BspTreeIndex);
    QVERIFY(page->isEmpty());
    QVERIFY(!page->isModified());
    QCOMPARE(page->document(), m_document);
    QCOMPARE(page->documentFolder(), m_documentDir->path());
    QCOMPARE(page->backgroundGridSize(), 30);
    QVERIFY(!page->isDarkBackground());
    QCOMPARE(page->pageBackground(), VqPageBackground::Plain);
    // Creating a page is not an undoable step, even with undo switched on.
    QCOMPARE(m_env->undoStack().count(), 0);

    const VqGraphicsScene::ViewState state = page->viewState();
    QCOMPARE(state.zoomFactor, 1.0);
    QCOMPARE(state.horizontalScroll, 12);
    QCOMPARE(state.verticalScroll, 34);
    QCOMPARE(state.scenePoint, QPointF());

    QVERIFY(!page->uuid().isNull());
    // A page may be created without a document, and it still gets a uuid of its own.
    QVERIFY(VqGraphicsScene::create(nullptr, true)->uuid() != page->uuid());
}

void tst_VqGraphicsScene::newPage_forwardsBoardZoom()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    // The spy has to be connected before the zoom changes, as it records only signals emitted
    // after its construction. Exactly one signal is expected for one change.
    QSignalSpy zoomSpy(page.get(), &VqGraphicsScene::zoomChanged);
    m_env->context().setCurrentZoom(2.5);
    QCOMPARE(zoomSpy.count(), 1);
    QCOMPARE(zoomSpy.first().first().toDouble(), 2.5);
}

void tst_VqGraphicsScene::deepCopy_isRefused()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    // Must precede the call. It lets this one warning pass the failOnWarning() set in init() and
    // also demands it: the test fails if the text never appears.
    QTest::ignoreMessage(QtWarningMsg, "VqGraphicsScene::deepCopy must not be called");
    QCOMPARE(page->deepCopy(), nullptr);
}

void tst_VqGraphicsScene::setDocument_data()
{
    QTest::addColumn<bool>("pageHasDocument");
    QTest::addColumn<bool>("sameDocument");
    QTest::addColumn<bool>("modified");
    // Only swapping one document for a different one marks the page as modified. Setting the same
    // document again, or giving one to a page that had none, leaves it unmodified.
    QTest::newRow("another document") << true << false << true;
    QTest::newRow("the same document") << true << true << false;
    QTest::newRow("first document") << false << false << false;
}

void tst_VqGraphicsScene::setDocument()
{
    QFETCH(bool, pageHasDocument);
    QFETCH(bool, sameDocument);
    QFETCH(bool, modified);
    const auto page = VqGraphicsScene::create(pageHasDocument ? m_document : nullptr, true);
    // Apart from the row that reuses m_document, any distinct document object will do, since only
    // identity is compared.
    const auto newDocument = sameDocument ? m_document : VqPageTestEnvironment::makeDocument(QStringLiteral("/b"));

    page->setDocument(newDocument);
    QCOMPARE(page->document(), newDocument);
    QCOMPARE(page->isModified(), modified);
}

void tst_VqGraphicsScene::nominalSize_data()
{
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QSize>("documentSize");
    QTest::addColumn<QSize>("expected");
    // Read from the settings instead of written as a number, so the row still holds when the
    // default page size changes.
    const QSize boardDefault = VqSettings::instance()->boardDefaultPageSize->get().toSize();
    // A default QSize is -1 by -1 and invalid. It stands for "no stored size" in the documentSize
    // column, and a page without a document reports the same value as its nominal size.
    QTest::newRow("without document") << false << QSize() << QSize(-1, -1);
    QTest::newRow("document without size") << true << QSize() << boardDefault;
    QTest::newRow("document with size") << true << QSize(640, 480) << QSize(640, 480);
}

void tst_VqGraphicsScene::nominalSize()
{
    QFETCH(bool, withDocument);
    QFETCH(QSize, documentSize);
    QFETCH(QSize, expected);
    // Skipping the write keeps the key out of the metadata, which is the case the board default
    // row needs.
    if (documentSize.isValid())
        m_document->setMetaData(sizeKey, documentSize);
    const auto page = VqGraphicsScene::create(withDocument ? m_document : nullptr, true);
    QCOMPARE(page->nominalSize(), expected);
    // No background is set here, so the scene size falls back to the nominal size.
    QCOMPARE(page->sceneSize(), expected);
}

void tst_VqGraphicsScene::setNominalSize_writesOnlyChangedSizeToDocument()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    // The document has no stored size, so nominalSize() yields the board default. Setting that
    // same value back must not turn the default into a stored size, hence the check that the key
    // is still absent.
    page->setNominalSize(page->nominalSize());
    QVERIFY(!m_document->allMetaData().contains(sizeKey));

    page->setNominalSize(1000, 700);
    QCOMPARE(page->nominalSize(), QSize(1000, 700));
    QCOMPARE(m_document->metaData(sizeKey).toSize(), QSize(1000, 700));
}

void tst_VqGraphicsScene::sceneSizeF_doesNotStoreDocumentSize()
{
    m_document->setMetaData(sizeKey, QSize(640, 480));
    const auto page = VqGraphicsScene::create(m_document, true);
    QCOMPARE(page->sceneSizeF(), QSizeF(640, 480));

    // Changes the document behind the page's back after sceneSizeF() has been read. If that read
    // had kept 640 x 480 in the page, nominalSize() would still return it instead of 800 x 600.
    m_document->setMetaData(sizeKey, QSize(800, 600));
    QCOMPARE(page->nominalSize(), QSize(800, 600));
    QCOMPARE(VqGraphicsScene::create(nullptr, true)->sceneSizeF(), QSizeF(-1, -1));
}

void tst_VqGraphicsScene::sceneSize_followsPdfBackground()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    page->setNominalSize(1000, 700);
    // The fractional rectangle tells the two size methods apart: sceneSize() rounds 300.4 x 200.6
    // to 300 x 201, while sceneSizeF() keeps the fractions. The nominal size stays 1000 x 700, so
    // a PDF background overrides the scene size without replacing the page's own.
    page->setAsBackgroundObject(new VqPdfPageStandIn(QRectF(0, 0, 300.4, 200.6)), false, false);

    QCOMPARE(page->sceneSize(), QSize(300, 201));
    QCOMPARE(page->sceneSizeF(), QSizeF(300.4, 200.6));
    QCOMPARE(page->nominalSize(), QSize(1000, 700));
}

void tst_VqGraphicsScene::setRenderingQuality_reachesGroupMembers()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    VqGraphicsPixmapItem *member = page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *other = page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *alone = page->addPixmap(somePixmap(), nullptr);
    // Grouping turns two images into children of the group, so the quality has to be passed down
    // to them. The third image stays at the top level and covers the direct case.
    page->createGroup({member, other});

    page->setRenderingQuality(VqItem::RenderingQuality::Exact, VqItem::CacheBehavior::CacheDisabled);
    for (const VqGraphicsPixmapItem *image : {member, other, alone})
        QCOMPARE(image->renderingQuality(), VqItem::RenderingQuality::Exact);
}

void tst_VqGraphicsScene::sceneDeepCopy_givesIndependentPage()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    page->setBackground(true, VqPageBackground::Crossed);
    page->setBackgroundGridSize(40);
    page->setNominalSize(1000, 700);
    VqGraphicsGroupContainerItem *group = page->createGroup(
        {page->addPixmap(somePixmap(), nullptr), page->addPixmap(somePixmap(), nullptr, QPointF(30, 0))});
    // Two polygons share stroke A and one has B, so the copy can be checked for keeping the
    // sharing and not just the number of polygons.
    VqGraphicsStrokesGroup *strokes = addStrokesGroup(page, {QStringLiteral("A"), QStringLiteral("A"),
                                                             QStringLiteral("B")});
    VqGraphicsPixmapItem *hidden = page->addPixmap(somePixmap(), nullptr);
    // Hidden items are left out of the copy, so this uuid is taken out of the expected set further
    // down.
    hidden->hide();
    page->addPixmap(somePixmap(), nullptr, QPointF(-50, 0));
    QGraphicsItem *background = page->setAsBackgroundObject(page->addPixmap(somePixmap(), nullptr), false, false);
    // Counted after the setup, because building the page may add steps of its own. Copying must
    // add none.
    const int commands = m_env->undoStack().count();

    const std::shared_ptr<VqGraphicsScene> copy = page->sceneDeepCopy();
    QVERIFY(copy && copy != page);
    QCOMPARE(m_env->undoStack().count(), commands);
    // items() also lists children, so disjoint sets prove that group members and polygons were
    // copied too and not shared between the pages.
    const QList<QGraphicsItem *> sourceItems = page->items();
    const QList<QGraphicsItem *> copyItems = copy->items();
    QVERIFY(!QSet<QGraphicsItem *>(sourceItems.cbegin(), sourceItems.cend())
                 .intersects(QSet<QGraphicsItem *>(copyItems.cbegin(), copyItems.cend())));

    QCOMPARE(copy->document(), m_document);
    QVERIFY(copy->isDarkBackground());
    QCOMPARE(copy->pageBackground(), VqPageBackground::Crossed);
    QCOMPARE(copy->backgroundGridSize(), 40);
    QCOMPARE(copy->nominalSize(), QSize(1000, 700));

    QSet<QUuid> expectedImages = uuidsOf(itemsOfType<VqGraphicsPixmapItem>(*page, VqItemType::Pixmap));
    expectedImages.remove(hidden->uuid());
    QCOMPARE(uuidsOf(itemsOfType<VqGraphicsPixmapItem>(*copy, VqItemType::Pixmap)), expectedImages);

    const auto groupCopies = itemsOfType<VqGraphicsGroupContainerItem>(*copy, VqItemType::GroupContainer);
    QCOMPARE(groupCopies.size(), 1);
    QCOMPARE(groupCopies.first()->uuid(), group->uuid());
    QCOMPARE(groupCopies.first()->childItems().size(), 2);
    QCOMPARE(groupCopies.first()->sceneBoundingRect(), group->sceneBoundingRect());

    const auto strokesCopies = itemsOfType<VqGraphicsStrokesGroup>(*copy, VqItemType::StrokesGroup);
    QCOMPARE(strokesCopies.size(), 1);
    // Copied polygons must get new uuids, in contrast to images, the group and the background,
    // which keep those of their sources.
    QSet<QUuid> sourcePolygonUuids;
    for (const auto *polygon : itemsOfType<VqGraphicsPolygonItem>(*page, VqItemType::Polygon))
        sourcePolygonUuids.insert(polygon->uuid());
    QSet<VqGraphicsStroke *> copiedStrokes;
    const auto polygonCopies = itemsOfType<VqGraphicsPolygonItem>(*copy, VqItemType::Polygon);
    QCOMPARE(polygonCopies.size(), strokes->childItems().size());
    for (const auto *polygon : polygonCopies) {
        QVERIFY(!sourcePolygonUuids.contains(polygon->uuid()));
        copiedStrokes.insert(polygon->stroke());
    }
    // Three polygon copies refer to two distinct stroke records, as in the source: A and A still
    // share one, and B has its own. A record per polygon would give 3.
    QCOMPARE(copiedStrokes.size(), 2);

    QVERIFY(copy->backgroundObject());
    QCOMPARE(VqGraphicsScene::itemUuid(copy->backgroundObject()), VqGraphicsScene::itemUuid(background));
    QCOMPARE(copy->backgroundObject()->zValue(), -1000001.0);
}

void tst_VqGraphicsScene::clearContent_data()
{
    QTest::addColumn<VqGraphicsScene::ClearMode>("mode");
    QTest::addColumn<bool>("imageStays");
    QTest::addColumn<bool>("strokesStay");
    QTest::addColumn<bool>("backgroundStays");
    // The columns say what survives each mode. The background is touched by its own mode only;
    // even clearing items and strokes together leaves it in place.
    QTest::newRow("items and strokes") << VqGraphicsScene::ClearMode::ItemsAndStrokes << false << false << true;
    QTest::newRow("strokes") << VqGraphicsScene::ClearMode::Strokes << true << false << true;
    QTest::newRow("items") << VqGraphicsScene::ClearMode::Items << false << true << true;
    QTest::newRow("background") << VqGraphicsScene::ClearMode::Background << true << true << false;
}

void tst_VqGraphicsScene::clearContent()
{
    QFETCH(VqGraphicsScene::ClearMode, mode);
    QFETCH(bool, imageStays);
    QFETCH(bool, strokesStay);
    QFETCH(bool, backgroundStays);
    const auto page = VqGraphicsScene::create(m_document, true);
    QGraphicsItem *image = page->addPixmap(somePixmap(), nullptr);
    QGraphicsItem *strokes = addStrokesGroup(page, {QStringLiteral("A")});
    QGraphicsItem *background = page->setAsBackgroundObject(page->addPixmap(somePixmap(), nullptr), false, false);
    const int commands = m_env->undoStack().count();
    // Resets the time stamp so that the check after clearing looks at a value written by
    // clearContent() and not at one left by the setup.
    m_document->setMetaData(updatedAtKey, QString());

    page->clearContent(mode);
    // Cleared items leave the scene but must stay alive, because the undo step below puts these
    // same objects back.
    QCOMPARE(image->scene() == page.get(), imageStays);
    QCOMPARE(strokes->scene() == page.get(), strokesStay);
    QCOMPARE(background->scene() == page.get(), backgroundStays);
    QCOMPARE(page->backgroundObject() == background, backgroundStays);
    // Whatever the mode removes, one clear is one step, so a single undo() restores the whole
    // page, including its background link.
    QCOMPARE(m_env->undoStack().count(), commands + 1);
    QVERIFY(!m_document->metaData(updatedAtKey).toString().isEmpty());

    m_env->undoStack().undo();
    for (const QGraphicsItem *item : {image, strokes, background})
        QCOMPARE(item->scene(), page.get());
    QCOMPARE(page->backgroundObject(), background);
}

void tst_VqGraphicsScene::clearContent_groupOfTwoImages_dissolvesGroup()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    // Clearing has to deal with the images inside the group and with the group itself. No empty
    // container may remain, and it all still counts as one undo step.
    page->createGroup({page->addPixmap(somePixmap(), nullptr), page->addPixmap(somePixmap(), nullptr)});
    const int commands = m_env->undoStack().count();

    page->clearContent(VqGraphicsScene::ClearMode::ItemsAndStrokes);
    QVERIFY(itemsOfType<QGraphicsItem>(*page, VqItemType::GroupContainer).isEmpty());
    QVERIFY(itemsOfType<QGraphicsItem>(*page, VqItemType::Pixmap).isEmpty());
    QVERIFY(page->isEmpty());
    QCOMPARE(m_env->undoStack().count(), commands + 1);
}

void tst_VqGraphicsScene::clearContent_withoutMatchingContent_stillRecordsStep()
{
    const auto page = VqGraphicsScene::create(m_document, true);
    QGraphicsItem *image = page->addPixmap(somePixmap(), nullptr);
    const QList<QGraphicsItem *> before = page->items();
    const int commands = m_env->undoStack().count();

    // The page has no background, so nothing matches the mode. A step is pushed all the same, and
    // both the clear and its undo must leave the item list as it was, order included.
    page->clearContent(VqGraphicsScene::ClearMode::Background);
    QCOMPARE(m_env->undoStack().count(), commands + 1);
    QCOMPARE(page->items(), before);
    m_env->undoStack().undo();
    QCOMPARE(page->items(), before);
    QCOMPARE(image->scene(), page.get());
}

void tst_VqGraphicsScene::clearContent_withoutUndo_pushesNothing()
{
    // With false as second argument the clear still removes the image, but the undo stack stays
    // empty.
    const auto page = VqGraphicsScene::create(m_document, false);
    QGraphicsItem *image = page->addPixmap(somePixmap(), nullptr);

    page->clearContent(VqGraphicsScene::ClearMode::Items);
    QVERIFY(!image->scene());
    QCOMPARE(m_env->undoStack().count(), 0);
}

void tst_VqGraphicsScene::polygonToPolygonItem_takesToolColours_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("darkPage");
    // Crosses both tools with both page shades, giving four rows with names such as "marker, dark
    // page".
    for (const bool dark : {false, true}) {
        const char *page = dark ? "dark page" : "light page";
        QTest::addRow("pen, %s", page) << int(VqStylusTool::Pen) << dark;
        QTest::addRow("marker, %s", page) << int(VqStylusTool::Marker) << dark;
    }
}

void tst_VqGraphicsScene::polygonToPolygonItem_takesToolColours()
{
    QFETCH(int, tool);
    QFETCH(bool, darkPage);
    // The tool must be chosen before the polygon is built, since the item takes its colours from
    // the current tool.
    VqPageContext::current().setStylusTool(tool);
    const VqTestPageContext &board = m_env->context();
    const bool marker = tool == int(VqStylusTool::Marker);
    const QColor onDark = marker ? board.markerColorOnDarkBackground() : board.penColorOnDarkBackground();
    const QColor onLight = marker ? board.markerColorOnLightBackground() : board.penColorOnLightBackground();
    // With equal colours the later comparison would pass whichever one the item picked, so the
    // test first makes sure they differ.
    QVERIFY(onDark != onLight);
    const auto page = VqGraphicsScene::create(m_document, true);
    page->setBackground(darkPage, VqPageBackground::Plain);

    // The item comes back without a scene, as the last check confirms, so the test has to own it.
    const std::unique_ptr<VqGraphicsPolygonItem> polygon(
        page->polygonToPolygonItem(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)})));
    // The active colour follows the page's shade, while the item keeps both variants whatever the
    // page looks like.
    QCOMPARE(polygon->color(), darkPage ? onDark : onLight);
    QCOMPARE(polygon->colorOnDarkBackground(), onDark);
    QCOMPARE(polygon->colorOnLightBackground(), onLight);
    QCOMPARE(polygon->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Drawing));
    QCOMPARE(polygon->polygon().size(), 3);
    QVERIFY(!polygon->scene());
}

VQ_TEST_CLASS(tst_VqGraphicsScene)
#include "tst_VqGraphicsScene.moc"
