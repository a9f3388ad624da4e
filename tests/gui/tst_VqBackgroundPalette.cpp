// The background palette: the grid-size slider shows the active page's grid
// without touching the page; only a user move or the reset button writes it.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqBackgroundPalette.h"

#include "app/VqApplication.h"
#include "foundation/VqSettings.h"
#include "gui/VqActionPaletteButton.h"
#include "scene/VqGraphicsScene.h"

#include <QAction>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqBackgroundPaletteHelpers {
// Drives a background palette against a live page and the static grid settings, and checks that
// showing or refreshing only reads the page while keys and clicks write to it. Each test starts
// from init(), which builds environment, main window, parent and palette in that order, and ends
// in cleanup(), which takes them down in reverse and puts the settings back. showPage() hands over
// an active page with its modified flag cleared, so a later isModified() tells whether the palette
// wrote. Buttons are looked up by the QAction they carry, and the lookup gives null when none
// matches.
VqActionPaletteButton *buttonShowing(const QWidget *palette, const QAction *action)
{
    for (VqActionPaletteButton *button : palette->findChildren<VqActionPaletteButton *>()) {
        if (button->defaultAction() == action)
            return button;
    }
    return nullptr;
}
} // namespace tst_VqBackgroundPaletteHelpers

using namespace tst_VqBackgroundPaletteHelpers;

class tst_VqBackgroundPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening_showsThePageWithoutModifyingIt_data();
    void opening_showsThePageWithoutModifyingIt();
    void arrowKeys_moveInStepsOfTwoWithinTheRange_data();
    void arrowKeys_moveInStepsOfTwoWithinTheRange();
    void pageChange_movesTheSliderWithoutWriting();
    void resetButton_writesTheDefaultGridSize_data();
    void resetButton_writesTheDefaultGridSize();
    void intermediateLinesButton_setsThePageWithoutModifyingIt();
    void labels_followTheBackground_data();
    void labels_followTheBackground();
    void hiddenAction_hidesItsButton();
    void withoutPage_sliderMoveSetsOnlyNewPagesGrid();
    void clearLayout_leavesNoButtonBehind();

private:
    std::shared_ptr<VqGraphicsScene> showPage(int gridSize, bool intermediateLines = false);
    QSlider *slider() const;

    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    std::unique_ptr<QWidget> m_parent;
    VqBackgroundPalette *m_palette = nullptr; // child of m_parent
    // The values the three static settings had before the test. cleanup() puts them back, so a
    // slider move or a reset in one test does not leak into the next.
    int m_gridSize = 0;
    int m_defaultGridSize = 0;
    bool m_intermediateGridLines = false;
};

void tst_VqBackgroundPalette::init()
{
    // Qt Test drops this rule when a test function ends, so it has to be set again before each
    // one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // Read before the environment, window and palette are built, so that cleanup() returns to the
    // state from before their construction.
    m_gridSize = VqSettings::currentGridSize;
    m_defaultGridSize = VqSettings::defaultGridSize;
    m_intermediateGridLines = VqSettings::intermediateGridLines;
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    VqApplication::mainWindow = m_mainWindow->window();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(1000, 700);
    // A child widget becomes visible only when its parent is, so the tests' later
    // m_palette->show() depends on this.
    m_parent->show();
    const VqMainWindow *window = m_mainWindow->window();
    // Only the two background actions are passed in. The grid-size and intermediate-lines buttons
    // that tests look up come from the palette itself.
    m_palette = new VqBackgroundPalette({window->actionPlainLightBackground, window->actionCrossedLightBackground},
                                        m_parent.get());
}

void tst_VqBackgroundPalette::cleanup()
{
    // Deletes the palette with its parent while the window whose actions its buttons show still
    // exists.
    m_parent.reset();
    // The static pointer only borrows the window, so it is cleared before m_mainWindow destroys
    // it.
    VqApplication::mainWindow = nullptr;
    m_mainWindow.reset();
    m_environment.reset();
    VqSettings::currentGridSize = m_gridSize;
    VqSettings::defaultGridSize = m_defaultGridSize;
    VqSettings::intermediateGridLines = m_intermediateGridLines;
}

// Returns a page that is already the active scene. The modified flag is cleared after the setters
// but before activation, so a write caused by the activation itself would show up in isModified()
// as well.
std::shared_ptr<VqGraphicsScene> tst_VqBackgroundPalette::showPage(int gridSize, bool intermediateLines)
{
    auto page = VqGraphicsScene::create(nullptr, true);
    page->setBackgroundGridSize(gridSize);
    page->setIntermediateLines(intermediateLines);
    page->setModified(false);
    m_environment->board().setActiveScene(page);
    return page;
}

QSlider *tst_VqBackgroundPalette::slider() const
{
    // The lookup goes by type alone, so a second QSlider in the palette could make the tests read
    // the wrong one.
    return m_palette->findChild<QSlider *>();
}

void tst_VqBackgroundPalette::opening_showsThePageWithoutModifyingIt_data()
{
    QTest::addColumn<int>("pageGrid");
    QTest::addColumn<bool>("intermediateLines");
    QTest::addColumn<int>("sliderValue");

    QTest::newRow("grid 40") << 40 << false << 40;
    QTest::newRow("grid 40 with intermediate lines") << 40 << true << 40;
    // A page may hold a grid the slider cannot show. Here the slider stops at its maximum, yet the
    // page must still report 200 afterwards; writing the clamped value back would fail the test.
    QTest::newRow("grid above the range") << 200 << false << VqSettings::maxGridSize;
    QTest::newRow("grid below the range") << 6 << false << VqSettings::minGridSize;
}

void tst_VqBackgroundPalette::opening_showsThePageWithoutModifyingIt()
{
    QFETCH(int, pageGrid);
    QFETCH(bool, intermediateLines);
    QFETCH(int, sliderValue);
    const auto page = showPage(pageGrid, intermediateLines);

    m_palette->show();

    QCOMPARE(slider()->value(), sliderValue);
    QCOMPARE(m_mainWindow->window()->actionDrawIntermediateGridLines->isChecked(), intermediateLines);
    QCOMPARE(page->backgroundGridSize(), pageGrid);
    QVERIFY(!page->isModified());
    // The settings must equal what init() saved: looking at a page does not choose the grid for
    // new ones.
    QCOMPARE(VqSettings::currentGridSize, m_gridSize);
    QCOMPARE(VqSettings::intermediateGridLines, m_intermediateGridLines);
}

void tst_VqBackgroundPalette::arrowKeys_moveInStepsOfTwoWithinTheRange_data()
{
    QTest::addColumn<int>("pageGrid");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("newGrid");

    // One key press is worth 2, so 40 becomes 42 or 38. In the two rows at the range ends the
    // slider cannot move, and newGrid equals pageGrid.
    QTest::newRow("right") << 40 << Qt::Key_Right << 42;
    QTest::newRow("left") << 40 << Qt::Key_Left << 38;
    QTest::newRow("right stops at the maximum") << VqSettings::maxGridSize << Qt::Key_Right << VqSettings::maxGridSize;
    QTest::newRow("left stops at the minimum") << VqSettings::minGridSize << Qt::Key_Left << VqSettings::minGridSize;
}

void tst_VqBackgroundPalette::arrowKeys_moveInStepsOfTwoWithinTheRange()
{
    QFETCH(int, pageGrid);
    QFETCH(Qt::Key, key);
    QFETCH(int, newGrid);
    const auto page = showPage(pageGrid);
    m_palette->show();

    QTest::keyClick(slider(), key);

    QCOMPARE(slider()->value(), newGrid);
    QCOMPARE(page->backgroundGridSize(), newGrid);
    // At a range end nothing moved, so the page must stay unmodified and the setting keep its
    // saved value. From 40 with the right key, both page and setting become 42.
    const bool moved = newGrid != pageGrid;
    QCOMPARE(page->isModified(), moved);
    QCOMPARE(VqSettings::currentGridSize, moved ? newGrid : m_gridSize);
}

void tst_VqBackgroundPalette::pageChange_movesTheSliderWithoutWriting()
{
    showPage(40);
    m_palette->show();
    const auto next = showPage(60);

    // Called explicitly, so the test does not depend on whether activating a page already updates
    // a visible palette.
    m_palette->refresh();

    QCOMPARE(slider()->value(), 60);
    QCOMPARE(next->backgroundGridSize(), 60);
    QVERIFY(!next->isModified());
}

void tst_VqBackgroundPalette::resetButton_writesTheDefaultGridSize_data()
{
    QTest::addColumn<int>("pageGrid");

    QTest::newRow("page differs from the default") << 40;
    // A QSlider set to the value it already has emits no valueChanged(), so this row fails if the
    // reset reaches the page only through the slider's signal.
    QTest::newRow("slider already at the default") << 30;
}

void tst_VqBackgroundPalette::resetButton_writesTheDefaultGridSize()
{
    QFETCH(int, pageGrid);
    // Set before the click, to a value the rows can name; cleanup() restores the old default.
    VqSettings::defaultGridSize = 30;
    const auto page = showPage(pageGrid);
    m_palette->show();
    auto *reset = buttonShowing(m_palette, m_mainWindow->window()->actionDefaultGridSize);
    QVERIFY(reset);

    QTest::mouseClick(reset, Qt::LeftButton);

    QCOMPARE(slider()->value(), 30);
    QCOMPARE(page->backgroundGridSize(), 30);
    QVERIFY(page->isModified());
    QCOMPARE(VqSettings::currentGridSize, 30);
}

void tst_VqBackgroundPalette::intermediateLinesButton_setsThePageWithoutModifyingIt()
{
    const auto page = showPage(40);
    m_palette->show();
    auto *button = buttonShowing(m_palette, m_mainWindow->window()->actionDrawIntermediateGridLines);
    QVERIFY(button);

    // showPage(40) leaves the lines off, so a single click turns them on for both the page and the
    // setting. Unlike a new grid size, this leaves the modified flag clear.
    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(page->intermediateLines());
    QVERIFY(VqSettings::intermediateGridLines);
    QVERIFY(!page->isModified());
}

void tst_VqBackgroundPalette::labels_followTheBackground_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("textColor");

    QTest::newRow("dark page") << true << QColor(Qt::white);
    QTest::newRow("light page") << false << QColor(Qt::black);
}

void tst_VqBackgroundPalette::labels_followTheBackground()
{
    QFETCH(bool, dark);
    QFETCH(QColor, textColor);
    const auto page = showPage(40);
    // The page opens with the opposite background, so labels coloured once at show() and not again
    // in backgroundChanged() would fail.
    page->setBackground(!dark, VqPageBackground::Plain);
    m_palette->show();

    page->setBackground(dark, VqPageBackground::Plain);
    m_palette->backgroundChanged();

    const QList<QLabel *> labels = m_palette->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    for (QLabel *label : labels) {
        // Style sheet colours reach a widget's palette when it is polished, which may otherwise
        // wait until it is shown.
        label->ensurePolished();
        QCOMPARE(label->palette().color(label->foregroundRole()), textColor);
    }
}

void tst_VqBackgroundPalette::hiddenAction_hidesItsButton()
{
    m_palette->show();
    QAction *action = m_mainWindow->window()->actionDrawIntermediateGridLines;

    action->setVisible(false);

    // isHidden() reports an explicit hide, whereas a plain visibility check would also pass if
    // only an ancestor were hidden.
    QVERIFY(buttonShowing(m_palette, action)->isHidden());
}

void tst_VqBackgroundPalette::withoutPage_sliderMoveSetsOnlyNewPagesGrid()
{
    m_palette->show();
    // Read from the slider, since no page dictates a value here. The expected before + 2 needs a
    // start at least one step below the maximum.
    const int before = slider()->value();

    QTest::keyClick(slider(), Qt::Key_Right);

    QCOMPARE(VqSettings::currentGridSize, before + 2);
}

void tst_VqBackgroundPalette::clearLayout_leavesNoButtonBehind()
{
    const VqMainWindow *window = m_mainWindow->window();

    m_palette->clearLayout();

    QVERIFY(!m_palette->buttonForAction(window->actionPlainLightBackground));
    // Checked with no event loop in between, so the child widgets must be gone when clearLayout()
    // returns; a deferred deletion would still find them here.
    QVERIFY(m_palette->findChildren<QWidget *>().isEmpty());
    QVERIFY(m_palette->actions().isEmpty());
}

VQ_TEST_CLASS(tst_VqBackgroundPalette)
#include "tst_VqBackgroundPalette.moc"
