/*
 * Checks the geometry queries of a page: the extent of its content, the normalized page rectangle,
 * the rectangle of a single item, snapping to the grid and the files a page depends on. Most tests
 * are table driven: a _data slot lists inputs with hand-worked results, and the slot of the same
 * name builds a fresh page for each row and compares. Page setups travel in the table as
 * functions, because the page they act on does not exist until the row runs. The expected numbers
 * rest on a page of 1280 by 960 units centred on the origin and a grid step of 24.
 */
#include "scene/VqTestPages.h"
#include "scene/VqTestPictures.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"
#include "scene/VqPageContext.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsRectItem>
#include <QPixmap>
#include <QTest>

#include <functional>
#include <memory>

using VqTestPages::gridSize;
using VqTestPages::newGridPage;
using VqTestPages::strokesGroupOf;
using VqTestPictures::somePixmap;

namespace {

using PageSetup = std::function<void(VqGraphicsScene &)>;

// The caller owns the returned item until addItem() hands it to a page.
QGraphicsItem *contentItem(const QRectF &rect)
{
    auto *item = new QGraphicsRectItem(rect);
    // A pen would enlarge the bounding rectangle beyond rect, and the expected rectangles in the
    // tables would no longer match.
    item->setPen(Qt::NoPen);
    item->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    return item;
}

// Reaches 60 units past the page's right edge at x = 640 and stays well inside it vertically, so
// only one side can move.
QGraphicsItem *itemReachingX700()
{
    return contentItem(QRectF(600, -10, 100, 20));
}

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace that holds the alias.
Q_DECLARE_METATYPE(PageSetup)
Q_DECLARE_METATYPE(std::shared_ptr<QGraphicsItem>)
Q_DECLARE_METATYPE(std::optional<QPointF>)

// Content and normalized page rectangles, item rectangles, grid snapping and file dependencies.
class tst_VqSnapping final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every data row, but runs a _data slot before the
    // first init(). The _data slots therefore must not touch m_env.
    void init();
    void cleanup();

    void contentAndNormalizedRects_data();
    void contentAndNormalizedRects();
    void normalizedSceneRect_visibleAxesWiden();

    void itemRect_data();
    void itemRect();

    void snapPoint_data();
    void snapPoint();
    void snapPoints_data();
    void snapPoints();

    void fileDependencies_pixmapWithoutFile_listsNothing();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqSnapping::init()
{
    // Set before the environment is built, so that a matching warning during its construction
    // fails the test too.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
}

void tst_VqSnapping::cleanup()
{
    // Destroying the environment here keeps two from existing at once: the assignment in init()
    // builds the new one before it releases the old.
    m_env.reset();
}

void tst_VqSnapping::contentAndNormalizedRects_data()
{
    QTest::addColumn<PageSetup>("setup");
    QTest::addColumn<double>("aspectRatio");
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<QRectF>("normalized");

    const PageSetup emptyPage = [](VqGraphicsScene &) {};
    const QRectF none;
    // The result for a page that nothing widens: x from -640 to 640, y from -480 to 480.
    const QRectF pageRect(-640, -480, 1280, 960);
    QTest::newRow("empty page") << emptyPage << 0.0 << none << pageRect;
    QTest::newRow("negative ratio means none") << emptyPage << -1.0 << none << pageRect;
    QTest::newRow("same ratio as the page") << emptyPage << 1280.0 / 960 << none << pageRect;
    // The height of 960 is kept and the width becomes 960 * 2 = 1920, half of it on each side of x
    // = 0.
    QTest::newRow("wider ratio grows the width around the centre")
        << emptyPage << 2.0 << none << QRectF(-960, -480, 1920, 960);
    // The rectangle only grows: a ratio of 1 raises the height to 1280 instead of cutting the
    // width to 960.
    QTest::newRow("narrower ratio grows the height around the centre")
        << emptyPage << 1.0 << none << QRectF(-640, -640, 1280, 1280);

    // The right edge moves from 640 to 700, giving a width of 1340, while the left edge stays at
    // -640. The result is not centred again.
    QTest::newRow("item reaching x = 700 widens to the right only")
        << PageSetup([](VqGraphicsScene &page) { page.addItem(itemReachingX700()); }) << 0.0
        << QRectF(600, -10, 100, 20) << QRectF(-640, -480, 1340, 960);
    // The second item spans x -100 to -50 and y 20 to 50, so the union runs from (-100, -10) to
    // (700, 50). Only the first item leaves the page, hence the same normalized rectangle as in
    // the row above.
    QTest::newRow("two items: their union") << PageSetup([](VqGraphicsScene &page) {
        page.addItem(itemReachingX700());
        page.addItem(contentItem(QRectF(-100, 20, 50, 30)));
    }) << 0.0 << QRectF(-100, -10, 800, 60) << QRectF(-640, -480, 1340, 960);
    QTest::newRow("hidden item does not widen") << PageSetup([](VqGraphicsScene &page) {
        QGraphicsItem *item = itemReachingX700();
        page.addItem(item);
        // Hiding must drop the item from both results: the content is the null rectangle, not
        // merely one that fails to widen the page.
        item->hide();
    }) << 0.0 << none << pageRect;
    QTest::newRow("hidden selection frame does not count")
        << PageSetup([](VqGraphicsScene &page) { page.updateSelectionFrame(); }) << 0.0 << none << pageRect;
    // The tools in this and the following rows are placed at or past the page edges, so counting
    // one of them would show in the result. Axes behave differently and have a test of their own.
    QTest::newRow("ruler beyond the edge does not widen")
        << PageSetup([](VqGraphicsScene &page) { page.addRuler(QPointF(900, 0)); }) << 0.0 << none << pageRect;
    QTest::newRow("protractor, compass and set square do not widen") << PageSetup([](VqGraphicsScene &page) {
        page.addProtractor(QPointF(0, 900));
        page.addCompass(QPointF(-900, 0));
        page.addTriangle(QPointF(0, -900));
    }) << 0.0 << none << pageRect;
    QTest::newRow("mask does not widen")
        << PageSetup([](VqGraphicsScene &page) { page.addCurtain(QPointF(1000, 1000)); }) << 0.0 << none << pageRect;
    QTest::newRow("cursor circles and pointer do not widen") << PageSetup([](VqGraphicsScene &page) {
        page.drawPointer(QPointF(2000, 0), true);
        page.drawEraser(QPointF(0, 2000), true);
        page.drawMarkerCircle(QPointF(-2000, 0));
    }) << 0.0 << none << pageRect;
}

void tst_VqSnapping::contentAndNormalizedRects()
{
    QFETCH(PageSetup, setup);
    QFETCH(double, aspectRatio);
    QFETCH(QRectF, content);
    QFETCH(QRectF, normalized);
    const auto page = newGridPage(VqPageBackground::Crossed);
    // The setup runs on a page made for this row alone, so items cannot leak from one row into the
    // next.
    setup(*page);

    QCOMPARE(page->contentBoundingRect(), content);
    QCOMPARE(page->normalizedSceneRect(aspectRatio), normalized);
}

void tst_VqSnapping::normalizedSceneRect_visibleAxesWiden()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    page->addAxes(QPointF(900, 0));
    // Looked up by position, at a point beyond the page's right edge. The type check below makes
    // sure that the axes were hit and not some other item.
    const QGraphicsItem *axes = page->itemAt(QPointF(1000, 0), QTransform());
    QVERIFY(axes);
    QCOMPARE(axes->type(), VqItemType::Axes);

    QCOMPARE(page->normalizedSceneRect(), QRectF(-640, -480, 1280, 960) | axes->sceneBoundingRect());
    // Without this check the comparison above would also hold for axes lying wholly inside the
    // page, where the union is just the page rectangle.
    QVERIFY(page->normalizedSceneRect().right() > 1100);
}

void tst_VqSnapping::itemRect_data()
{
    // Shared pointers let the table own the items, since column values must be copyable and the
    // items are not.
    QTest::addColumn<std::shared_ptr<QGraphicsItem>>("item");
    QTest::addColumn<QRectF>("expected");

    // With a pen 4 wide the bounding rectangle would be (-2, -2, 104, 54); the expected value is
    // the bare geometry.
    auto outlined = std::make_shared<QGraphicsRectItem>(0, 0, 100, 50);
    outlined->setPen(QPen(Qt::black, 4));
    QTest::newRow("shape without its outline") << std::shared_ptr<QGraphicsItem>(outlined)
                                               << QRectF(0, 0, 100, 50);
    auto unoutlined = std::make_shared<QGraphicsEllipseItem>(10, 20, 30, 40);
    unoutlined->setPen(Qt::NoPen);
    QTest::newRow("shape without pen") << std::shared_ptr<QGraphicsItem>(unoutlined) << QRectF(10, 20, 30, 40);
    // A group with a single line yields a rectangle from the line's start to its end, so width and
    // height may be negative. Here (10, 10) to (0, 0) gives -10 by -10, and normalizing it would
    // lose the direction.
    QTest::newRow("line drawn backwards runs along the line")
        << std::shared_ptr<QGraphicsItem>(strokesGroupOf({QLineF(10, 10, 0, 0)})) << QRectF(10, 10, -10, -10);
    QTest::newRow("line drawn forwards")
        << std::shared_ptr<QGraphicsItem>(strokesGroupOf({QLineF(-5, 20, 35, -10)}))
        << QRectF(QPointF(-5, 20), QPointF(35, -10));

    // With more than one line there is no single direction to keep, so the ordinary bounding
    // rectangle is expected.
    auto twoLines = std::shared_ptr<QGraphicsItem>(strokesGroupOf({QLineF(0, 0, 10, 10), QLineF(0, 30, 40, 30)}));
    QTest::newRow("two lines: bounding rectangle") << twoLines << twoLines->boundingRect();
    auto pixmap = std::make_shared<VqGraphicsPixmapItem>();
    pixmap->setPixmap(somePixmap(30, 20));
    QTest::newRow("other item: bounding rectangle") << std::shared_ptr<QGraphicsItem>(pixmap)
                                                    << QRectF(0, 0, 30, 20);
}

void tst_VqSnapping::itemRect()
{
    QFETCH(std::shared_ptr<QGraphicsItem>, item);
    QFETCH(QRectF, expected);

    QCOMPARE(VqGraphicsScene::itemRect(item.get()), expected);
}

// In these rows the strength is 1 - (|dx| + |dy|) / step, with a step of 24, or 12 with
// intermediate lines. The offset leads from the point to its target.
void tst_VqSnapping::snapPoint_data()
{
    QTest::addColumn<VqPageBackground>("background");
    QTest::addColumn<bool>("intermediateLines");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<std::optional<QPointF>>("candidate");
    QTest::addColumn<QPointF>("expectedOffset");
    QTest::addColumn<double>("expectedStrength");
    QTest::addColumn<QPointF>("expectedGridPoint");

    const auto crossed = VqPageBackground::Crossed;
    const auto ruled = VqPageBackground::Ruled;
    const std::optional<QPointF> none;
    // 35 is nearer to 24 than to 48 (dx = -11) and 13 is nearer to 24 than to 0 (dy = 11), so the
    // distance is 22.
    QTest::newRow("crossed") << crossed << false << QPointF(35, 13) << none << QPointF(-11, 11) << 1 - 22.0 / 24
                             << QPointF(24, 24);
    QTest::newRow("plain snaps like crossed") << VqPageBackground::Plain << false << QPointF(35, 13) << none
                                              << QPointF(-11, 11) << 1 - 22.0 / 24 << QPointF(24, 24);
    // Ruled pages have no vertical lines: x passes through unchanged and does not count towards
    // the distance.
    QTest::newRow("ruled: rules only") << ruled << false << QPointF(35, 13) << none << QPointF(0, 11)
                                       << 1 - 11.0 / 24 << QPointF(35, 24);
    // At a step of 12 the nearest lines are x = 36 and y = 12, and the distance of 2 is divided by
    // 12, not 24.
    QTest::newRow("crossed, intermediate lines") << crossed << true << QPointF(35, 13) << none << QPointF(1, -1)
                                                 << 1 - 2.0 / 12 << QPointF(36, 12);
    QTest::newRow("ruled, intermediate lines") << ruled << true << QPointF(35, 13) << none << QPointF(0, -1)
                                               << 1 - 1.0 / 12 << QPointF(35, 12);
    QTest::newRow("on a grid point") << crossed << false << QPointF(48, -24) << none << QPointF(0, 0) << 1.0
                                     << QPointF(48, -24);
    // A tie goes to the larger coordinate, 12 to 24 and 36 to 48. The distance of 24 uses up the
    // whole step, leaving a strength of exactly 0.
    QTest::newRow("exactly half a step past a line") << crossed << false << QPointF(12, 36) << none
                                                     << QPointF(12, 12) << 0.0 << QPointF(24, 48);
    QTest::newRow("just under half a step") << crossed << false << QPointF(11.5, 0) << none << QPointF(-11.5, 0)
                                            << 1 - 11.5 / 24 << QPointF(0, 0);
    // Rounding is to the nearest line on the negative side too: -13 goes to -24 and -35 also to
    // -24, so the offsets differ in sign.
    QTest::newRow("negative coordinates") << crossed << false << QPointF(-13, -35) << none << QPointF(-11, 11)
                                          << 1 - 22.0 / 24 << QPointF(-24, -24);
    // The candidate is 1 unit away against 22 for the grid. It decides offset and strength, yet
    // the reported grid point remains the grid's own.
    QTest::newRow("stronger candidate wins") << crossed << false << QPointF(35, 13)
                                             << std::optional<QPointF>(QPointF(34, 13)) << QPointF(-1, 0)
                                             << 1 - 1.0 / 24 << QPointF(24, 24);
    QTest::newRow("weaker candidate loses") << crossed << false << QPointF(35, 13)
                                            << std::optional<QPointF>(QPointF(100, 100)) << QPointF(-11, 11)
                                            << 1 - 22.0 / 24 << QPointF(24, 24);
    // (46, 2) is 11 + 11 = 22 units away, exactly as far as the grid point, so a candidate has to
    // be strictly stronger to win.
    QTest::newRow("candidate of equal strength loses") << crossed << false << QPointF(35, 13)
                                                       << std::optional<QPointF>(QPointF(46, 2))
                                                       << QPointF(-11, 11) << 1 - 22.0 / 24 << QPointF(24, 24);
    // 18 lies midway between the lines at 12 and 24 and goes up to 24: 1 - 6 / 12 = 0.5. The
    // candidate is 42 units away.
    QTest::newRow("ruled, intermediate lines, far candidate") << ruled << true << QPointF(35, 18)
                                                               << std::optional<QPointF>(QPointF(35, 60))
                                                               << QPointF(0, 6) << 0.5 << QPointF(35, 24);
}

void tst_VqSnapping::snapPoint()
{
    QFETCH(VqPageBackground, background);
    QFETCH(bool, intermediateLines);
    QFETCH(QPointF, point);
    QFETCH(std::optional<QPointF>, candidate);
    QFETCH(QPointF, expectedOffset);
    QFETCH(double, expectedStrength);
    QFETCH(QPointF, expectedGridPoint);
    const auto page = newGridPage(background, false, 1.0, intermediateLines);

    // No row expects a negative strength, so a value that snapPoint() failed to write is noticed.
    double strength = -1;
    QPointF gridPoint;
    QCOMPARE(page->snapPoint(point, &strength, candidate, &gridPoint), expectedOffset);
    QCOMPARE(strength, expectedStrength);
    QCOMPARE(gridPoint, expectedGridPoint);
    // The output pointers are optional, and leaving them out must not change the offset.
    QCOMPARE(page->snapPoint(point, nullptr, candidate), expectedOffset);
}

void tst_VqSnapping::snapPoints_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("expectedOffset");
    QTest::addColumn<int>("expectedIndex");

    // Index -1 says that no point was chosen, which a zero offset alone cannot, as a point already
    // on the grid gives one too.
    QTest::newRow("empty list") << QList<QPointF>() << QPointF(0, 0) << -1;
    QTest::newRow("one point") << QList<QPointF>{QPointF(35, 13)} << QPointF(-11, 11) << 0;
    // The distances are 22, 3 and 10, so the second point wins and its offset to (48, 48) is
    // returned.
    QTest::newRow("strongest wins") << QList<QPointF>{QPointF(35, 13), QPointF(50, 47), QPointF(0, 10)}
                                    << QPointF(-2, 1) << 1;
    // All three points are 5 units from the origin, so list order decides.
    QTest::newRow("tie: the first wins") << QList<QPointF>{QPointF(5, 0), QPointF(0, 5), QPointF(-5, 0)}
                                         << QPointF(-5, 0) << 0;
    // Both points have strength 0. The first is still chosen, so a strength of 0 must not be
    // treated as finding nothing.
    QTest::newRow("points far from the grid") << QList<QPointF>{QPointF(12, 12), QPointF(36, 36)}
                                              << QPointF(12, 12) << 0;
}

void tst_VqSnapping::snapPoints()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, expectedOffset);
    QFETCH(int, expectedIndex);
    const auto page = newGridPage(VqPageBackground::Crossed);

    // Neither -1 nor a valid index, so that an index left unwritten fails the comparison in the
    // empty row as well.
    int index = -2;
    QCOMPARE(page->snapPoints(points, &index), expectedOffset);
    QCOMPARE(index, expectedIndex);
}

void tst_VqSnapping::fileDependencies_pixmapWithoutFile_listsNothing()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto withDocument = document.newPage();
    auto *unsaved = new VqGraphicsPixmapItem;
    withDocument->addItem(unsaved);
    // A file stored under the document's path with a fresh id that no item on the page uses. It
    // must not turn up among the page's dependencies.
    const QString othersFile = VqItemFiles::imageFilePath(document.path(), QUuid::createUuid(), QStringLiteral("png"));
    QVERIFY2(VqTestFiles::writeFile(othersFile), qPrintable(othersFile));
    const auto withoutDocument = newGridPage(VqPageBackground::Crossed);
    VqGraphicsPixmapItem *undocumented = withoutDocument->addPixmap(somePixmap(4, 4), nullptr);

    QVERIFY(withDocument->fileDependencies().isEmpty());
    // Asks about the item directly: it has a picture, but its page was made without the document.
    QVERIFY(withoutDocument->relativeDependencies(undocumented).isEmpty());
}

// The class is defined in a .cpp file, so moc's output must be included after it, under this
// file's base name.
VQ_TEST_CLASS(tst_VqSnapping)
#include "tst_VqSnapping.moc"
