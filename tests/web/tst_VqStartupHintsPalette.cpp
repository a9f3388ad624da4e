// The start-up hints: a fixed palette placed high in the middle of the board,
// a check box that decides the next start, and a page that keeps to the hints.
#include "support/VqTestWebEngine.h"
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"
#include "web/VqTestWebPackage.h"

#include "app/VqAnswerProvider.h"
#include "gui/VqStartupHintsPalette.h"
#include "widgets/VqWebEngineView.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWidget>

#include <memory>

// Shows the hints palette on a board widget of fixed size and checks its place, its check box, its
// close image and the way its page treats links. Before each test init() makes an empty hints
// folder and a new board, and points the settings to that folder before a palette exists. The
// tests reach check box and page by searching the widget tree, so makePalette() has to come first.
// Palettes are handed to the board, and cleanup() clears them away by deleting it.
class tst_VqStartupHintsPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsCentredAtOneFifthOfTheFreeHeight();
    void visibleNextTimeWritesTheSetting_data();
    void visibleNextTimeWritesTheSetting();
    void closeImageHidesThePalette_data();
    void closeImageHidesThePalette();
    void showsWithoutHintsPage();
    void webLinkOpensTheSystemBrowserOnly();

private:
    /// A palette on a 1920 x 1080 board, over the hints folder.
    VqStartupHintsPalette *makePalette();
    QWebEnginePage *hintsPage() const;

    std::unique_ptr<QTemporaryDir> m_hints;
    std::unique_ptr<QWidget> m_board;
};

void tst_VqStartupHintsPalette::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqStartupHintsPalette::init()
{
    // Set for each test anew, because QtTest drops such patterns when a test function ends.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // The previous folder is removed only here, after cleanup() has deleted the board whose page
    // may have used it.
    m_hints = std::make_unique<QTemporaryDir>();
    QVERIFY(m_hints->isValid());
    VqSettings::instance()->setValue(QStringLiteral("StartupHintsDirectory"), m_hints->path());
    m_board = std::make_unique<QWidget>();
    m_board->resize(1920, 1080);
    m_board->show();
}

void tst_VqStartupHintsPalette::cleanup()
{
    // The board goes before the setting is reset, so no palette is left that could still write it.
    m_board.reset();
    VqSettings::instance()->appEnableStartupHints->reset();
}

VqStartupHintsPalette *tst_VqStartupHintsPalette::makePalette()
{
    // Not shown yet, so a test can prepare its spies first. The board is the parent, and the
    // caller must not delete the result.
    return new VqStartupHintsPalette(m_board.get());
}

QWebEnginePage *tst_VqStartupHintsPalette::hintsPage() const
{
    // Needs a palette on the board: without one findChild() gives null.
    return m_board->findChild<VqWebEngineView *>()->page();
}

void tst_VqStartupHintsPalette::showsCentredAtOneFifthOfTheFreeHeight()
{
    VqStartupHintsPalette *palette = makePalette();
    QVERIFY(!palette->isVisible());

    palette->show();

    // Across, (1920 - 800) / 2 = 560. Down, the free height is 1080 - 600 = 480, and a fifth of it
    // is 96.
    QCOMPARE(palette->geometry(), QRect(560, 96, 800, 600));
}

void tst_VqStartupHintsPalette::visibleNextTimeWritesTheSetting_data()
{
    QTest::addColumn<bool>("shownAtStart");

    QTest::newRow("checking turns the hints on") << false;
    QTest::newRow("unchecking turns them off") << true;
}

void tst_VqStartupHintsPalette::visibleNextTimeWritesTheSetting()
{
    QFETCH(bool, shownAtStart);
    // Set before the palette is made, so that its check box can start from this value.
    VqSettings::instance()->appEnableStartupHints->setBool(shownAtStart);
    VqStartupHintsPalette *palette = makePalette();
    palette->show();
    auto *checkBox = palette->findChild<QCheckBox *>();
    QCOMPARE(checkBox->text(), QStringLiteral("Visible next time"));
    QCOMPARE(checkBox->isChecked(), shownAtStart);

    QTest::mouseClick(checkBox, Qt::LeftButton);
    // The check below reads the user's settings file, so the change has to be written out first.
    VqSettings::instance()->save();

    QCOMPARE(VqTestSettings::userFileValue(QStringLiteral("App/EnableStartupHints")).toBool(), !shownAtStart);
}

void tst_VqStartupHintsPalette::closeImageHidesThePalette_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("hides");

    QTest::newRow("inside the close image") << QPoint(5, 5) << true;
    // The edge lies between 41 and 42 on both axes: 41 still closes, 42 no longer does.
    QTest::newRow("its last pixel") << QPoint(41, 41) << true;
    QTest::newRow("right of it") << QPoint(42, 10) << false;
    QTest::newRow("below it") << QPoint(10, 42) << false;
}

void tst_VqStartupHintsPalette::closeImageHidesThePalette()
{
    QFETCH(QPoint, release);
    QFETCH(bool, hides);
    VqStartupHintsPalette *palette = makePalette();
    palette->show();

    // Sends a release without a press, so the place of the release alone decides.
    QTest::mouseRelease(palette, Qt::LeftButton, Qt::NoModifier, release);

    QCOMPARE(palette->isVisible(), !hides);
}

void tst_VqStartupHintsPalette::showsWithoutHintsPage()
{
    VqStartupHintsPalette *palette = makePalette();

    palette->show();

    QVERIFY(palette->isVisible());
    // The folder from init() has no index.html, so the page stays without an address; a warning
    // outside the allowed ones would fail the test too.
    QVERIFY(hintsPage()->url().isEmpty());
}

void tst_VqStartupHintsPalette::webLinkOpensTheSystemBrowserOnly()
{
    VqLoopbackHttpServer site;
    const QUrl webPage(site.url(QStringLiteral("/lesson.html")));
    const QString index = m_hints->filePath(QStringLiteral("index.html"));
    // Written before the palette is made, so the page is there whenever the palette looks for it.
    QVERIFY(VqTestWebPackage::writePage(index, {{QStringLiteral("web"), webPage.toString()}}));
    VqAnswerProvider answers;
    VqStartupHintsPalette *palette = makePalette();
    // Listens before show(), as the load could otherwise end unnoticed.
    QSignalSpy loaded(hintsPage(), &QWebEnginePage::loadFinished);
    palette->show();
    QVERIFY(loaded.wait(20000));

    const auto status = VqTestWebPackage::followLink(hintsPage(), QStringLiteral("web"), webPage);

    // The page must refuse the navigation: the load counts as stopped, and the hints stay in view.
    QCOMPARE(status, QWebEngineLoadingInfo::LoadStoppedStatus);
    QCOMPARE(hintsPage()->url(), QUrl::fromLocalFile(index));
    // The address went only to the system browser, so the site itself saw no request from the
    // page.
    QVERIFY(site.requests().isEmpty());
    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().constFirst().kind, VqAnswerProvider::BoxKind::SystemBrowser);
    QCOMPARE(answers.askedBoxes().constFirst().text, webPage.toString());
}

VQ_TEST_CLASS(tst_VqStartupHintsPalette)
#include "tst_VqStartupHintsPalette.moc"
