// The dock palettes at the board's edges: tabs, folding and resizing from the
// tab strip, widths kept per mode in the settings file, and the tabs' style.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "gui/VqDockPalette.h"
#include "gui/VqLeftPalette.h"
#include "gui/VqRightPalette.h"
#include "gui/VqTabDockPalette.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/VqDownloadManager.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>

#include <memory>

namespace tst_VqDockPaletteHelpers {

/// A tab shown in the modes it is given.
class TestTab final : public VqDockPaletteWidget
{
public:
    TestTab(const QString &name, QList<eVqDockPaletteWidgetMode> modes, bool visibleState)
        : m_modes(std::move(modes))
    {
        m_name = name;
        // With false, addTab() leaves the tab out although it is registered. The downloads and
        // removal tests rely on this.
        m_visibleState = visibleState;
    }
    // Decides in which modes the palette offers the tab, so a test controls the tab list through
    // the modes it passes in.
    bool shownInMode(eVqDockPaletteWidgetMode mode) override { return m_modes.contains(mode); }

private:
    QList<eVqDockPaletteWidgetMode> m_modes;
};

// Web is left out, so a palette holding only such tabs has nothing to offer in that mode.
const QList<eVqDockPaletteWidgetMode> boardAndDesktop{eVqDockPaletteWidgetMode_Board,
                                                      eVqDockPaletteWidgetMode_Desktop};

/// Registers a tab on palette (which then owns it) and adds it when its visible state allows.
TestTab *addTestTab(VqDockPalette *palette, const QString &name,
                    const QList<eVqDockPaletteWidgetMode> &modes = boardAndDesktop, bool visibleState = true)
{
    auto *tab = new TestTab(name, modes, visibleState);
    palette->registerTabWidget(tab);
    palette->addTab(tab);
    return tab;
}

// The middle of the first tab, which is 30 wide and 50 high.
const QPoint firstTab(15, 25);

// At the default position this clicks the first tab. If that is the current one, the click opens a
// folded palette and folds an open one.
void clickTab(VqDockPalette *palette, const QPoint &position = firstTab)
{
    QTest::mouseClick(palette->tabStrip(), Qt::LeftButton, Qt::NoModifier, position);
}

/// Where the strip's edge stands, in the strip's coordinates, for a palette width wanted.
QPoint stripPointForWidth(VqDockPalette *palette, int width)
{
    // A left palette ends at its width and a right one starts that far from the parent's right
    // edge: for 320 in a 1000 wide parent that is x 320 or x 680. The point is then mapped into
    // the strip as it stands now. With the left palette open at 270 the strip begins there, so 320
    // becomes 50. Compute the point right before the drag, because the strip moves with the
    // palette.
    const int parentX = palette->orientation() == VqDockPalette::RightOrientation
        ? palette->parentWidget()->width() - width
        : width;
    return palette->tabStrip()->mapFromParent(QPoint(parentX, firstTab.y()));
}

void dragStrip(VqDockPalette *palette, const QPoint &to)
{
    QTest::mousePress(palette->tabStrip(), Qt::LeftButton, Qt::NoModifier, firstTab);
    QTest::mouseMove(palette->tabStrip(), to);
    QTest::mouseRelease(palette->tabStrip(), Qt::LeftButton, Qt::NoModifier, to);
}

/// What the settings file holds for key once the store has saved.
QVariant fileValue(const char *key)
{
    VqSettings::instance()->save();
    // Callers pass the key without its Board/ group, which is added here.
    return VqTestSettings::userFileValue(QLatin1String("Board/") + QLatin1String(key));
}

// For example, true with "LibPaletteBoardModeWidth" gives "RightLibPaletteBoardModeWidth".
QString sideKey(bool right, const char *rest)
{
    return QLatin1String(right ? "Right" : "Left") + QLatin1String(rest);
}

// Width and collapsed state for both sides in the board and desktop modes. cleanup() resets just
// these and the tool bar position, so another setting changed by a test must be added or it
// reaches the next one.
QList<VqSetting *> dockSettings()
{
    VqSettings *s = VqSettings::instance();
    return {s->boardLeftLibPaletteBoardModeWidth,  s->boardLeftLibPaletteBoardModeIsCollapsed,
            s->boardLeftLibPaletteDesktopModeWidth, s->boardLeftLibPaletteDesktopModeIsCollapsed,
            s->boardRightLibPaletteBoardModeWidth,  s->boardRightLibPaletteBoardModeIsCollapsed,
            s->boardRightLibPaletteDesktopModeWidth, s->boardRightLibPaletteDesktopModeIsCollapsed};
}

// geometry() is relative to the parent, so the second widget must be a direct child of the first
// for its centre to fit the grabbed image.
QColor pixelAtCentre(QWidget *widget, QWidget *of)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(of->geometry().center());
}

} // namespace tst_VqDockPaletteHelpers

using namespace tst_VqDockPaletteHelpers;

// Each test starts from reset settings and an empty 1000 by 600 parent, gets a left or right
// palette from makePalette(), and drives it through the tab strip with clicks, drags or pen
// events. Results are read from the palette's width, where 0 means folded, from its tab list, and
// from the settings file.
class tst_VqDockPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void freshSettingsCollapseBothDocksAndAClickOpensTo270();
    void foldingStoresCollapsedAndKeepsTheWidth();
    void modeRoundTripKeepsTheBoardModeWidthInTheFile_data();
    void modeRoundTripKeepsTheBoardModeWidthInTheFile();
    void tabStripHangsFromTheToolBarSide_data();
    void tabStripHangsFromTheToolBarSide();
    void maximumWidthIs45PercentOfTheParent_data();
    void maximumWidthIs45PercentOfTheParent();
    void dragOnTheTabStrip_data();
    void dragOnTheTabStrip();
    void pressPositionChoosesTheTab_data();
    void pressPositionChoosesTheTab();
    void tabletInputActsAsTheMouse_data();
    void tabletInputActsAsTheMouse();
    void removeTabKeepsTheHighlightedTab_data();
    void removeTabKeepsTheHighlightedTab();
    void highlightedPageComesBackAfterTheDownloads();
    void modeSwitchOffersItsTabsAndRemembersTheSelectedOne();
    void deletingAPaletteTakesItsTabStrip();
    void tabPicturesLoad_data();
    void tabPicturesLoad();
    void styleSheetColoursTheTabs();

private:
    VqDockPalette *makePalette(bool right);

    std::unique_ptr<QWidget> m_parent;
};

void tst_VqDockPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_parent = std::make_unique<QWidget>();
    // The expected positions below follow from this size, such as 730 for a right palette 270
    // wide, or 535 for a strip at the bottom.
    m_parent->resize(1000, 600);
    m_parent->show();
}

void tst_VqDockPalette::cleanup()
{
    // The palettes go before the settings are reset, because a living palette moves its strip with
    // the tool bar setting and stores its own width and fold state.
    m_parent.reset();
    for (VqSetting *setting : dockSettings())
        setting->reset();
    VqSettings::instance()->appToolBarPositionedAtTop->reset();
    // Writes the defaults to the file too, so values stored by this test are not found there by
    // the next one.
    VqSettings::instance()->save();
}

// Returns a palette owned by m_parent, with a single tab that is already current. With fresh
// settings it is folded, so the next clickTab() opens it rather than merely selecting a tab.
VqDockPalette *tst_VqDockPalette::makePalette(bool right)
{
    // The two classes share only a base, so one branch is cast to give the conditional expression
    // a common type.
    VqDockPalette *palette = right ? static_cast<VqDockPalette *>(new VqRightPalette(m_parent.get(), "VqRightPalette"))
                                   : new VqLeftPalette(m_parent.get(), "VqLeftPalette");
    addTestTab(palette, QStringLiteral("first"));
    palette->showTabAt(0);
    palette->show();
    return palette;
}

void tst_VqDockPalette::freshSettingsCollapseBothDocksAndAClickOpensTo270()
{
    VqDockPalette *left = makePalette(false);
    VqDockPalette *right = makePalette(true);
    QCOMPARE(left->width(), 0);
    QCOMPARE(right->width(), 0);
    // Folded, the right palette has no width and sits at the parent's right edge, with its 30 wide
    // strip hanging inside at 970.
    QCOMPARE(right->x(), 1000);
    QCOMPARE(right->tabPaletteRect().topLeft(), QPoint(970, 15));

    clickTab(left);
    clickTab(right);

    QCOMPARE(left->geometry(), QRect(0, 0, 270, 600));
    // 1000 - 270 = 730, and the strip stands 30 further left at 700. On the left side the strip
    // begins where the palette ends, at 270.
    QCOMPARE(right->geometry(), QRect(730, 0, 270, 600));
    QCOMPARE(left->tabPaletteRect(), QRect(270, 15, 30, 50));
    QCOMPARE(right->tabPaletteRect(), QRect(700, 15, 30, 50));
}

void tst_VqDockPalette::foldingStoresCollapsedAndKeepsTheWidth()
{
    VqDockPalette *left = makePalette(false);
    clickTab(left);
    // 320 differs from the 270 of a first opening, so reopening at 320 at the end proves that the
    // stored width was used.
    dragStrip(left, stripPointForWidth(left, 320));
    QCOMPARE(fileValue("LeftLibPaletteBoardModeIsCollapsed").toBool(), false);
    QCOMPARE(fileValue("LeftLibPaletteBoardModeWidth").toInt(), 320);

    // Folding must store only the collapsed flag. If the current width of 0 were written as well,
    // there would be nothing to reopen to.
    clickTab(left);

    QCOMPARE(left->width(), 0);
    QCOMPARE(fileValue("LeftLibPaletteBoardModeIsCollapsed").toBool(), true);
    QCOMPARE(fileValue("LeftLibPaletteBoardModeWidth").toInt(), 320);
    clickTab(left);
    QCOMPARE(left->width(), 320);
}

void tst_VqDockPalette::modeRoundTripKeepsTheBoardModeWidthInTheFile_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("left") << false;
    QTest::newRow("right") << true;
}

void tst_VqDockPalette::modeRoundTripKeepsTheBoardModeWidthInTheFile()
{
    QFETCH(bool, right);
    VqDockPalette *palette = makePalette(right);
    clickTab(palette);
    dragStrip(palette, stripPointForWidth(palette, 320));
    // Kept as byte arrays because fileValue() takes a C string and both keys are used again after
    // the mode switches.
    const QByteArray widthKey = sideKey(right, "LibPaletteBoardModeWidth").toLatin1();
    const QByteArray collapsedKey = sideKey(right, "LibPaletteBoardModeIsCollapsed").toLatin1();
    QCOMPARE(fileValue(widthKey).toInt(), 320);
    QCOMPARE(fileValue(collapsedKey).toBool(), false);

    QVERIFY(palette->setPaletteMode(eVqDockPaletteWidgetMode_Desktop));
    // Each mode has its own fold state. Desktop mode is still at its collapsed default, although
    // the palette was open at 320 in board mode.
    QCOMPARE(palette->width(), 0);
    clickTab(palette);
    // A width unlike 320, so that a value written under the wrong mode's key shows up in the
    // comparisons below.
    dragStrip(palette, stripPointForWidth(palette, 200));
    QVERIFY(palette->setPaletteMode(eVqDockPaletteWidgetMode_Board));

    QCOMPARE(palette->width(), 320);
    QCOMPARE(fileValue(widthKey).toInt(), 320);
    QCOMPARE(fileValue(collapsedKey).toBool(), false);
    QCOMPARE(fileValue(sideKey(right, "LibPaletteDesktopModeWidth").toLatin1()).toInt(), 200);
    QCOMPARE(fileValue(sideKey(right, "LibPaletteDesktopModeIsCollapsed").toLatin1()).toBool(), false);
}

void tst_VqDockPalette::tabStripHangsFromTheToolBarSide_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("toolBarAtTop");
    QTest::addColumn<int>("y");

    QTest::newRow("left, tool bar at the top") << false << true << 15;
    // The strip keeps 15 from the lower edge and its one tab is 50 high, which puts its top at
    // 535.
    QTest::newRow("left, tool bar at the bottom") << false << false << 600 - 15 - 50;
    QTest::newRow("right, tool bar at the bottom") << true << false << 600 - 15 - 50;
}

void tst_VqDockPalette::tabStripHangsFromTheToolBarSide()
{
    QFETCH(bool, right);
    QFETCH(bool, toolBarAtTop);
    QFETCH(int, y);
    VqDockPalette *palette = makePalette(right);

    // Changed while the palette already exists, so the strip has to follow the setting at once and
    // not just read it at construction.
    VqSettings::instance()->appToolBarPositionedAtTop->set(toolBarAtTop);

    QCOMPARE(palette->tabStrip()->y(), y);
}

void tst_VqDockPalette::maximumWidthIs45PercentOfTheParent_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("parentWidth");
    QTest::addColumn<int>("maximumWidth");

    QTest::newRow("left, 1000 wide") << false << 1000 << 450;
    // 45 percent of 1001 is 450.45, and the fraction is cut off.
    QTest::newRow("left, 1001 wide truncates") << false << 1001 << 450;
    QTest::newRow("right, 1000 wide") << true << 1000 << 450;
    QTest::newRow("right, 1001 wide truncates") << true << 1001 << 450;
}

void tst_VqDockPalette::maximumWidthIs45PercentOfTheParent()
{
    QFETCH(bool, right);
    QFETCH(int, parentWidth);
    QFETCH(int, maximumWidth);
    // Resized before the palette is built, so the limit is checked for a parent that already has
    // its final width.
    m_parent->resize(parentWidth, 600);

    VqDockPalette *palette = makePalette(right);

    QCOMPARE(palette->maximumWidth(), maximumWidth);
}

void tst_VqDockPalette::dragOnTheTabStrip_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("wantedWidth");
    QTest::addColumn<int>("widthAfterMove");
    QTest::addColumn<int>("widthAfterRelease");
    QTest::addColumn<int>("selectionRequests");

    QTest::newRow("left widens") << false << 320 << 320 << 320 << 1;
    QTest::newRow("right narrows") << true << 200 << 200 << 200 << 1;
    // The palette folds during the move, and the release must leave it folded. Treating that
    // release as a click on the current tab would open it again.
    QTest::newRow("left below the collapse width folds") << false << 120 << 0 << 0 << 1;
    QTest::newRow("right below the collapse width folds") << true << 120 << 0 << 0 << 1;
    // The width stays; with nothing resized the release is a click on the current tab.
    QTest::newRow("beyond the maximum keeps the width") << false << 460 << 270 << 0 << 1;
}

void tst_VqDockPalette::dragOnTheTabStrip()
{
    QFETCH(bool, right);
    QFETCH(int, wantedWidth);
    QFETCH(int, widthAfterMove);
    QFETCH(int, widthAfterRelease);
    QFETCH(int, selectionRequests);
    VqDockPalette *palette = makePalette(right);
    clickTab(palette);
    // Created after the opening click, so only the request from the drag is counted.
    QSignalSpy requests(palette, &VqDockPalette::pageSelectionChangedRequired);
    const QPoint to = stripPointForWidth(palette, wantedWidth);

    QTest::mousePress(palette->tabStrip(), Qt::LeftButton, Qt::NoModifier, firstTab);
    QTest::mouseMove(palette->tabStrip(), to);
    // Compared before the release because the release can change the width as well: in the row
    // beyond the maximum, 270 after the move turns into 0.
    QCOMPARE(palette->width(), widthAfterMove);
    QTest::mouseRelease(palette->tabStrip(), Qt::LeftButton, Qt::NoModifier, to);

    QCOMPARE(palette->width(), widthAfterRelease);
    QCOMPARE(requests.size(), selectionRequests);
}

void tst_VqDockPalette::pressPositionChoosesTheTab_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("currentTab");
    QTest::addColumn<int>("width");

    // A click on the current tab opens the palette; one on another tab only selects it.
    QTest::newRow("y 50 is the first tab") << 2 << 50 << 0 << 270;
    QTest::newRow("y 51, the gap below it, too") << 2 << 51 << 0 << 270;
    // Counting from the strip's top, y up to 51 belongs to the first tab and 52 starts the second.
    // The click only selects here, so the palette stays folded at 0.
    QTest::newRow("y 52 is the second tab") << 2 << 52 << 1 << 0;
    // The same y that counts as the first tab when another follows lies past the end of a strip
    // with one tab, so the palette stays folded.
    QTest::newRow("below the only tab is no click") << 1 << 51 << 0 << 0;
}

void tst_VqDockPalette::pressPositionChoosesTheTab()
{
    QFETCH(int, tabs);
    QFETCH(int, y);
    QFETCH(int, currentTab);
    QFETCH(int, width);
    VqDockPalette *palette = makePalette(false);
    if (tabs == 2)
        addTestTab(palette, QStringLiteral("second"));
    // Sets the starting tab whatever adding the second one did, so that only y decides the
    // outcome.
    palette->showTabAt(0);

    clickTab(palette, QPoint(15, y));

    QCOMPARE(palette->currentTab(), currentTab);
    QCOMPARE(palette->currentPage(), palette->tabWidgets().at(currentTab));
    QCOMPARE(palette->width(), width);
}

void tst_VqDockPalette::tabletInputActsAsTheMouse_data()
{
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<int>("wantedWidth");
    QTest::addColumn<int>("width");

    // A width of -1 marks a tap: no move is sent, and the release comes at the point of the press.
    QTest::newRow("a tap on the current tab opens") << false << -1 << 270;
    QTest::newRow("a pen drag resizes") << true << 350 << 350;
}

void tst_VqDockPalette::tabletInputActsAsTheMouse()
{
    QFETCH(bool, openFirst);
    QFETCH(int, wantedWidth);
    QFETCH(int, width);
    VqDockPalette *palette = makePalette(false);
    if (openFirst)
        clickTab(palette);
    QWidget *strip = palette->tabStrip();
    // Describes a pen with one contact point and two buttons. It lives for the whole test because
    // the events keep a pointer to it.
    const QPointingDevice pen(QStringLiteral("dock test pen"), 4101, QInputDevice::DeviceType::Stylus,
                              QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 2);
    const auto send = [&](QEvent::Type type, const QPoint &position) {
        const bool down = type != QEvent::TabletRelease;
        // Pressure and held buttons are set while the pen is down and empty on release, whereas
        // the left button is named throughout as the one that changed.
        QTabletEvent event(type, &pen, position, strip->mapToGlobal(position), down ? 0.5 : 0.0, 0, 0, 0, 0, 0,
                           Qt::NoModifier, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton);
        QCoreApplication::sendEvent(strip, &event);
        // Qt follows an ignored tablet event with a synthesised mouse event, so the strip has to
        // accept each one or a single tap could act twice.
        return event.isAccepted();
    };

    QVERIFY(send(QEvent::TabletPress, firstTab));
    const QPoint to = wantedWidth < 0 ? firstTab : stripPointForWidth(palette, wantedWidth);
    if (wantedWidth >= 0)
        QVERIFY(send(QEvent::TabletMove, to));
    QVERIFY(send(QEvent::TabletRelease, to));

    QCOMPARE(palette->width(), width);
}

void tst_VqDockPalette::removeTabKeepsTheHighlightedTab_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("highlighted");

    QTest::newRow("a tab after the highlighted one") << 1 << "c" << "b";
    // Removing a moves c from index 2 to 1, so the current index has to drop with it; left at 2 it
    // would point past the end.
    QTest::newRow("a tab before the highlighted one") << 2 << "a" << "c";
    // With no tab after it, the highlight falls back to the one before. In the next row c moves up
    // into index 1, so the index stays and the highlight passes to c.
    QTest::newRow("the highlighted last tab") << 2 << "c" << "b";
    QTest::newRow("the highlighted middle tab") << 1 << "b" << "c";
    QTest::newRow("a widget that is no tab") << 1 << "hidden" << "b";
}

void tst_VqDockPalette::removeTabKeepsTheHighlightedTab()
{
    QFETCH(int, current);
    QFETCH(QString, removed);
    QFETCH(QString, highlighted);
    VqDockPalette *palette = makePalette(true);
    // The first tab is called "first", not "a". That does not matter, since no row expects it to
    // end up highlighted.
    QMap<QString, VqDockPaletteWidget *> tabs{{QStringLiteral("a"), palette->tabWidgets().first()}};
    for (const char *name : {"b", "c"})
        tabs.insert(QLatin1String(name), addTestTab(palette, QLatin1String(name)));
    // Registered but not added, as its visible state is false. Removing it must leave the tabs and
    // the highlight alone.
    tabs.insert(QStringLiteral("hidden"), addTestTab(palette, QStringLiteral("hidden"), boardAndDesktop, false));
    palette->showTabAt(current);

    palette->removeTab(tabs.value(removed));

    QCOMPARE(palette->tabWidgets().at(palette->currentTab())->name(), highlighted);
    // The strip must have been resized to the remaining tabs.
    QCOMPARE(palette->tabStrip()->height(), palette->tabStripHeight());
}

void tst_VqDockPalette::highlightedPageComesBackAfterTheDownloads()
{
    VqDockPalette *palette = makePalette(true);
    VqDockPaletteWidget *library = palette->tabWidgets().first();
    VqDockPaletteWidget *cache = addTestTab(palette, QStringLiteral("cache"));
    auto *downloads = new TestTab(QStringLiteral("downloads"), {eVqDockPaletteWidgetMode_Board}, false);
    palette->registerTabWidget(downloads);
    // Called after all three tabs are registered, so that the signals of downloads, which is not
    // yet among the tabs, are connected too.
    palette->connectTabSignals();
    palette->showTabAt(1);

    emit downloads->showTab(downloads);
    QCOMPARE(palette->tabWidgets(), (QList<VqDockPaletteWidget *>{library, cache, downloads}));
    QCOMPARE(palette->currentPage(), downloads);
    // Page and index part here on purpose: downloads is on show, while the index stays on cache,
    // the tab to come back to.
    QCOMPARE(palette->currentTab(), 1);

    emit downloads->hideTab(downloads);
    // Sent directly on the shared manager, so no real download is needed. After both signals the
    // palette must show cache again and downloads must have lost its visible state.
    emit VqDownloadManager::instance()->allDownloadsFinished();

    QCOMPARE(palette->currentTab(), 1);
    QCOMPARE(palette->currentPage(), cache);
    QVERIFY(!downloads->visibleState());
}

void tst_VqDockPalette::modeSwitchOffersItsTabsAndRemembersTheSelectedOne()
{
    // The cast down holds because makePalette(false) creates a VqLeftPalette.
    auto *left = static_cast<VqLeftPalette *>(makePalette(false));
    VqDockPaletteWidget *everywhere = left->tabWidgets().first();
    VqDockPaletteWidget *boardOnly = addTestTab(left, QStringLiteral("board only"), {eVqDockPaletteWidgetMode_Board});
    left->showTabAt(1);

    QVERIFY(left->applyMode(eVqDockPaletteWidgetMode_Desktop));
    // The second tab is for the board only, so desktop mode leaves one tab and the selected index
    // 1 no longer exists; the first tab takes over.
    QCOMPARE(left->tabWidgets(), QList<VqDockPaletteWidget *>{everywhere});
    QCOMPARE(left->currentPage(), everywhere);

    QVERIFY(left->applyMode(eVqDockPaletteWidgetMode_Board));
    // Coming back restores index 1, not the tab that was current in desktop mode.
    QCOMPARE(left->currentPage(), boardOnly);
    QCOMPARE(left->currentTab(), 1);

    // Neither tab is shown in web mode, so applyMode() returns false and the strip shrinks to
    // nothing.
    QVERIFY(!left->applyMode(eVqDockPaletteWidgetMode_Web));
    QVERIFY(left->tabWidgets().isEmpty());
    QCOMPARE(left->tabStrip()->height(), 0);

    // Setting a document forgets the remembered selection. Without this call the board mode would
    // return to tab 1 as it did above.
    left->onDocumentSet(nullptr);
    QVERIFY(left->applyMode(eVqDockPaletteWidgetMode_Board));
    QCOMPARE(left->currentTab(), 0);
}

void tst_VqDockPalette::deletingAPaletteTakesItsTabStrip()
{
    VqDockPalette *palette = makePalette(false);
    // A QPointer turns null when its object dies, which a plain pointer could not show. The check
    // follows the delete directly, so the strip must not wait for the event loop to be destroyed.
    QPointer<QWidget> strip = palette->tabStrip();

    delete palette;

    QVERIFY(strip.isNull());
}

void tst_VqDockPalette::tabPicturesLoad_data()
{
    QTest::addColumn<QString>("path");
    for (const char *name : {"up_arrow", "down_arrow", "left_arrow", "right_arrow", "pages_open", "pages_close",
                             "cache_open", "cache_close", "download_open", "download_close"})
        QTest::newRow(name) << QStringLiteral(":images/%1.png").arg(QLatin1String(name));
}

void tst_VqDockPalette::tabPicturesLoad()
{
    QFETCH(QString, path);
    // A pixmap is null when the resource is missing as well as when it cannot be decoded, so
    // either one fails the row.
    QVERIFY(!QPixmap(path).isNull());
}

void tst_VqDockPalette::styleSheetColoursTheTabs()
{
    QWidget tab;
    tab.setAttribute(Qt::WA_StyledBackground);
    // Set on the parent, the style sheet also applies to the box and the button created under it.
    tab.setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));
    tab.resize(200, 200);
    QWidget box(&tab);
    // The style rules are meant to find the box and the button by these object names, so the names
    // must match those in the style sheet.
    box.setObjectName(QStringLiteral("DockPaletteWidgetBox"));
    box.setAttribute(Qt::WA_StyledBackground);
    box.setGeometry(10, 10, 80, 80);
    QPushButton button(&tab);
    button.setObjectName(QStringLiteral("DockPaletteWidgetButton"));
    button.setCheckable(true);
    button.setChecked(true);
    // Lies clear of the box, which ends before 90, so each centre pixel belongs to one child. The
    // button has no text that could cover its centre.
    button.setGeometry(100, 100, 60, 40);

    QCOMPARE(pixelAtCentre(&tab, &box), QColor(0xEE, 0xEE, 0xEE));
    QCOMPARE(pixelAtCentre(&tab, &button), QColor(0xBB, 0xBB, 0xBB));
}

VQ_TEST_CLASS(tst_VqDockPalette)
#include "tst_VqDockPalette.moc"
