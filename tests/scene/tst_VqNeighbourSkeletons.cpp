/*
 * Checks how an item delegate mirrors its feature flags into the item's data, how it removes its
 * item from a page, and how the board changes the size of the active page. The flag tests work on
 * a plain rectangle, the removal tests on a media item, and the size test on a page with a
 * document in a temporary folder. Undo stack and board come from an environment rebuilt for each
 * test.
 */
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"

#include "document/VqDocumentProxy.h"

#include "board/VqDrawingController.h"
#include "board/VqStylusTool.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <memory>

using FeatureFlag = VqGraphicsItemDelegate::FeatureFlag;
using FeatureFlags = VqGraphicsItemDelegate::FeatureFlags;

namespace {
// The new item is in no scene yet; the caller must add it to one, which then takes over deleting
// it.
VqGraphicsMediaItem *newVideo()
{
    return VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(QStringLiteral("/doc/videos/clip.mp4")),
                                                nullptr);
}

// Reads the raw slot; one never written also gives false, which is why the flag test fills the
// slots beforehand.
bool itemFlippable(const QGraphicsItem &item)
{
    return item.data(VqItemDataKey::Flippable).toBool();
}

bool itemRotatable(const QGraphicsItem &item)
{
    return item.data(VqItemDataKey::Rotatable).toBool();
}
} // namespace

class tst_VqNeighbourSkeletons final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void delegateFlags_writeItemData_data();
    void delegateFlags_writeItemData();
    void delegateSetFlag_clearsItemData();
    void delegateRemove_data();
    void delegateRemove();
    void delegateRemove_itemInNoPage_doesNothing();
    void changePageSize_data();
    void changePageSize();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
};

void tst_VqNeighbourSkeletons::init()
{
    // The pattern matches any text, so a single warning of whatever origin fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_environment = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqNeighbourSkeletons::cleanup()
{
    m_environment.reset();
}

void tst_VqNeighbourSkeletons::delegateFlags_writeItemData_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("flippable");
    QTest::addColumn<bool>("rotatable");
    // Flippable is bits 1 and 2 together, rotatable is bit 4. 1535 and 1279 end in binary 111 and
    // so have both; 1272 and 248 end in 000 and have neither. One flippable bit alone, as in 1 or
    // 2, does not count.
    QTest::newRow("picture 1535") << 1535 << true << true;
    QTest::newRow("strokes group 1279") << 1279 << true << true;
    QTest::newRow("group 1272") << 1272 << false << false;
    QTest::newRow("PDF 248") << 248 << false << false;
    QTest::newRow("one of the two flippable bits") << 1 << false << false;
    QTest::newRow("the other flippable bit") << 2 << false << false;
    QTest::newRow("rotatable only") << 4 << false << true;
    QTest::newRow("none") << 0 << false << false;
}

void tst_VqNeighbourSkeletons::delegateFlags_writeItemData()
{
    QFETCH(int, flags);
    QFETCH(bool, flippable);
    QFETCH(bool, rotatable);
    QGraphicsRectItem item;
    // Both slots start with the opposite of the expected value, so the delegate's constructor must
    // write false as well as true; a slot it skipped would fail.
    item.setData(VqItemDataKey::Flippable, !flippable);
    item.setData(VqItemDataKey::Rotatable, !rotatable);

    const VqGraphicsItemDelegate delegate(&item, nullptr, FeatureFlags::fromInt(flags));

    QCOMPARE(delegate.flags().toInt(), flags);
    QCOMPARE(itemFlippable(item), flippable);
    QCOMPARE(itemRotatable(item), rotatable);
}

void tst_VqNeighbourSkeletons::delegateSetFlag_clearsItemData()
{
    QGraphicsRectItem item;
    VqGraphicsItemDelegate delegate(&item, nullptr, FeatureFlags::fromInt(1535));

    delegate.setFlag(FeatureFlag::Flippable, false);
    QVERIFY(!itemFlippable(item));
    QVERIFY(itemRotatable(item));
    // Clearing the flag takes away both of its bits, 1535 becoming 1532, and leaves the rotatable
    // bit alone.
    QCOMPARE(delegate.flags().toInt(), 1535 & ~3);

    delegate.setFlag(FeatureFlag::Rotatable, false);
    delegate.setFlag(FeatureFlag::Flippable, true);
    QVERIFY(itemFlippable(item));
    QVERIFY(!itemRotatable(item));
}

void tst_VqNeighbourSkeletons::delegateRemove_data()
{
    QTest::addColumn<bool>("canUndo");
    QTest::newRow("with undo") << true;
    QTest::newRow("without undo") << false;
}

void tst_VqNeighbourSkeletons::delegateRemove()
{
    QFETCH(bool, canUndo);
    QUndoStack &undoStack = m_environment->undoStack();
    const auto page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsMediaItem *video = newVideo();
    // Qt ignores setSelected() on an item that is not selectable. With controls created and the
    // item selected, remove() has a frame to take down, which is checked below.
    video->setFlag(QGraphicsItem::ItemIsSelectable);
    page->addItem(video);
    video->delegate()->createControls();
    video->setSelected(true);
    const int steps = undoStack.count();

    video->delegate()->remove(canUndo);
    QCOMPARE(video->scene(), nullptr);
    // The page keeps the item even without an undo step, so the pointer stays valid for the checks
    // that follow in both rows.
    QVERIFY(page->ownsItem(video));
    QCOMPARE(video->delegate()->frame(), nullptr);
    QVERIFY(page->isEmpty());
    QCOMPARE(undoStack.count(), steps + (canUndo ? 1 : 0));

    if (canUndo) {
        undoStack.undo();
        QCOMPARE(video->scene(), page.get());
    }
}

void tst_VqNeighbourSkeletons::delegateRemove_itemInNoPage_doesNothing()
{
    QGraphicsScene plainScene;
    VqGraphicsMediaItem *video = newVideo();
    plainScene.addItem(video);

    // On a scene that is no page even a removal with undo must leave the item in place and the
    // stack empty.
    video->delegate()->remove(true);

    QCOMPARE(video->scene(), &plainScene);
    QCOMPARE(m_environment->undoStack().count(), 0);
}

void tst_VqNeighbourSkeletons::changePageSize_data()
{
    QTest::addColumn<bool>("withActivePage");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("changed");
    QTest::newRow("new size") << true << QSize(1600, 1200) << true;
    // The test gives its page 1024 by 768 before the call, so this row asks for the size already
    // set and must report no change.
    QTest::newRow("same size") << true << QSize(1024, 768) << false;
    QTest::newRow("no active page") << false << QSize(1600, 1200) << false;
}

void tst_VqNeighbourSkeletons::changePageSize()
{
    QFETCH(bool, withActivePage);
    QFETCH(QSize, size);
    QFETCH(bool, changed);
    VqSetting *defaultPageSize = VqSettings::instance()->boardDefaultPageSize;
    const QSize storedDefault = defaultPageSize->get().toSize();
    // The setting belongs to a shared instance that outlives the test. The guard stands before the
    // first QVERIFY, so the old value returns even when a check leaves the function early.
    const auto restoreDefault = qScopeGuard([&] { defaultPageSize->set(storedDefault); });
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto page = VqGraphicsScene::create(VqSceneTestEnvironment::makeDocument(folder.path()), true);
    page->setNominalSize(QSize(1024, 768));
    if (withActivePage)
        m_environment->board().setActiveScene(page);

    QCOMPARE(m_environment->board().changePageSize(size), changed);

    // Page size, stored default and the document's update mark go together: a change touches all
    // three, a refused one none. Without an active page this page exists but must keep its size.
    QCOMPARE(page->nominalSize(), changed ? size : QSize(1024, 768));
    QCOMPARE(defaultPageSize->get().toSize(), changed ? size : storedDefault);
    QCOMPARE(page->document()->metaDatas().contains(QStringLiteral("UpdatedAt")), changed);
}

VQ_TEST_CLASS(tst_VqNeighbourSkeletons)
#include "tst_VqNeighbourSkeletons.moc"
