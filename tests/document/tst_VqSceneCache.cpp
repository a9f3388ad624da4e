/*
 * Tests which pages VqSceneCache holds, and under which index, as pages are created, read,
 * inserted, moved and removed. Pages made through createPages() are also remembered by the index
 * they were created at, so a later look-up can tell which page has ended up where. A page counts
 * as on screen after a window activation event and is then spared from being dropped. The size
 * limit comes from the application settings, which outlive a test, so cleanup() puts it back.
 */
#include "support/VqPdfRendererDouble.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRepositoryContext.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"

#include "document/VqDocumentProxy.h"
#include "document/VqSceneCache.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsScene.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QTest>

#include <memory>

namespace {

// init() has built the cache before a test gets here, so the new limit works only if the cache
// reads the setting afterwards.
void setPageCacheSize(int size)
{
    VqSettings::instance()->appPageCacheSize->set(size);
}

// As an active view showing it makes it: the page is on screen.
void showOnScreen(VqGraphicsScene &page)
{
    QEvent activation(QEvent::WindowActivate);
    // sendEvent() delivers at once, so the page has handled the event on return and the event can
    // live on the stack.
    QCoreApplication::sendEvent(&page, &activation);
}

// As the view turning to another page makes it.
void leaveScreen(VqGraphicsScene &page)
{
    QEvent deactivation(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&page, &deactivation);
}

} // namespace

// The page cache: eviction by use, view states of dropped pages, reading ahead and re-keying.
class tst_VqSceneCache final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fourthPage_dropsLeastRecentlyUsedPageNotOnScreen_data();
    void fourthPage_dropsLeastRecentlyUsedPageNotOnScreen();
    void pagesVisited_onlyTheLastHeldWithTheirRenderers();
    void droppedPage_viewStateReturnsOnInsert();
    void readAhead_valueFinishesTheReadAtOnce();
    void insertSameScene_leavesItsOldIndex();
    void removeAllScenes_keepsPageOnScreen();
    void moveScene_rekeysPages_data();
    void moveScene_rekeysPages();
    void shiftUpScenes_opensGapAndReportsProgress();

private:
    /// Creates page index through the cache and remembers it.
    void createPages(const QList<int> &indexes);
    /// For each key from 0 to 8: the index the cached page was created at, -1 when none is cached.
    QList<int> createdIndexOfEachKey();

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTestRepositoryContext> m_repository;
    std::unique_ptr<VqTemporaryDocument> m_document;
    std::unique_ptr<VqSceneCache> m_cache;
    // Holds strong references: a page the cache drops lives on here, so its address can still be
    // compared, but its deletion can't be tested this way.
    QHash<int, std::shared_ptr<VqGraphicsScene>> m_createdPages;
};

void tst_VqSceneCache::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_repository = std::make_unique<VqTestRepositoryContext>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
    m_cache = std::make_unique<VqSceneCache>();
}

void tst_VqSceneCache::cleanup()
{
    m_cache.reset();
    m_createdPages.clear();
    m_document.reset();
    m_repository.reset();
    m_env.reset();
    VqSettings::instance()->appPageCacheSize->reset();
}

void tst_VqSceneCache::createPages(const QList<int> &indexes)
{
    for (int index : indexes)
        m_createdPages.insert(index, m_cache->createScene(m_document->proxy(), index, true));
}

QList<int> tst_VqSceneCache::createdIndexOfEachKey()
{
    QList<int> createdIndexes;
    for (int key = 0; key <= 8; ++key) {
        // value() counts as a use and so changes the eviction order; call this helper after the
        // step under test.
        const std::shared_ptr<VqGraphicsScene> page = m_cache->value(m_document->proxy(), key);
        // -2 marks a cached page that createPages() didn't make, which keeps it apart from -1 for
        // an empty key.
        createdIndexes.append(page ? m_createdPages.key(page, -2) : -1);
    }
    return createdIndexes;
}

void tst_VqSceneCache::fourthPage_dropsLeastRecentlyUsedPageNotOnScreen_data()
{
    QTest::addColumn<QString>("firstPageUse");
    QTest::addColumn<int>("droppedPage");

    // With room for three, page 3 pushes one out. Untouched, page 0 is the oldest; once it is
    // read, prepared or on screen, page 1 is the next candidate.
    QTest::newRow("first page untouched") << QString() << 0;
    QTest::newRow("first page read again") << QStringLiteral("value") << 1;
    QTest::newRow("first page prepared again") << QStringLiteral("prepareLoading") << 1;
    QTest::newRow("first page on screen") << QStringLiteral("onScreen") << 1;
}

void tst_VqSceneCache::fourthPage_dropsLeastRecentlyUsedPageNotOnScreen()
{
    QFETCH(QString, firstPageUse);
    QFETCH(int, droppedPage);
    setPageCacheSize(3);
    createPages({0, 1, 2});
    const std::shared_ptr<VqDocumentProxy> document = m_document->proxy();
    if (firstPageUse == u"value")
        QCOMPARE(m_cache->value(document, 0), m_createdPages.value(0));
    else if (firstPageUse == u"prepareLoading")
        QCOMPARE(m_cache->prepareLoading(document, 0), m_createdPages.value(0));
    else if (firstPageUse == u"onScreen")
        showOnScreen(*m_createdPages.value(0));

    createPages({3});

    for (int page = 0; page <= 3; ++page)
        QCOMPARE(m_cache->contains(document, page), page != droppedPage);
}

// Page 0 stays on screen while pages 1 and 2 are dropped for pages 3 and 4. It leaves the screen
// then, so page 5 pushes it out as the oldest, and pages 3, 4 and 5 remain.
void tst_VqSceneCache::pagesVisited_onlyTheLastHeldWithTheirRenderers()
{
    setPageCacheSize(3);
    const QList<QSizeF> a4{QSizeF(595, 842)};
    // Pages 0 to 2 show a page of one PDF, pages 3 to 5 of another.
    QPointer<PDFRenderer> firstPdf = new VqPdfRendererDouble(a4);
    QPointer<PDFRenderer> secondPdf = new VqPdfRendererDouble(a4);
    // Weak pointers, because a strong one would keep a dropped page alive and with it the PDF item
    // the page owns.
    QList<std::weak_ptr<VqGraphicsScene>> visited;
    for (int index = 0; index < 6; ++index) {
        const std::shared_ptr<VqGraphicsScene> page = m_cache->createScene(m_document->proxy(), index, true);
        // The test never deletes the renderers itself: firstPdf has to go with the last page that
        // uses it.
        page->addItem(new VqGraphicsPDFItem(index < 3 ? firstPdf : secondPdf, 1));
        visited.append(page);
        // The first page is on screen until the fifth is shown.
        if (index == 0)
            showOnScreen(*page);
        else if (index == 4)
            leaveScreen(*visited.first().lock());
    }

    QList<bool> held;
    for (const std::weak_ptr<VqGraphicsScene> &page : std::as_const(visited))
        held.append(!page.expired());
    QCOMPARE(held, QList<bool>({false, false, false, true, true, true}));
    QVERIFY(firstPdf.isNull());
    QVERIFY(secondPdf);
}

void tst_VqSceneCache::droppedPage_viewStateReturnsOnInsert()
{
    setPageCacheSize(3);
    createPages({0});
    const VqGraphicsScene::ViewState shown{2.5, 120, 80, QPointF(15, -30)};
    m_createdPages.value(0)->setViewState(shown);
    createPages({1, 2, 3});
    QVERIFY(!m_cache->contains(m_document->proxy(), 0));

    const std::shared_ptr<VqGraphicsScene> reloaded = m_document->newPage();
    // A different scene object goes in at index 0, so the view state can only come from what the
    // cache kept for that index when the first page was dropped.
    m_cache->insert(m_document->proxy(), 0, reloaded);

    const VqGraphicsScene::ViewState restored = reloaded->viewState();
    QCOMPARE(restored.zoomFactor, shown.zoomFactor);
    QCOMPARE(restored.horizontalScroll, shown.horizontalScroll);
    QCOMPARE(restored.verticalScroll, shown.verticalScroll);
    QCOMPARE(restored.scenePoint, shown.scenePoint);
}

void tst_VqSceneCache::readAhead_valueFinishesTheReadAtOnce()
{
    const std::shared_ptr<VqGraphicsScene> written = m_document->newPage();
    written->setNominalSize(1000, 700);
    QPixmap picture(40, 30);
    picture.fill(Qt::darkCyan);
    written->addPixmap(picture, nullptr);
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), written, 0, &error), qPrintable(error));

    // No page comes back yet, but the index already counts as contained while the read is under
    // way.
    QVERIFY(!m_cache->prepareLoading(m_document->proxy(), 0));
    QVERIFY(m_cache->contains(m_document->proxy(), 0));
    // The bytes were read when the read was scheduled; only the building is left.
    QVERIFY(QFile::remove(m_document->filePath(QStringLiteral("page000.svg"))));
    const std::shared_ptr<VqGraphicsScene> read = m_cache->value(m_document->proxy(), 0);

    QVERIFY(read);
    QCOMPARE(read->nominalSize(), QSize(1000, 700));
    QVERIFY(!read->isEmpty());
    // The second look-up gives the same object: the finished page has taken the place of the
    // pending read.
    QCOMPARE(m_cache->value(m_document->proxy(), 0), read);
}

void tst_VqSceneCache::insertSameScene_leavesItsOldIndex()
{
    createPages({0});

    // A scene sits at one index only, so inserting it at 4 has to clear 0.
    m_cache->insert(m_document->proxy(), 4, m_createdPages.value(0));

    QVERIFY(!m_cache->contains(m_document->proxy(), 0));
    QCOMPARE(m_cache->value(m_document->proxy(), 4), m_createdPages.value(0));
}

void tst_VqSceneCache::removeAllScenes_keepsPageOnScreen()
{
    m_document->proxy()->setPageCount(3);
    createPages({0, 1, 2});
    showOnScreen(*m_createdPages.value(1));

    m_cache->removeAllScenes(m_document->proxy());

    QCOMPARE(createdIndexOfEachKey(), QList<int>({-1, 1, -1, -1, -1, -1, -1, -1, -1}));
}

void tst_VqSceneCache::moveScene_rekeysPages_data()
{
    QTest::addColumn<QList<int>>("cached");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("createdIndexOfKey");

    // Moving 2 to 5 shifts pages 3, 4 and 5 down by one and puts page 2 at key 5. The last list
    // names, for keys 0 to 8, the page found there afterwards.
    QTest::newRow("forward, source cached")
        << QList<int>{2, 3, 4, 5} << 2 << 5 << QList<int>{-1, -1, 3, 4, 5, 2, -1, -1, -1};
    // Key 5 ends up empty: page 5 has moved to 4, and there is no cached page 2 to follow it.
    QTest::newRow("forward, source not cached")
        << QList<int>{3, 4, 5} << 2 << 5 << QList<int>{-1, -1, 3, 4, 5, -1, -1, -1, -1};
    QTest::newRow("backward, source cached")
        << QList<int>{2, 3, 4, 5} << 5 << 2 << QList<int>{-1, -1, 5, 2, 3, 4, -1, -1, -1};
    // The hole at 3 moves along with its neighbours and turns up at 4.
    QTest::newRow("backward, gap in between")
        << QList<int>{2, 4, 5} << 5 << 2 << QList<int>{-1, -1, 5, 2, -1, 4, -1, -1, -1};
}

void tst_VqSceneCache::moveScene_rekeysPages()
{
    QFETCH(QList<int>, cached);
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QList<int>, createdIndexOfKey);
    createPages(cached);

    m_cache->moveScene(m_document->proxy(), source, target);

    QCOMPARE(createdIndexOfEachKey(), createdIndexOfKey);
}

void tst_VqSceneCache::shiftUpScenes_opensGapAndReportsProgress()
{
    // No limit is set here, so the default has to hold five pages.
    createPages({3, 4, 5, 6, 7});

    m_cache->shiftUpScenes(m_document->proxy(), 3, 7);

    QCOMPARE(createdIndexOfEachKey(), QList<int>({-1, -1, -1, -1, 3, 4, 5, 6, 7}));
    // Pages 3 to 7 go up by one and leave key 3 empty. The last message names 3, which fits a
    // shift from the top down, where no page lands on one that hasn't moved yet.
    QCOMPARE(m_repository->lastMessage(), QStringLiteral("Moving cached scenes (3/7)"));
}

VQ_TEST_CLASS(tst_VqSceneCache)
#include "tst_VqSceneCache.moc"
