/*
 * Tests the tools registry through its shared instance: the list of ids, the lookup of a tool and
 * of its icon path by id, and the replacement of the instance after destroy(). The lookup tests
 * run over tables in which an empty expected value stands for an id that is not registered.
 */
#include "support/VqTestRunner.h"

#include "tools/VqToolsManager.h"

#include <QSignalSpy>
#include <QTest>

// The registry of the tools a user can place, and its tool URIs.
class tst_VqToolsManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allToolIds_eightInRegistrationOrder();
    void toolById_data();
    void toolById();
    void iconFromToolId_data();
    void iconFromToolId();
    void destroy_nextInstanceIsFresh();
};

void tst_VqToolsManager::allToolIds_eightInRegistrationOrder()
{
    // The lists are compared element by element, so registering the tools in another order fails
    // as well as adding or removing one.
    const QStringList expected{"Veltrotool://Veltro/mask", "Veltrotool://ruler",      "Veltrotool://axes",
                               "Veltrotool://compass",     "Veltrotool://protractor", "Veltrotool://triangle",
                               "Veltrotool://magnifier",   "Veltrotool://cache"};
    QCOMPARE(VqToolsManager::instance()->allToolIds(), expected);
}

void tst_VqToolsManager::toolById_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::newRow("registered") << "Veltrotool://ruler" << "Ruler";
    QTest::newRow("the mask, with a path") << "Veltrotool://Veltro/mask" << "Mask";
    QTest::newRow("unknown id") << "Veltrotool://eraser" << QString();
    // Ids are compared with their letter case, although the scheme of a URI usually ignores it.
    QTest::newRow("registered id in other letter case") << "veltrotool://ruler" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_VqToolsManager::toolById()
{
    QFETCH(QString, id);
    QFETCH(QString, label);
    const VqToolsManager::ToolInfo tool = VqToolsManager::instance()->toolById(id);
    QCOMPARE(tool.label, label);
    // An empty label marks an unknown id. The result must then be blank throughout, with no id,
    // icon or version, and must not echo the id asked for.
    QCOMPARE(tool.id, label.isEmpty() ? QString() : id);
    QCOMPARE(tool.icon.isNull(), label.isEmpty());
    QCOMPARE(tool.version, label.isEmpty() ? QString() : QStringLiteral("1.0"));
}

void tst_VqToolsManager::iconFromToolId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("compass") << "Veltrotool://compass" << ":/images/toolPalette/compassTool.png";
    QTest::newRow("mask") << "Veltrotool://Veltro/mask" << ":/images/toolPalette/maskTool.png";
    QTest::newRow("unknown id") << "Veltrotool://pencil" << QString();
}

void tst_VqToolsManager::iconFromToolId()
{
    QFETCH(QString, id);
    QFETCH(QString, path);
    QCOMPARE(VqToolsManager::instance()->iconFromToolId(id), path);
}

void tst_VqToolsManager::destroy_nextInstanceIsFresh()
{
    VqToolsManager *first = VqToolsManager::instance();
    QCOMPARE(VqToolsManager::instance(), first);
    // The spy has to be connected before destroy(), since the signal is sent while the object is
    // being deleted. From then on the first pointer is dangling and is not used again.
    QSignalSpy destroyed(first, &QObject::destroyed);
    VqToolsManager::destroy();
    QCOMPARE(destroyed.count(), 1);
    // The new instance is judged by its eight tools and not by its address, because the allocator
    // may hand out the same address again.
    QCOMPARE(VqToolsManager::instance()->allToolIds().size(), 8);
}

VQ_TEST_CLASS(tst_VqToolsManager)
#include "tst_VqToolsManager.moc"
