// The favourite tools palette: the user's favourite tools, then the interactive favourites, filled up to
// four with the other tools, four to a row; a click places the entry on the board.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqActionPaletteButton.h"
#include "gui/VqFavoriteToolPalette.h"

#include "app/VqApplication.h"

#include "board/VqBoardController.h"

#include "tools/VqToolsManager.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGridLayout>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tst_VqFavoriteToolPaletteHelpers {
QString toolId(const QString &name)
{
    return name == QLatin1String("mask") ? QStringLiteral("Veltrotool://Veltro/mask")
                                         : QStringLiteral("Veltrotool://") + name;
}

// Builds the text an entry should show, label then version, from the tools manager, so the tables
// need not spell out labels.
QString toolText(const QString &name)
{
    const VqToolsManager::ToolInfo tool = VqToolsManager::instance()->toolById(toolId(name));
    return tool.label + QLatin1Char(' ') + tool.version;
}

// A widget package in the interactive favourites folder, named by its W3C description.
void addPackage(const QString &folderName, const QString &widgetName)
{
    const QString folder = VqSettings::userInteractiveFavoritesDirectory() + QLatin1Char('/') + folderName;
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // caller carries on.
    QVERIFY(QDir().mkpath(folder));
    QFile config(folder + QStringLiteral("/config.xml"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The name comes from the XML, not the folder, and the version attribute supplies the "1.0" in
    // texts such as "Dice 1.0". The file is closed when config goes out of scope, so its content
    // is written before a palette reads it.
    config.write(QStringLiteral("<widget version=\"1.0\"><name>%1</name></widget>").arg(widgetName).toUtf8());
}
} // namespace tst_VqFavoriteToolPaletteHelpers

// One board controller serves the whole run, while the board widget is new for each test. The
// palette is built from the favourites setting and the packages on disk, so a test must put both
// in place before constructing it.
class tst_VqFavoriteToolPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void entries_data();
    void entries();
    void clickPlacesTheToolAndStaysOpen();

private:
    std::unique_ptr<VqBoardController> m_boardController;
    std::unique_ptr<QWidget> m_board;
};

void tst_VqFavoriteToolPalette::initTestCase()
{
    m_boardController = std::make_unique<VqBoardController>();
    VqApplication::boardController = m_boardController.get();
    VqPageContext::set(m_boardController.get());
}

void tst_VqFavoriteToolPalette::cleanupTestCase()
{
    // The global pointer does not own the controller, so it is cleared before the controller is
    // destroyed.
    VqApplication::boardController = nullptr;
    m_boardController.reset();
}

void tst_VqFavoriteToolPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<QWidget>();
    m_board->resize(1200, 900);
    // QWidget::isVisible() is true only if the ancestors are shown too, so the board is up before
    // a palette is built on it.
    m_board->show();
}

void tst_VqFavoriteToolPalette::cleanup()
{
    m_board.reset();
    QDir favorites(VqSettings::userInteractiveFavoritesDirectory());
    // A package left behind would turn up as an entry in the next test. NoDotAndDotDot matters
    // here: without it the recursive removal would also be given the folder itself and its parent.
    for (const QString &package : favorites.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(favorites.filePath(package)).removeRecursively());
}

// The table is filled after initTestCase() but before init(), so toolText() can ask the tools
// manager while no board widget exists yet.
void tst_VqFavoriteToolPalette::entries_data()
{
    using namespace tst_VqFavoriteToolPaletteHelpers;
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<QStringList>("packages"); // folder name, widget name, ...
    QTest::addColumn<QStringList>("texts");

    // Filling passes over tools already present: compass is a favourite here, so mask and axes
    // take the two remaining places.
    QTest::newRow("two favourites filled up in the manager's order")
        << QStringList{toolId("ruler"), toolId("compass")} << QStringList()
        << QStringList{toolText("ruler"), toolText("compass"), toolText("mask"), toolText("axes")};
    // The unknown id takes up none of the four places: ruler is followed by three fillers, not
    // two.
    QTest::newRow("an unknown favourite gives no entry")
        << QStringList{QStringLiteral("Veltrotool://unknown"), toolId("ruler")} << QStringList()
        << QStringList{toolText("ruler"), toolText("mask"), toolText("axes"), toolText("compass")};
    // Four is the least to fill up to, not a limit, so all five favourites appear in the order
    // they were set.
    QTest::newRow("five favourites: two rows, no filling")
        << QStringList{toolId("triangle"), toolId("mask"), toolId("ruler"), toolId("axes"), toolId("cache")}
        << QStringList()
        << QStringList{toolText("triangle"), toolText("mask"), toolText("ruler"), toolText("axes"), toolText("cache")};
    // Folder "a" holds Dice and "b" holds Clock, and "b" is created first. Dice before Clock
    // therefore shows sorting by folder, not by widget name or creation. One tool and two packages
    // leave one place to fill.
    QTest::newRow("interactive favourites by folder name after the tools")
        << QStringList{toolId("ruler")} << QStringList{QStringLiteral("b"), QStringLiteral("Clock"),
                                                       QStringLiteral("a"), QStringLiteral("Dice")}
        << QStringList{toolText("ruler"), QStringLiteral("Dice 1.0"), QStringLiteral("Clock 1.0"), toolText("mask")};
}

void tst_VqFavoriteToolPalette::entries()
{
    QFETCH(QStringList, favorites);
    QFETCH(QStringList, packages);
    QFETCH(QStringList, texts);
    VqSettings::instance()->appFavoriteToolURIs->set(favorites);
    // The list holds pairs, folder then widget name, hence the step of two and the bound that
    // keeps i + 1 in range.
    for (int i = 0; i + 1 < packages.size(); i += 2)
        tst_VqFavoriteToolPaletteHelpers::addPackage(packages.at(i), packages.at(i + 1));

    // Lives on the stack, so it is gone before cleanup() destroys the board it was built on.
    VqFavoriteToolPalette palette(m_board.get());

    const QList<QAction *> entries = palette.actions();
    QStringList shown;
    for (QAction *entry : entries)
        shown.append(entry->text());
    QCOMPARE(shown, texts);
    const auto *grid = palette.findChild<QGridLayout *>();
    QVERIFY(grid);
    for (int i = 0; i < entries.size(); ++i) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(palette.buttonForAction(entries.at(i))), &row, &column, &rowSpan,
                              &columnSpan);
        // Entries run left to right, then down: index 3 is column 3 of row 0, and index 4 is
        // column 0 of row 1.
        QCOMPARE(QPoint(column, row), QPoint(i % 4, i / 4));
    }
}

void tst_VqFavoriteToolPalette::clickPlacesTheToolAndStaysOpen()
{
    using namespace tst_VqFavoriteToolPaletteHelpers;
    // The clicked tool is placed in the active scene, so one has to be set before the click.
    m_boardController->setActiveScene(VqGraphicsScene::create(nullptr, false));
    VqSettings::instance()->appFavoriteToolURIs->set(QStringList{toolId("ruler"), toolId("compass")});
    auto *palette = new VqFavoriteToolPalette(m_board.get());
    palette->show();

    // Index 1 is compass, the second favourite. Clicking something other than the first entry
    // shows that the button is tied to its own tool.
    QTest::mouseClick(palette->buttonForAction(palette->actions().at(1)), Qt::LeftButton);

    const QList<QGraphicsItem *> items = m_boardController->activeScene()->items();
    // Looks for a compass among all the scene's items, so other items in the scene do not matter.
    QVERIFY(std::any_of(items.cbegin(), items.cend(),
                        [](const QGraphicsItem *item) { return item->type() == VqItemType::Compass; }));
    QVERIFY(palette->isVisible());
}

VQ_TEST_CLASS(tst_VqFavoriteToolPalette)
#include "tst_VqFavoriteToolPalette.moc"
#include "scene/VqPageContext.h"
