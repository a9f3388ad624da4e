#include "scene/VqTestPages.h"
#include "scene/VqTestPictures.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestComparisons.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqSceneTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QPixmap>
#include <QTest>

#include <functional>
#include <memory>

using VqTestComparisons::asSet;
using VqTestPages::gridSize;
using VqTestPages::newGridPage;
using VqTestPictures::somePixmap;

namespace {

using PageSetup = std::function<void(VqGraphicsScene &)>;

QByteArray encoded(const QPixmap &pixmap, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, format);
    return bytes;
}

QGraphicsItem *contentItem(const QRectF &rect)
{
    auto *item = new QGraphicsRectItem(rect);
    item->setPen(Qt::NoPen);
    item->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    return item;
}

QGraphicsItem *itemReachingX700()
{
    return contentItem(QRectF(600, -10, 100, 20));
}

// A strokes group holding one polygon per line.
VqGraphicsStrokesGroup *strokesGroupOf(const QList<QLineF> &lines)
{
    auto *group = new VqGraphicsStrokesGroup;
    for (const QLineF &line : lines) {
        auto *polygon = new VqGraphicsPolygonItem(line, 4.0);
        group->addToGroup(polygon);
        polygon->setStrokesGroup(group);
    }
    return group;
}

} // namespace

Q_DECLARE_METATYPE(PageSetup)
Q_DECLARE_METATYPE(std::shared_ptr<QGraphicsItem>)
Q_DECLARE_METATYPE(std::optional<QPointF>)

// Content and normalized page rectangles, item rectangles, grid snapping and file dependencies.
class tst_VqSnapping final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void contentAndNormalizedRects_data();
    void contentAndNormalizedRects();
    void normalizedSceneRect_visibleAxesWiden();

    void itemRect_data();
    void itemRect();

    void isSnapping_followsMainWindowAction();
    void snapPoint_data();
    void snapPoint();
    void snapPoints_data();
    void snapPoints();
    void snapRect_onGrid_showsNoIndicator();
    void snapRect_offGrid_showsIndicatorAtSnappedCorner();
    void snapRect_pageNotShown_showsNoIndicator();

    void fileDependencies_listsFilesOfItems();
    void fileDependencies_pixmapWithoutFile_listsNothing();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<VqMainWindow> m_mainWindow;
};

void tst_VqSnapping::initTestCase()
{
    // Widget items run their pages in the web engine.
    VqTestWebEngine::start();
}

void tst_VqSnapping::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqSnapping::cleanup()
{
    VqApplication::mainWindow = nullptr;
    m_mainWindow.reset();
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
    const QRectF pageRect(-640, -480, 1280, 960);
    QTest::newRow("empty page") << emptyPage << 0.0 << none << pageRect;
    QTest::newRow("negative ratio means none") << emptyPage << -1.0 << none << pageRect;
    QTest::newRow("same ratio as the page") << emptyPage << 1280.0 / 960 << none << pageRect;
    QTest::newRow("wider ratio grows the width around the centre")
        << emptyPage << 2.0 << none << QRectF(-960, -480, 1920, 960);
    QTest::newRow("narrower ratio grows the height around the centre")
        << emptyPage << 1.0 << none << QRectF(-640, -640, 1280, 1280);

    QTest::newRow("item reaching x = 700 widens to the right only")
        << PageSetup([](VqGraphicsScene &page) { page.addItem(itemReachingX700()); }) << 0.0
        << QRectF(600, -10, 100, 20) << QRectF(-640, -480, 1340, 960);
    QTest::newRow("two items: their union") << PageSetup([](VqGraphicsScene &page) {
        page.addItem(itemReachingX700());
        page.addItem(contentItem(QRectF(-100, 20, 50, 30)));
    }) << 0.0 << QRectF(-100, -10, 800, 60) << QRectF(-640, -480, 1340, 960);
    QTest::newRow("hidden item does not widen") << PageSetup([](VqGraphicsScene &page) {
        QGraphicsItem *item = itemReachingX700();
        page.addItem(item);
        item->hide();
    }) << 0.0 << none << pageRect;
    QTest::newRow("hidden selection frame does not count")
        << PageSetup([](VqGraphicsScene &page) { page.updateSelectionFrame(); }) << 0.0 << none << pageRect;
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
    setup(*page);

    QCOMPARE(page->contentBoundingRect(), content);
    QCOMPARE(page->normalizedSceneRect(aspectRatio), normalized);
}

void tst_VqSnapping::normalizedSceneRect_visibleAxesWiden()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    page->addAxes(QPointF(900, 0));
    const QGraphicsItem *axes = page->itemAt(QPointF(1000, 0), QTransform());
    QVERIFY(axes);
    QCOMPARE(axes->type(), VqItemType::Axes);

    QCOMPARE(page->normalizedSceneRect(), QRectF(-640, -480, 1280, 960) | axes->sceneBoundingRect());
    QVERIFY(page->normalizedSceneRect().right() > 1100);
}

void tst_VqSnapping::itemRect_data()
{
    QTest::addColumn<std::shared_ptr<QGraphicsItem>>("item");
    QTest::addColumn<QRectF>("expected");

    auto outlined = std::make_shared<QGraphicsRectItem>(0, 0, 100, 50);
    outlined->setPen(QPen(Qt::black, 4));
    QTest::newRow("shape without its outline") << std::shared_ptr<QGraphicsItem>(outlined)
                                               << QRectF(0, 0, 100, 50);
    auto unoutlined = std::make_shared<QGraphicsEllipseItem>(10, 20, 30, 40);
    unoutlined->setPen(Qt::NoPen);
    QTest::newRow("shape without pen") << std::shared_ptr<QGraphicsItem>(unoutlined) << QRectF(10, 20, 30, 40);
    QTest::newRow("line drawn backwards runs along the line")
        << std::shared_ptr<QGraphicsItem>(strokesGroupOf({QLineF(10, 10, 0, 0)})) << QRectF(10, 10, -10, -10);
    QTest::newRow("line drawn forwards")
        << std::shared_ptr<QGraphicsItem>(strokesGroupOf({QLineF(-5, 20, 35, -10)}))
        << QRectF(QPointF(-5, 20), QPointF(35, -10));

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

void tst_VqSnapping::isSnapping_followsMainWindowAction()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    QVERIFY(!page->isSnapping());

    m_mainWindow = std::make_unique<VqMainWindow>();
    VqApplication::mainWindow = m_mainWindow.get();
    m_mainWindow->actionSnap->setChecked(false);
    QVERIFY(!page->isSnapping());
    m_mainWindow->actionSnap->setChecked(true);
    QVERIFY(page->isSnapping());
}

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
    QTest::newRow("crossed") << crossed << false << QPointF(35, 13) << none << QPointF(-11, 11) << 1 - 22.0 / 24
                             << QPointF(24, 24);
    QTest::newRow("plain snaps like crossed") << VqPageBackground::Plain << false << QPointF(35, 13) << none
                                              << QPointF(-11, 11) << 1 - 22.0 / 24 << QPointF(24, 24);
    QTest::newRow("ruled: rules only") << ruled << false << QPointF(35, 13) << none << QPointF(0, 11)
                                       << 1 - 11.0 / 24 << QPointF(35, 24);
    QTest::newRow("crossed, intermediate lines") << crossed << true << QPointF(35, 13) << none << QPointF(1, -1)
                                                 << 1 - 2.0 / 12 << QPointF(36, 12);
    QTest::newRow("ruled, intermediate lines") << ruled << true << QPointF(35, 13) << none << QPointF(0, -1)
                                               << 1 - 1.0 / 12 << QPointF(35, 12);
    QTest::newRow("on a grid point") << crossed << false << QPointF(48, -24) << none << QPointF(0, 0) << 1.0
                                     << QPointF(48, -24);
    QTest::newRow("exactly half a step past a line") << crossed << false << QPointF(12, 36) << none
                                                     << QPointF(12, 12) << 0.0 << QPointF(24, 48);
    QTest::newRow("just under half a step") << crossed << false << QPointF(11.5, 0) << none << QPointF(-11.5, 0)
                                            << 1 - 11.5 / 24 << QPointF(0, 0);
    QTest::newRow("negative coordinates") << crossed << false << QPointF(-13, -35) << none << QPointF(-11, 11)
                                          << 1 - 22.0 / 24 << QPointF(-24, -24);
    QTest::newRow("stronger candidate wins") << crossed << false << QPointF(35, 13)
                                             << std::optional<QPointF>(QPointF(34, 13)) << QPointF(-1, 0)
                                             << 1 - 1.0 / 24 << QPointF(24, 24);
    QTest::newRow("weaker candidate loses") << crossed << false << QPointF(35, 13)
                                            << std::optional<QPointF>(QPointF(100, 100)) << QPointF(-11, 11)
                                            << 1 - 22.0 / 24 << QPointF(24, 24);
    QTest::newRow("candidate of equal strength loses") << crossed << false << QPointF(35, 13)
                                                       << std::optional<QPointF>(QPointF(46, 2))
                                                       << QPointF(-11, 11) << 1 - 22.0 / 24 << QPointF(24, 24);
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

    double strength = -1;
    QPointF gridPoint;
    QCOMPARE(page->snapPoint(point, &strength, candidate, &gridPoint), expectedOffset);
    QCOMPARE(strength, expectedStrength);
    QCOMPARE(gridPoint, expectedGridPoint);
    QCOMPARE(page->snapPoint(point, nullptr, candidate), expectedOffset);
}

void tst_VqSnapping::snapPoints_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("expectedOffset");
    QTest::addColumn<int>("expectedIndex");

    QTest::newRow("empty list") << QList<QPointF>() << QPointF(0, 0) << -1;
    QTest::newRow("one point") << QList<QPointF>{QPointF(35, 13)} << QPointF(-11, 11) << 0;
    QTest::newRow("strongest wins") << QList<QPointF>{QPointF(35, 13), QPointF(50, 47), QPointF(0, 10)}
                                    << QPointF(-2, 1) << 1;
    QTest::newRow("tie: the first wins") << QList<QPointF>{QPointF(5, 0), QPointF(0, 5), QPointF(-5, 0)}
                                         << QPointF(-5, 0) << 0;
    QTest::newRow("points far from the grid") << QList<QPointF>{QPointF(12, 12), QPointF(36, 36)}
                                              << QPointF(12, 12) << 0;
}

void tst_VqSnapping::snapPoints()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, expectedOffset);
    QFETCH(int, expectedIndex);
    const auto page = newGridPage(VqPageBackground::Crossed);

    int index = -2;
    QCOMPARE(page->snapPoints(points, &index), expectedOffset);
    QCOMPARE(index, expectedIndex);
}

void tst_VqSnapping::snapRect_onGrid_showsNoIndicator()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    VqBoardView view;
    view.setScene(page.get());
    m_env->board().setControlView(&view);
    m_env->board().setActiveScene(page);

    Qt::Corner corner = Qt::BottomRightCorner;
    QCOMPARE(page->snapRect(QRectF(24, 48, 48, 24), &corner), QPointF(0, 0));
    QCOMPARE(corner, Qt::TopLeftCorner);
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("SnapIndicator")));
}

void tst_VqSnapping::snapRect_offGrid_showsIndicatorAtSnappedCorner()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    VqBoardView view;
    view.setScene(page.get());
    view.resize(400, 300);
    m_env->board().setControlView(&view);
    m_env->board().setActiveScene(page);

    // The bottom-right corner (71.5, 71.5) lies nearest to a grid point.
    Qt::Corner corner = Qt::TopLeftCorner;
    QCOMPARE(page->snapRect(QRectF(25, 47, 46.5, 24.5), &corner), QPointF(0.5, 0.5));
    QCOMPARE(corner, Qt::BottomRightCorner);

    const auto *indicator = view.findChild<QWidget *>(QStringLiteral("SnapIndicator"));
    QVERIFY(indicator);
    QVERIFY(indicator->isVisibleTo(&view));
    QCOMPARE(indicator->pos() + QPoint(indicator->width() / 2, indicator->height() / 2),
             view.viewport()->mapTo(&view, view.mapFromScene(QPointF(72, 72))));
}

void tst_VqSnapping::snapRect_pageNotShown_showsNoIndicator()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    VqBoardView view;
    view.setScene(page.get());
    m_env->board().setControlView(&view);
    m_env->board().setActiveScene(page);
    m_env->board().setActiveScene(newGridPage(VqPageBackground::Crossed));

    QCOMPARE(page->snapRect(QRectF(25, 47, 46.5, 24.5)), QPointF(0.5, 0.5));
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("SnapIndicator")));
}

void tst_VqSnapping::fileDependencies_listsFilesOfItems()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage();

    auto *video = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(document.filePath(QStringLiteral("videos/clip.mp4"))),
                                                       nullptr);
    page->addItem(video);
    auto *audio = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(document.filePath(QStringLiteral("audios/song.ogg"))),
                                                       nullptr);
    page->addItem(audio);
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(document.filePath(QStringLiteral("clock.wgt"))));
    page->addItem(widget);
    auto *svg = new VqGraphicsSvgItem(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"));
    page->addItem(svg);
    VqGraphicsPixmapItem *png = page->addImage(encoded(somePixmap(), "PNG"), nullptr);
    VqGraphicsPixmapItem *jpeg = page->addImage(encoded(somePixmap(), "JPEG"), nullptr);
    QVERIFY(png && jpeg);
    page->addItem(strokesGroupOf({QLineF(0, 0, 10, 10)}));
    page->addRuler(QPointF(0, 0));

    const QString pngFile = QStringLiteral("images/") + png->uuid().toString() + QStringLiteral(".png");
    const QString jpegFile = QStringLiteral("images/") + jpeg->uuid().toString() + QStringLiteral(".png.jpeg");
    QVERIFY2(QFileInfo::exists(document.filePath(pngFile)), qPrintable(pngFile));
    QVERIFY2(QFileInfo::exists(document.filePath(jpegFile)), qPrintable(jpegFile));
    const QList<QUrl> expected = {
        QUrl(QStringLiteral("videos/clip.mp4")),
        QUrl(QStringLiteral("audios/song.ogg")),
        QUrl(QStringLiteral("widgets/") + widget->uuid().toString() + QStringLiteral(".wgt")),
        QUrl(QStringLiteral("widgets/") + widget->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png")),
        QUrl(QStringLiteral("images/") + svg->uuid().toString() + QStringLiteral(".svg")),
        QUrl(pngFile),
        QUrl(jpegFile),
    };
    const QList<QUrl> dependencies = page->fileDependencies();
    QCOMPARE(dependencies.size(), expected.size());
    QCOMPARE(asSet(dependencies), asSet(expected));
    QVERIFY(dependencies.contains(QUrl(QStringLiteral("videos/clip.mp4"))));
    QVERIFY(dependencies.first().isRelative());

    QCOMPARE(page->relativeDependencies(video), QList<QUrl>{QUrl(QStringLiteral("videos/clip.mp4"))});
    QCOMPARE(page->relativeDependencies(widget).size(), 2);

    // A grouped image is listed through its group and by itself.
    page->createGroup({png, svg});
    const QList<QUrl> grouped = page->fileDependencies();
    QCOMPARE(grouped.count(QUrl(pngFile)), 2);
    QCOMPARE(grouped.size(), expected.size() + 2);
}

void tst_VqSnapping::fileDependencies_pixmapWithoutFile_listsNothing()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto withDocument = document.newPage();
    auto *unsaved = new VqGraphicsPixmapItem;
    withDocument->addItem(unsaved);
    const QString othersFile = VqItemFiles::imageFilePath(document.path(), QUuid::createUuid(), QStringLiteral("png"));
    QVERIFY2(VqTestFiles::writeFile(othersFile), qPrintable(othersFile));
    const auto withoutDocument = newGridPage(VqPageBackground::Crossed);
    VqGraphicsPixmapItem *undocumented = withoutDocument->addPixmap(somePixmap(4, 4), nullptr);

    QVERIFY(withDocument->fileDependencies().isEmpty());
    QVERIFY(withoutDocument->relativeDependencies(undocumented).isEmpty());
}

VQ_TEST_CLASS(tst_VqSnapping)
#include "tst_VqSnapping.moc"
