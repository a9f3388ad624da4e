/*
 * Checks which items a VqCoreGraphicsScene owns and what it deletes when items are added, removed,
 * deleted, grouped or moved to another scene. The LoggingItems report to a log that the test
 * holds, and the tests compare its entries with what should have happened. The log is declared
 * before the scene in every test, because items deleted along with the scene still append to it.
 * Tests that look at destruction keep the scene in a unique_ptr and reset it, so that the log can
 * be read afterwards.
 */
#include "support/VqTestRunner.h"

#include "scene/VqCoreGraphicsScene.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsRectItem>
#include <QTest>

#include <memory>

namespace {

// Writes what happens to it into a shared log, so that a test can see
// deletions and file clean-ups without touching freed memory.
class LoggingItem final : public QGraphicsRectItem, public VqGraphicsItem
{
public:
    // The type can be set so that a plain rectangle passes for a group container wherever code
    // goes by type().
    LoggingItem(QString name, QStringList *log, int type = QGraphicsRectItem::Type, QGraphicsItem *parent = nullptr)
        : QGraphicsRectItem(0, 0, 10, 10, parent)
        , m_name(std::move(name))
        , m_log(log)
        , m_type(type)
    {
    }
    ~LoggingItem() override { m_log->append(m_name + QStringLiteral(" deleted")); }

    int type() const override { return m_type; }
    void deleteSourceFile(const QString &documentFolder) override
    {
        // The quotes make an empty folder visible in the log, as in "a files of ''".
        m_log->append(m_name + QStringLiteral(" files of '") + documentFolder + QLatin1Char('\''));
    }

private:
    QString m_name;
    QStringList *m_log;
    int m_type;
};

} // namespace

class tst_VqCoreGraphicsScene final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void addItem_ownsAndShowsItem();
    void deleteItem_notOwned_leavesItemAndFilesAlone();
    void deleteItem_owned_deletesFilesThenItem();
    void removeAndAddAgain_ownsItemOnce();
    void removeWithForceDelete_deletesItemAlreadyOffTheScene();
    void groupContainer_ownsOnlyContainer_data();
    void groupContainer_ownsOnlyContainer();
    void destruction_deletesOwnedItemsNotInAnotherScene();
};

void tst_VqCoreGraphicsScene::init()
{
    // Runs before each test function and row, so a warning from Qt or the scene fails the test
    // even where no check looks for it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqCoreGraphicsScene::addItem_ownsAndShowsItem()
{
    QStringList log;
    VqCoreGraphicsScene scene;
    QVERIFY(!scene.isModified());
    QVERIFY(scene.documentFolder().isEmpty());

    auto *item = new LoggingItem(QStringLiteral("a"), &log);
    scene.addItem(item);
    QCOMPARE(item->scene(), &scene);
    QVERIFY(scene.ownsItem(item));
    QVERIFY(!scene.isModified()); // only the page marks content changes

    // Null must be accepted without a warning and must not end up among the owned items.
    scene.addToOwnedItems(nullptr);
    scene.removeFromOwnedItems(nullptr);
    QVERIFY(!scene.ownsItem(nullptr));
}

void tst_VqCoreGraphicsScene::deleteItem_notOwned_leavesItemAndFilesAlone()
{
    QStringList log;
    VqCoreGraphicsScene scene;
    auto *item = new LoggingItem(QStringLiteral("a"), &log);
    // The qualified call goes round the scene's own addItem, so the item is shown but never
    // becomes owned.
    scene.QGraphicsScene::addItem(item);

    QVERIFY(!scene.deleteItem(item));
    QVERIFY(log.isEmpty());
    QCOMPARE(item->scene(), &scene);
}

void tst_VqCoreGraphicsScene::deleteItem_owned_deletesFilesThenItem()
{
    QStringList log;
    VqCoreGraphicsScene scene;
    auto *item = new LoggingItem(QStringLiteral("a"), &log);
    scene.addItem(item);

    QVERIFY(scene.deleteItem(item));
    // The order matters: cleaning up files needs the item alive. The folder is empty because this
    // scene was never given one.
    QCOMPARE(log, QStringList({QStringLiteral("a files of ''"), QStringLiteral("a deleted")}));
    QVERIFY(!scene.ownsItem(item));
    QVERIFY(scene.items().isEmpty());
}

void tst_VqCoreGraphicsScene::removeAndAddAgain_ownsItemOnce()
{
    QStringList log;
    auto scene = std::make_unique<VqCoreGraphicsScene>();
    auto *item = new LoggingItem(QStringLiteral("a"), &log);
    scene->addItem(item);

    // With false the item only leaves the scene; it stays alive and owned.
    scene->removeItem(item, false);
    QVERIFY(!item->scene());
    QVERIFY(scene->ownsItem(item)); // undo can put it back

    scene->addItem(item);
    // Qt warns when an item is added to the scene it is already in, and init turns that warning
    // into a failure, so the second call must not reach Qt's addItem.
    scene->addItem(item);
    QCOMPARE(item->scene(), scene.get());
    QCOMPARE(scene->items().size(), 1);

    // A single entry shows that the item was deleted once, and that destroying the scene leaves
    // source files alone.
    scene.reset();
    QCOMPARE(log, QStringList(QStringLiteral("a deleted")));
}

void tst_VqCoreGraphicsScene::removeWithForceDelete_deletesItemAlreadyOffTheScene()
{
    QStringList log;
    VqCoreGraphicsScene scene;
    auto *item = new LoggingItem(QStringLiteral("a"), &log);
    scene.addItem(item);
    scene.removeItem(item, false);

    // The item has no scene by now, so ownership alone must be enough to have it deleted.
    scene.removeItem(item, true);
    QCOMPARE(log, QStringList({QStringLiteral("a files of ''"), QStringLiteral("a deleted")}));
}

void tst_VqCoreGraphicsScene::groupContainer_ownsOnlyContainer_data()
{
    QTest::addColumn<int>("memberCount");
    QTest::newRow("three members") << 3;
    QTest::newRow("empty group") << 0;
}

void tst_VqCoreGraphicsScene::groupContainer_ownsOnlyContainer()
{
    QFETCH(int, memberCount);
    QStringList log;
    auto scene = std::make_unique<VqCoreGraphicsScene>();
    auto *group = new LoggingItem(QStringLiteral("group"), &log, VqItemType::GroupContainer);
    QList<QGraphicsItem *> members;
    for (int i = 0; i < memberCount; ++i) {
        auto *member = new LoggingItem(QStringLiteral("member"), &log);
        scene->addItem(member); // owned by the page before it joins the group
        member->setParentItem(group);
        members.append(member);
    }

    // Adding the container must take its members off the owned list, since Qt deletes children
    // with their parent and a member owned twice would be deleted twice.
    scene->addItem(group);
    QVERIFY(scene->ownsItem(group));
    for (const QGraphicsItem *member : std::as_const(members))
        QVERIFY(!scene->ownsItem(member));

    scene.reset();
    QCOMPARE(log.count(QStringLiteral("group deleted")), 1);
    QCOMPARE(log.count(QStringLiteral("member deleted")), memberCount);
}

void tst_VqCoreGraphicsScene::destruction_deletesOwnedItemsNotInAnotherScene()
{
    QStringList log;
    QGraphicsScene otherScene;
    auto scene = std::make_unique<VqCoreGraphicsScene>();
    auto *inScene = new LoggingItem(QStringLiteral("in scene"), &log);
    auto *takenOff = new LoggingItem(QStringLiteral("taken off"), &log);
    auto *moved = new LoggingItem(QStringLiteral("moved"), &log);
    for (QGraphicsItem *item : QList<QGraphicsItem *>{inScene, takenOff, moved})
        scene->addItem(item);
    scene->removeItem(takenOff, false);
    // Qt takes an item out of its old scene when another scene adds it, without telling the old
    // scene's list of owned items.
    otherScene.addItem(moved);

    scene.reset();
    // The order in which owned items are deleted is left open, so the entries are sorted before
    // comparing.
    log.sort();
    QCOMPARE(log, QStringList({QStringLiteral("in scene deleted"), QStringLiteral("taken off deleted")}));
    QCOMPARE(moved->scene(), &otherScene);
}

VQ_TEST_CLASS(tst_VqCoreGraphicsScene)
#include "tst_VqCoreGraphicsScene.moc"
