// The spotlight tab: shows the active page's spotlight and edits it.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqCachePropertiesWidget.h"

#include "tools/VqGraphicsCache.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "app/VqAnswerProvider.h"

#include <QColor>
#include <QIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace tst_VqCachePropertiesWidgetControls {
// Exercises the spotlight tab with a page from a temporary document on the environment's board.
// init() builds environment, document, page and tab, and showSpotlight() then puts a spotlight
// with chosen values on the page, activates the page and shows the tab. The tests click or key the
// controls, which are told apart by position, and compare the tab, the spotlight item and the
// tab's show and hide signals. For the hole size they also save the page and read the value back
// from its file.
struct Controls
{
    QPushButton *color = nullptr;
    QPushButton *square = nullptr;
    QPushButton *circle = nullptr;
    QPushButton *close = nullptr;
    QSlider *size = nullptr;
};

// The tab's controls in the order the rows show them.
Controls controlsOf(const VqCachePropertiesWidget &tab)
{
    const QList<QPushButton *> buttons = tab.findChildren<QPushButton *>();
    // The buttons are identified by their place in the child list alone, so a button added to or
    // taken from the tab must be matched here. With any other count all pointers stay null, and
    // init() stops on the null size.
    if (buttons.size() != 4)
        return {};
    return {buttons[0], buttons[1], buttons[2], buttons[3], tab.findChild<QSlider *>()};
}

// Draws the icon at 32 by 32 and reads its middle pixel, away from anything drawn along the
// swatch's edge.
QColor swatchColor(const QPushButton *colorButton)
{
    return colorButton->icon().pixmap(32, 32).toImage().pixelColor(16, 16);
}
} // namespace tst_VqCachePropertiesWidgetControls

using namespace tst_VqCachePropertiesWidgetControls;

class tst_VqCachePropertiesWidget final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void activePage_showsItsSpotlight();
    void pageWithoutSpotlight_hidesAndDisablesTheTab();
    void closeButton_takesTheSpotlightOffThePage();
    void colorDialog_data();
    void colorDialog();
    void shapeButtons_data();
    void shapeButtons();
    void sizeSlider_onlyTheUsersMoveResizesTheHole_data();
    void sizeSlider_onlyTheUsersMoveResizesTheHole();

private:
    /// A page carrying a spotlight with these values, made the active page
    /// while the tab follows the board.
    VqGraphicsCache *showSpotlight(const QColor &color, int shape, int size);
    /// The "shapeSize" the page file holds once the page is saved; empty on failure.
    QString savedHoleSize();

    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
    std::shared_ptr<VqGraphicsScene> m_page;
    std::unique_ptr<VqCachePropertiesWidget> m_tab;
};

void tst_VqCachePropertiesWidget::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqSceneTestEnvironment>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
    m_page = m_document->newPage();
    m_tab = std::make_unique<VqCachePropertiesWidget>(nullptr, "VqCachePropertiesWidget");
    // Checked once here, so the tests can use the controls without null checks of their own.
    QVERIFY(controlsOf(*m_tab).size);
}

void tst_VqCachePropertiesWidget::cleanup()
{
    // Reverse of the order in init(): the tab goes while the page, document and board it works on
    // still exist.
    m_tab.reset();
    m_page.reset();
    m_document.reset();
    m_env.reset();
}

// The values are set before the page is activated, so what the tab shows must have been read from
// the spotlight rather than picked up from a later change. The returned pointer is only borrowed.
VqGraphicsCache *tst_VqCachePropertiesWidget::showSpotlight(const QColor &color, int shape, int size)
{
    m_page->addCache();
    VqGraphicsCache *spotlight = m_page->cacheInstance();
    spotlight->setCacheColor(color);
    spotlight->setHoleShape(shape);
    spotlight->setHoleSize(size);
    // Has to follow addCache(): activating a page that carries no spotlight hides and disables the
    // tab instead.
    m_env->board().setActiveScene(m_page);
    m_tab->show();
    return spotlight;
}

void tst_VqCachePropertiesWidget::activePage_showsItsSpotlight()
{
    // Attached before showSpotlight(), because the signal is sent while that call runs.
    QSignalSpy showTab(m_tab.get(), &VqDockPaletteWidget::showTab);

    showSpotlight(Qt::darkBlue, VqGraphicsCache::Square, 120);

    const Controls controls = controlsOf(*m_tab);
    QCOMPARE(controls.size->value(), 120);
    QCOMPARE(swatchColor(controls.color), QColor(Qt::darkBlue));
    QVERIFY(controls.square->isChecked());
    QVERIFY(!controls.circle->isChecked());
    QVERIFY(m_tab->isEnabled());
    // How often showTab is sent is left open; only the last one is examined, and it must name this
    // tab.
    QVERIFY(!showTab.isEmpty());
    QCOMPARE(showTab.last().first().value<VqDockPaletteWidget *>(), m_tab.get());
}

void tst_VqCachePropertiesWidget::pageWithoutSpotlight_hidesAndDisablesTheTab()
{
    QSignalSpy hideTab(m_tab.get(), &VqDockPaletteWidget::hideTab);

    // addCache() has not been called on this page, so activation finds no spotlight and must send
    // exactly one hideTab.
    m_env->board().setActiveScene(m_page);

    QCOMPARE(hideTab.count(), 1);
    QVERIFY(!m_tab->isEnabled());
}

void tst_VqCachePropertiesWidget::closeButton_takesTheSpotlightOffThePage()
{
    VqGraphicsCache *spotlight = showSpotlight(Qt::black, VqGraphicsCache::Circle, 100);
    // Both spies start after the spotlight is up, so the signals from opening it are not counted.
    // Closing must give one hideTab and no showTab.
    QSignalSpy hideTab(m_tab.get(), &VqDockPaletteWidget::hideTab);
    QSignalSpy showTab(m_tab.get(), &VqDockPaletteWidget::showTab);

    QTest::mouseClick(controlsOf(*m_tab).close, Qt::LeftButton);

    QVERIFY(!m_page->items().contains(spotlight));
    QCOMPARE(m_page->cacheInstance(), spotlight); // taken off, not deleted
    QCOMPARE(hideTab.count(), 1);
    QVERIFY(showTab.isEmpty());

    // The page kept the spotlight it took off, so adding it again must bring back the same object
    // and ask for the tab once more.
    m_page->addCache();

    QVERIFY(m_page->items().contains(spotlight));
    QVERIFY(!showTab.isEmpty());
}

void tst_VqCachePropertiesWidget::colorDialog_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QColor>("shown");

    QTest::newRow("a chosen colour") << QVariant(QColor(Qt::green)) << QColor(Qt::green);
    // An empty answer plays the cancelled dialog, after which the spotlight keeps the red it was
    // given at the start.
    QTest::newRow("cancelled: nothing changes") << QVariant() << QColor(Qt::red);
}

void tst_VqCachePropertiesWidget::colorDialog()
{
    QFETCH(QVariant, answer);
    QFETCH(QColor, shown);
    VqGraphicsCache *spotlight = showSpotlight(Qt::red, VqGraphicsCache::Circle, 100);
    // Must exist before the click, because it answers the dialog that the click opens.
    VqAnswerProvider answers(answer);

    QTest::mouseClick(controlsOf(*m_tab).color, Qt::LeftButton);

    // Makes sure a dialog was really asked; otherwise the cancelled row would also pass if the
    // button did nothing.
    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::ColorDialog);
    QCOMPARE(spotlight->cacheColor(), shown);
    QCOMPARE(swatchColor(controlsOf(*m_tab).color), shown);
}

void tst_VqCachePropertiesWidget::shapeButtons_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("clickSquare");
    QTest::addColumn<int>("chosen");

    QTest::newRow("square chosen") << int(VqGraphicsCache::Circle) << true << int(VqGraphicsCache::Square);
    QTest::newRow("circle chosen") << int(VqGraphicsCache::Square) << false << int(VqGraphicsCache::Circle);
    // A checkable button that merely toggled would switch itself off on the second click and leave
    // no shape chosen.
    QTest::newRow("circle clicked again stays chosen")
        << int(VqGraphicsCache::Circle) << false << int(VqGraphicsCache::Circle);
}

void tst_VqCachePropertiesWidget::shapeButtons()
{
    QFETCH(int, shape);
    QFETCH(bool, clickSquare);
    QFETCH(int, chosen);
    VqGraphicsCache *spotlight = showSpotlight(Qt::black, shape, 100);
    const Controls controls = controlsOf(*m_tab);

    QTest::mouseClick(clickSquare ? controls.square : controls.circle, Qt::LeftButton);

    QCOMPARE(spotlight->holeShape(), chosen);
    // Both buttons are compared, so neither two checked shapes nor none can pass.
    QCOMPARE(controls.square->isChecked(), chosen == VqGraphicsCache::Square);
    QCOMPARE(controls.circle->isChecked(), chosen == VqGraphicsCache::Circle);
}

QString tst_VqCachePropertiesWidget::savedHoleSize()
{
    QString error;
    // The page is written and read back under the same index, 0.
    if (!VqSvgSubsetAdaptor::persistScene(m_document->proxy(), m_page, 0, &error)) {
        // init() makes unexpected warnings fail the test, so this both reports the reason and
        // fails it.
        qWarning("%s", qPrintable(error));
        return QString();
    }
    const QString page = QString::fromUtf8(VqSvgSubsetAdaptor::readPageFile(m_document->proxy(), 0));
    // Takes the first match and accepts whole digits only: shapeSize="100" yields 100. A missing
    // or fractional value yields an empty string, which matches no expected size.
    return QRegularExpression(QStringLiteral("shapeSize=\"(\\d+)\"")).match(page).captured(1);
}

void tst_VqCachePropertiesWidget::sizeSlider_onlyTheUsersMoveResizesTheHole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("key"); // 0: only shown
    QTest::addColumn<int>("resized");

    // The slider runs from 50 to 200, so it cannot show 300 or 30. The spotlight must keep such a
    // size; copying the slider's clamped value back would turn 300 into 200.
    QTest::newRow("shown larger than the slider reaches") << 300 << 0 << 300;
    QTest::newRow("shown smaller than the slider reaches") << 30 << 0 << 30;
    QTest::newRow("moved to the slider's end") << 100 << int(Qt::Key_End) << 200;
    // Home and End jump to the slider's limits, so 300 becomes 50 here and 100 becomes 200 in the
    // row above.
    QTest::newRow("larger than the slider reaches, moved to its start") << 300 << int(Qt::Key_Home) << 50;
}

void tst_VqCachePropertiesWidget::sizeSlider_onlyTheUsersMoveResizesTheHole()
{
    QFETCH(int, size);
    QFETCH(int, key);
    QFETCH(int, resized);
    VqGraphicsCache *spotlight = showSpotlight(Qt::black, VqGraphicsCache::Circle, size);

    // Rows with key 0 send no input and test showing alone.
    if (key)
        QTest::keyClick(controlsOf(*m_tab).size, Qt::Key(key));

    QCOMPARE(spotlight->holeSize(), resized);
    // The saved file is compared too, so a clamped size cannot slip in while the page is stored.
    QCOMPARE(savedHoleSize(), QString::number(resized));
}

VQ_TEST_CLASS(tst_VqCachePropertiesWidget)
#include "tst_VqCachePropertiesWidget.moc"
