// The board's dock tabs: their names, whether they start offered, and the
// modes they show in.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqCachePropertiesWidget.h"
#include "gui/VqDockDownloadWidget.h"
#include "gui/VqDownloadWidget.h"
#include "gui/VqPageNavigationWidget.h"

#include <QTest>

#include <functional>
#include <memory>

namespace tst_VqDockTabsMaking {
using TabFactory = std::function<VqDockPaletteWidget *()>;
} // namespace tst_VqDockTabsMaking
// Lets a test table carry a factory in a column. The macro specialises a Qt template, so it stands
// outside the namespace and ahead of the first addColumn<TabFactory>().
Q_DECLARE_METATYPE(tst_VqDockTabsMaking::TabFactory)

using tst_VqDockTabsMaking::TabFactory;

// One table drives tab() for the three dock tabs, each row bringing its own factory and expected
// values. The downloads tab gets a further test of what it contains.
class tst_VqDockTabs final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void tab_data();
    void tab();
    void downloadsTab_holdsTheDownloadList();
};

void tst_VqDockTabs::init()
{
    // The setting lasts only until the running test function ends, so it is made again before each
    // one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqDockTabs::tab_data()
{
    QTest::addColumn<TabFactory>("make");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offeredAtStart");

    // The row holds a factory, not a widget: the table is filled before tab() sets up its scene
    // environment, and the widget must be made after that.
    QTest::newRow("page navigation")
        << TabFactory([] { return new VqPageNavigationWidget(nullptr, "VqPageNavigationWidget"); })
        << "VqPageNavigationWidget" << "PageNavigator" << true;
    QTest::newRow("spotlight")
        << TabFactory([] { return new VqCachePropertiesWidget(nullptr, "VqCachePropertiesWidget"); })
        << "VqCachePropertiesWidget" << "CachePropWidget" << false;
    QTest::newRow("downloads")
        << TabFactory([] { return new VqDockDownloadWidget(nullptr, "VqDockDownloadWidget"); })
        << "VqDockDownloadWidget" << "DownloadWidget" << false;
}

void tst_VqDockTabs::tab()
{
    QFETCH(TabFactory, make);
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(bool, offeredAtStart);
    VqSceneTestEnvironment environment;

    // Declared after the environment, so it is destroyed first. The factories pass no parent,
    // which leaves this pointer as the sole owner.
    const std::unique_ptr<VqDockPaletteWidget> tab(make());

    QCOMPARE(tab->objectName(), objectName);
    QCOMPARE(tab->name(), name);
    QCOMPARE(tab->visibleState(), offeredAtStart);
    QVERIFY(tab->shownInMode(eVqDockPaletteWidgetMode_Board));
    QVERIFY(!tab->shownInMode(eVqDockPaletteWidgetMode_Web));
    QVERIFY(!tab->shownInMode(eVqDockPaletteWidgetMode_Documents));
    QVERIFY(!tab->shownInMode(eVqDockPaletteWidgetMode_Desktop));
}

void tst_VqDockTabs::downloadsTab_holdsTheDownloadList()
{
    VqDockDownloadWidget tab(nullptr, "VqDockDownloadWidget");

    // findChild() searches all descendants and matches both class and object name, so the list may
    // sit at any depth inside the tab.
    QVERIFY(tab.findChild<VqDownloadWidget *>("VqDownloadWidget"));
}

VQ_TEST_CLASS(tst_VqDockTabs)
#include "tst_VqDockTabs.moc"
