/*
 * Tests the spotlight, a cover over the page with a hole that opens at the pressed pointer. Its
 * effect on screen is read from pixels grabbed from a view, its state from the item itself. The
 * file tests pass a page through reloaded(), which saves it, may add a second element to the
 * bytes, and reads them back into a new scene. init() gives the page context a display view of a
 * known size, from which the cover's own size follows.
 */
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"

#include "tools/VqGraphicsCache.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include <QColor>
#include <QFile>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {
// Gathers every spotlight instead of the first, so that tests can prove there is exactly one.
QList<VqGraphicsCache *> spotlightsOf(const VqGraphicsScene &page)
{
    QList<VqGraphicsCache *> found;
    for (QGraphicsItem *item : page.items()) {
        if (item->type() == VqItemType::Cache)
            found << static_cast<VqGraphicsCache *>(item);
    }
    return found;
}

// Tells the cover by its colour, so it works for a black spotlight over a page that is not black
// at that point. grab() renders the viewport at once, with no wait for a paint event.
bool isCovered(const QGraphicsView &view, const QPointF &scenePoint)
{
    return view.viewport()->grab().toImage().pixelColor(view.mapFromScene(scenePoint)) == QColor(Qt::black);
}
} // namespace

class tst_VqGraphicsCache final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addCache_coversThirtyDisplayViewsOnCacheLayer();
    void hole_followsThePressedPointer();
    void saveAndLoad_keepsColourShapeAndSize();
    void load_twoCacheElements_giveOneSpotlight();
    void load_withoutBoardController_readsSpotlight();
    void deepCopy_keepsColourShapeAndSize();
    void setCacheColor_invalid_keepsColour();

private:
    /// The page saved and read again, with one more "cache" element of size
    /// extraSize after the written one when it is positive.
    std::shared_ptr<VqGraphicsScene> reloaded(const std::shared_ptr<VqGraphicsScene> &page, int extraSize = 0);

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
    std::unique_ptr<QGraphicsView> m_displayView;
};

void tst_VqGraphicsCache::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
    m_displayView = std::make_unique<QGraphicsView>();
    // The size behind the expected cover: 30 x 1920 = 57600 wide and 30 x 1080 = 32400 high.
    m_displayView->resize(1920, 1080);
    m_env->context().setDisplayView(m_displayView.get());
}

void tst_VqGraphicsCache::cleanup()
{
    // The display view goes last, because the environment's context was given a plain pointer to
    // it.
    m_document.reset();
    m_env.reset();
    m_displayView.reset();
}

// Returns null when saving fails or no spotlight element is found in the saved page, so callers
// check the result before using it.
std::shared_ptr<VqGraphicsScene> tst_VqGraphicsCache::reloaded(const std::shared_ptr<VqGraphicsScene> &page,
                                                               int extraSize)
{
    QString error;
    if (!VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0, &error)) {
        // The warning shows the reason and also fails the test, since init() turns warnings into
        // failures.
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    QByteArray bytes = VqSvgSubsetAdaptor::readPageFile(m_document->proxy(), 0);
    if (extraSize > 0) {
        // Finds the first self-closing element with "cache " in its tag, as saved by
        // persistScene().
        const QRegularExpressionMatch written =
            QRegularExpression(QStringLiteral("<[^<>]*cache [^<>]*/>")).match(QString::fromUtf8(bytes));
        if (!written.hasMatch())
            return nullptr;
        QString second = written.captured();
        // The copy differs from the written element in its size alone, which shows afterwards
        // which of the two was read last.
        second.replace(QRegularExpression(QStringLiteral("shapeSize=\"\\d+\"")),
                       QStringLiteral("shapeSize=\"%1\"").arg(extraSize));
        bytes.insert(written.capturedEnd(), second.toUtf8());
    }
    // Loads from the bytes in memory, so the added element never reaches the file.
    return VqSvgSubsetAdaptor::loadSceneFromData(m_document->proxy(), bytes);
}

void tst_VqGraphicsCache::addCache_coversThirtyDisplayViewsOnCacheLayer()
{
    const auto page = m_document->newPage();

    page->addCache();

    const QList<VqGraphicsCache *> spotlights = spotlightsOf(*page);
    QCOMPARE(spotlights.size(), 1);
    const VqGraphicsCache *spotlight = spotlights.first();
    // Type and layer are compared with plain numbers, so a renumbered enumerator makes the test
    // fail.
    QCOMPARE(spotlight->type(), QGraphicsItem::UserType + 17);
    QCOMPARE(spotlight->data(VqItemDataKey::LayerKind).toInt(), 1000);
    QCOMPARE(spotlight->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Cache));
    // Centred on the scene's origin: half of 57600 is 28800 and half of 32400 is 16200.
    QCOMPARE(spotlight->rect(), QRectF(-28800, -16200, 57600, 32400));
    QCOMPARE(spotlight->cacheColor(), QColor(Qt::black));
    QCOMPARE(spotlight->holeShape(), int(VqGraphicsCache::Circle));
    QCOMPARE(spotlight->holeSize(), 100);
}

void tst_VqGraphicsCache::hole_followsThePressedPointer()
{
    const auto page = m_document->newPage();
    page->addCache();
    QGraphicsView view;
    // Without a frame the viewport has the view's full 600 x 400, so with the origin in the centre
    // all the probed points are visible.
    view.setFrameShape(QFrame::NoFrame);
    view.setScene(page.get());
    view.resize(600, 400);
    view.centerOn(0, 0);
    const QPointF pressed(50, 20);
    const QPointF movedTo(-120, -40);
    // Covered before the press, which proves that the press is what opens the hole.
    QVERIFY(isCovered(view, pressed));

    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(pressed));
    QVERIFY(!isCovered(view, pressed));
    // The hole size of 100 acts as a radius: 95 to the side is still open and 105 is covered
    // again.
    QVERIFY(!isCovered(view, pressed + QPointF(95, 0)));
    QVERIFY(isCovered(view, pressed + QPointF(105, 0)));

    QTest::mouseMove(view.viewport(), view.mapFromScene(movedTo));
    QVERIFY(!isCovered(view, movedTo));
    // The two points are about 180 apart, more than the radius, so the old place must close when
    // the hole moves.
    QVERIFY(isCovered(view, pressed));

    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(movedTo));
    // The release closes the hole even though the pointer stays there.
    QVERIFY(isCovered(view, movedTo));
}

void tst_VqGraphicsCache::saveAndLoad_keepsColourShapeAndSize()
{
    const auto page = m_document->newPage();
    page->addCache();
    VqGraphicsCache *spotlight = page->cacheInstance();
    // Red, square and 150 all differ from a new spotlight's black, circle and 100, so a value lost
    // on the way would show.
    spotlight->setCacheColor(Qt::red);
    spotlight->setHoleShape(VqGraphicsCache::Square);
    spotlight->setHoleSize(150);

    const auto read = reloaded(page);

    QVERIFY(read);
    const QList<VqGraphicsCache *> spotlights = spotlightsOf(*read);
    QCOMPARE(spotlights.size(), 1);
    // The item found on the page must be the one the scene hands out as its spotlight, not a
    // second one.
    QCOMPARE(spotlights.first(), read->cacheInstance());
    QCOMPARE(spotlights.first()->cacheColor(), QColor(Qt::red));
    QCOMPARE(spotlights.first()->holeShape(), int(VqGraphicsCache::Square));
    QCOMPARE(spotlights.first()->holeSize(), 150);
    QVERIFY(spotlights.first()->isVisible());
    QCOMPARE(spotlights.first()->data(VqItemDataKey::LayerKind).toInt(), 1000);
    QVERIFY(read->isToolItem(spotlights.first()));
    QVERIFY(m_env->context().isCacheEnabled());
}

void tst_VqGraphicsCache::load_twoCacheElements_giveOneSpotlight()
{
    const auto page = m_document->newPage();
    page->addCache();

    // The file now holds a spotlight of size 100 followed by one of size 60. One item may remain,
    // and it has the later element's size.
    const auto read = reloaded(page, 60);

    QVERIFY(read);
    const QList<VqGraphicsCache *> spotlights = spotlightsOf(*read);
    QCOMPARE(spotlights.size(), 1);
    QCOMPARE(spotlights.first()->holeSize(), 60);
}

void tst_VqGraphicsCache::load_withoutBoardController_readsSpotlight()
{
    const auto page = m_document->newPage();
    page->addCache();
    page->cacheInstance()->setHoleSize(70);
    // The page is made while a context is set; saving and loading then run without one.
    VqPageContext::set(nullptr);
    // A failing check returns from the test early, so the guard puts the context back on every way
    // out.
    const auto restoreContext = qScopeGuard([this] { VqPageContext::set(&m_env->context()); });

    const auto read = reloaded(page);

    QVERIFY(read);
    QCOMPARE(spotlightsOf(*read).size(), 1);
    QCOMPARE(read->cacheInstance()->holeSize(), 70);
}

void tst_VqGraphicsCache::deepCopy_keepsColourShapeAndSize()
{
    VqGraphicsCache spotlight;
    // The alpha of 200 is part of the check: a copy that kept only red, green and blue would fail.
    spotlight.setCacheColor(QColor(10, 20, 30, 200));
    spotlight.setHoleShape(VqGraphicsCache::Square);
    spotlight.setHoleSize(180);
    spotlight.setPos(5, 6);

    // The copy belongs to the caller, and the spotlight is on no page here.
    const std::unique_ptr<VqItem> copy(spotlight.deepCopy());

    const auto *copied = dynamic_cast<VqGraphicsCache *>(copy.get());
    QVERIFY(copied);
    QCOMPARE(copied->rect(), spotlight.rect());
    QCOMPARE(copied->pos(), QPointF(5, 6));
    QCOMPARE(copied->cacheColor(), QColor(10, 20, 30, 200));
    QCOMPARE(copied->holeShape(), int(VqGraphicsCache::Square));
    QCOMPARE(copied->holeSize(), 180);
}

void tst_VqGraphicsCache::setCacheColor_invalid_keepsColour()
{
    VqGraphicsCache spotlight;
    spotlight.setCacheColor(Qt::blue);

    // A default QColor is invalid; the setter must ignore it and keep the blue.
    spotlight.setCacheColor(QColor());

    QCOMPARE(spotlight.cacheColor(), QColor(Qt::blue));
}

VQ_TEST_CLASS(tst_VqGraphicsCache)
#include "tst_VqGraphicsCache.moc"
