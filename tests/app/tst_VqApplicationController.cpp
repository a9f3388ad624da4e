// The application controller: modes, tool bars, desktop state, signals, multi-screen, screen layout, import,
// update check, captured pictures and embed codes.
#include "support/VqTestPagePictures.h"
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "adaptors/VqDocumentManager.h"

#include "board/VqBoardController.h"
#include "documents/VqDocumentController.h"
#include "board/VqDrawingController.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"
#include "desktop/VqDesktopAnnotationController.h"
#include "gui/VqActionPalette.h"
#include "gui/VqScreenMirror.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebController.h"
#include "web/WebView.h"
#include "widgets/VqGraphicsWidgetItem.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QRectF>
#include <QWebEnginePage>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tst_VqApplicationControllerUpdates {
using Reply = VqLoopbackHttpServer::Reply;

// Puts version and url into the JSON text unescaped, so neither may hold a quote or a backslash.
// Both are filled in by one arg() call, so a percent sign in the first is not taken for a place to
// put the second. A null url becomes an empty string in the JSON.
Reply manifest(const QString &version, const QString &url)
{
    Reply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QStringLiteral(R"({"version": "%1", "url": "%2"})").arg(version, url).toUtf8();
    return reply;
}

QString describe(const VqAnswerProvider::AskedBox &box)
{
    static const QHash<VqAnswerProvider::BoxKind, QString> kinds{
        {VqAnswerProvider::BoxKind::Question, QStringLiteral("question")},
        {VqAnswerProvider::BoxKind::Information, QStringLiteral("information")},
        {VqAnswerProvider::BoxKind::SystemBrowser, QStringLiteral("browser")}};
    return QStringList{kinds.value(box.kind, QStringLiteral("other")), box.title, box.text}.join(QLatin1Char('|'));
}
} // namespace tst_VqApplicationControllerUpdates

using namespace tst_VqApplicationControllerUpdates;
using MainMode = VqApplicationController::MainMode;

// Drives the real application controller together with the board, web and documents controllers it
// switches between. init() builds the whole set anew for each test row and cleanup() takes it down
// again, so a test starts on the board with a fresh server and no recorded boxes. Tests call the
// controller's slots or trigger the main window's actions, then read the result from its signals,
// the window's widgets, the display manager, the loopback server and the answer provider.
class tst_VqApplicationController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these three by name: initTestCase() runs once before all tests, init() and
    // cleanup() run around every data row. Renaming one turns it into an ordinary test.
    void initTestCase();
    void init();
    void cleanup();
    void startsOnTheBoard();
    // A slot ending in _data only supplies the rows for the test of the same name, and the columns
    // it adds must match the names and types that test fetches.
    void modeSwitch_data();
    void modeSwitch();
    void webMode_ctrlLGoesToTheAddressLine();
    void webMode_ctrlTOpensATabFromTheAddressLine();
    void colourKeyActsOnlyWhileTheBoardShows_data();
    void colourKeyActsOnlyWhileTheBoardShows();
    void actionsFollowTheWindowWidth_data();
    void actionsFollowTheWindowWidth();
    void actionsFollowScreenLayoutChanges();
    void desktopKeepsTheMode();
    void hideDesktopReturnsToTheMode();
    void useMultiScreen_data();
    void useMultiScreen();
    void initScreenLayout();
    void importFile_data();
    void importFile();
    void mirrorFollowsScreensAndMultiScreen_data();
    void mirrorFollowsScreensAndMultiScreen();
    void mirroringTakesTheDisplayScreen();
    void previousViewsShowThePagesBefore_data();
    void previousViewsShowThePagesBefore();
    void widgetInlineJavaScriptsIn_data();
    void widgetInlineJavaScriptsIn();
    void updateEndpointIsHttpsByDefault();
    void noAutomaticCheckUnlessAllowed();
    void updateManifestLeadsTo_data();
    void updateManifestLeadsTo();
    void aRedirectedManifestIsHandledOnce();
    void aRedirectLoopEndsAfterTenRedirects();
    void updateCheckLogsNoUserOrQuery_data();
    void updateCheckLogsNoUserOrQuery();
    void manifestPastTheBoundIsRefused();
    void silentUpdateServerEndsTheCheck();
    void capturedPixmap_isOfferedSizedForThePage_data();
    void capturedPixmap_isOfferedSizedForThePage();
    void webPageCapture_landsWithItsTopOnThePageTop();
    void capturedEmbedCode_becomesAWidgetOnTheBoard_data();
    void capturedEmbedCode_becomesAWidgetOnTheBoard();

private:
    /// Shows the web mode in the active main window; its address line, null
    /// when the window did not become active.
    QLineEdit *showActiveWebMode();
    /// The board's add-item palette; null when it was not made.
    VqActionPalette *addItemPalette() const;
    /// Runs an update check of the manifest at url (manual or automatic) and
    /// returns once its reply is handled.
    void runCheck(const QUrl &url, bool manual);
    // The boxes the answer provider has recorded since init(), in the order they were asked, each
    // as describe() writes it.
    QStringList askedBoxes() const;
    /// The desktop annotation layer's drawing view; null when none exists.
    static QWidget *desktopDrawingView();
    /// How many screen mirrors exist.
    static int mirrorCount();
    // The widget on top of the central widget's stacked layout; null when that layout is of
    // another kind.
    QWidget *currentModeWidget() const;
    /// The board, web and documents tool bars' visibility, as "1" or "0" each.
    QString toolBarVisibility() const;

    // Made once in initTestCase() and shared by the rows of importFile(), which write their input
    // into it. It is not emptied between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owned here; VqApplication::displayManager only borrows it. It has to outlive the
    // controllers, so cleanup() lets it go last.
    std::unique_ptr<VqDisplayManager> m_displays;
    // Owns the main window that VqApplication::mainWindow and the controllers refer to, so it too
    // is released only after they are gone.
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    VqApplicationController *m_controller = nullptr; // deleted by VqApplication::cleanup()
    // New for each test, so that reachedPaths() holds the requests of that test alone.
    std::unique_ptr<VqLoopbackHttpServer> m_site;
    // Answers the boxes the controller opens, which would otherwise wait for a user, and records
    // them for askedBoxes().
    std::unique_ptr<VqAnswerProvider> m_answers;
};

// Prepares what the tests share: the web engine, the home page setting, the enum's meta type and
// the import folder.
void tst_VqApplicationController::initTestCase()
{
    // The web mode builds its browser, which starts the engine.
    VqTestWebEngine::start();
    // An empty home page keeps the browser from going to the network whenever the web mode is
    // built. cleanup() does not reset this setting, so it holds for the whole run.
    VqSettings::instance()->webHomepage->set(QStringLiteral("about:blank"));
    // mainModeChanged carries this enum; a signal spy can store the argument, and
    // value<MainMode>() read it back, only when the type is known to the meta-object system.
    qRegisterMetaType<MainMode>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QFile file(m_dir->filePath(QStringLiteral("lesson.txt")));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
}

// Builds the objects in the order they depend on each other: display manager, window, board, web,
// documents and, last, the application controller, which is handed the board's two views. Warnings
// fail a test from here on, so a test that provokes one has to announce it with ignoreMessage().
void tst_VqApplicationController::init()
{
    // The web mode's browser raises its windows, which the offscreen platform only notes.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    m_displays = std::make_unique<VqDisplayManager>();
    VqApplication::displayManager = m_displays.get();
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    m_displays->setControlWidget(m_mainWindow->window());
    // The board's palettes take the main window's actions.
    VqApplication::mainWindow = m_mainWindow->window();
    VqApplication::boardController = new VqBoardController(m_mainWindow->window());
    // Set before the board's init(), so that whatever init() reaches already finds the board as
    // the page context.
    VqPageContext::set(VqApplication::boardController);
    VqApplication::boardController->init();
    VqApplication::webController = new VqWebController(m_mainWindow->window());
    VqApplication::documentController = new VqDocumentController(m_mainWindow->window());
    // The views belong to the board controller, so this has to come after the board's init().
    m_controller = new VqApplicationController(VqApplication::boardController->controlView(),
                                               VqApplication::boardController->displayView(), m_mainWindow->window(),
                                               nullptr, nullptr);
    // VqApplication::cleanup() deletes the controller through this pointer; without it the
    // controller would survive into the next test.
    VqApplication::applicationController = m_controller;
    m_site = std::make_unique<VqLoopbackHttpServer>();
    m_answers = std::make_unique<VqAnswerProvider>(true);
}

// Takes down what init() built, users before the things they use: the controllers go while the
// window and the display manager still exist, then the repository, the window and the display
// manager. A static pointer to something the fixture owns is set to null before its object is
// deleted.
void tst_VqApplicationController::cleanup()
{
    m_answers.reset();
    m_site.reset();
    // The window is the fixture's to delete.
    VqApplication::mainWindow = nullptr;
    // Deletes the application controller, so m_controller dangles from here and is cleared on the
    // next line.
    VqApplication::cleanup();
    m_controller = nullptr;
    VqPersistenceManager::destroy();
    m_mainWindow.reset();
    VqApplication::displayManager = nullptr;
    m_displays.reset();
    VqSettings *settings = VqSettings::instance();
    // Tests write these four settings: the window width test the first, useMultiScreen() the
    // second, the update tests the last two. Without the resets a value would carry over, and
    // updateEndpointIsHttpsByDefault() would read a loopback address instead of the default.
    settings->appRunInWindow->reset();
    settings->appUseMultiscreenMode->reset();
    settings->appSoftwareUpdateURL->reset();
    settings->appEnableAutomaticSoftwareUpdates->reset();
}

QWidget *tst_VqApplicationController::currentModeWidget() const
{
    // The cast gives null for any layout that is not stacked, which callers must check before
    // asking for a name.
    const auto *modes = qobject_cast<QStackedLayout *>(m_mainWindow->window()->centralWidget()->layout());
    return modes ? modes->currentWidget() : nullptr;
}

// isVisible() is true only when the window around the tool bar is shown too, so a hidden main
// window gives "000" whatever the tool bars' own state. The order of the list fixes the digits:
// "010" means only the web tool bar shows.
QString tst_VqApplicationController::toolBarVisibility() const
{
    QString visibility;
    for (const QToolBar *toolBar : {m_mainWindow->window()->boardToolBar, m_mainWindow->window()->webToolBar, m_mainWindow->window()->documentToolBar})
        visibility += toolBar->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
    return visibility;
}

// Checks the state right after construction, before any slot has run; the desktop tests rely on
// the board being the mode they start from.
void tst_VqApplicationController::startsOnTheBoard()
{
    QCOMPARE(m_controller->displayMode(), int(MainMode::Board));
    QVERIFY(!m_controller->isShowingDesktop());
}

// Each row names the slot to call, the mode it must lead to and what the window must show then.
void tst_VqApplicationController::modeSwitch_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<MainMode>("mode");
    QTest::addColumn<QString>("toolBars"); // board, web, documents
    QTest::addColumn<QString>("modeWidget");
    QTest::addColumn<bool>("duplicateEnabled");

    QTest::newRow("board") << "showBoard" << MainMode::Board << "100" << "vqBoardControlContainer" << true;
    QTest::newRow("web") << "showInternet" << MainMode::Internet << "010" << "webWidget" << false;
    // The documents mode selects the board's document, which can be duplicated.
    QTest::newRow("documents") << "showDocument" << MainMode::Document << "001" << "documentsWidget" << true;
}

// Calls one mode slot and checks everything that has to change with it: the reported mode, the
// signal, the tool bars, the stacked widget and the actions.
void tst_VqApplicationController::modeSwitch()
{
    QFETCH(QString, slot);
    QFETCH(MainMode, mode);
    QFETCH(QString, toolBars);
    QFETCH(QString, modeWidget);
    QFETCH(bool, duplicateEnabled);
    // Starts from disabled, so that the rows expecting true prove the controller enabled the
    // action rather than left it alone.
    m_mainWindow->window()->actionDuplicate->setEnabled(false);
    QSignalSpy modeChanges(m_controller, &VqApplicationController::mainModeChanged);

    // The slot is looked up by its name at run time; a renamed slot makes this return false and
    // fails the row instead of breaking the build.
    QVERIFY(QMetaObject::invokeMethod(m_controller, slot.toLatin1().constData()));

    QCOMPARE(m_controller->displayMode(), int(mode));
    // Exactly one signal, also in the board row, where the controller is already in that mode:
    // showing the current mode again still announces it.
    QCOMPARE(modeChanges.size(), 1);
    QCOMPARE(modeChanges.first().first().value<MainMode>(), mode);
    QVERIFY(m_mainWindow->window()->isVisible());
    QCOMPARE(toolBarVisibility(), toolBars);
    QVERIFY(currentModeWidget());
    QCOMPARE(currentModeWidget()->objectName(), modeWidget);
    // The action of the mode being shown is disabled and the other two stay enabled. The library
    // and the stylus are off in the web mode only.
    QCOMPARE(m_mainWindow->window()->actionBoard->isEnabled(), mode != MainMode::Board);
    QCOMPARE(m_mainWindow->window()->actionWeb->isEnabled(), mode != MainMode::Internet);
    QCOMPARE(m_mainWindow->window()->actionDocument->isEnabled(), mode != MainMode::Document);
    QCOMPARE(m_mainWindow->window()->actionDuplicate->isEnabled(), duplicateEnabled);
    QCOMPARE(m_mainWindow->window()->actionLibrary->isEnabled(), mode != MainMode::Internet);
    QCOMPARE(m_mainWindow->window()->actionStylus->isEnabled(), mode != MainMode::Internet);
}

// Shortcuts and keyboard focus need an active window, so this waits for the activation and returns
// null when it does not come; callers check for that first.
QLineEdit *tst_VqApplicationController::showActiveWebMode()
{
    VqMainWindow *window = m_mainWindow->window();
    m_controller->showInternet();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window) ? window->webToolBar->findChild<QLineEdit *>() : nullptr;
}

void tst_VqApplicationController::webMode_ctrlLGoesToTheAddressLine()
{
    VqMainWindow *window = m_mainWindow->window();
    QLineEdit *addressLine = showActiveWebMode();
    QVERIFY(addressLine);
    // Takes the focus off the address line, so that finding it there afterwards is the shortcut's
    // doing.
    window->centralWidget()->setFocus();

    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);

    QTRY_VERIFY(addressLine->hasFocus());
}

void tst_VqApplicationController::webMode_ctrlTOpensATabFromTheAddressLine()
{
    VqMainWindow *window = m_mainWindow->window();
    QLineEdit *addressLine = showActiveWebMode();
    QVERIFY(addressLine);
    // The key goes to the address line itself: the shortcut has to work while a text field holds
    // the focus, not only from the page.
    addressLine->setFocus();
    auto *browser = window->findChild<BrowserWindow *>();
    QVERIFY(browser);
    // Counted beforehand, as the test only asserts that one tab is added, not how many the browser
    // starts with.
    const int tabs = browser->tabWidget()->count();

    QTest::keyClick(addressLine, Qt::Key_T, Qt::ControlModifier);

    QCOMPARE(browser->tabWidget()->count(), tabs + 1);
}

void tst_VqApplicationController::colourKeyActsOnlyWhileTheBoardShows_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("colourChanges");

    QTest::newRow("board") << "showBoard" << true;
    // Digits typed into a page or a field there are the page's.
    QTest::newRow("web") << "showInternet" << false;
    QTest::newRow("documents") << "showDocument" << false;
}

// Presses the digit 2 in each mode and looks at whether the board's pen colour moved away from the
// first one.
void tst_VqApplicationController::colourKeyActsOnlyWhileTheBoardShows()
{
    QFETCH(QString, slot);
    QFETCH(bool, colourChanges);
    VqMainWindow *window = m_mainWindow->window();
    VqBoardController *board = VqApplication::boardController;
    // Starts from the first colour, so that key 2 has a different colour to switch to; were the
    // second already chosen, the board row would see no change.
    board->setColorIndex(0);
    const QColor first = board->penColorOnLightBackground();
    QVERIFY(QMetaObject::invokeMethod(m_controller, slot.toLatin1().constData()));
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The browser is visible in the web mode only. There the focus goes into the page, which is
    // where typed digits belong.
    if (BrowserWindow *browser = window->findChild<BrowserWindow *>(); browser && browser->isVisible())
        browser->currentWebView()->setFocus();

    QTest::keyClick(window, Qt::Key_2);

    QCOMPARE(board->penColorOnLightBackground() != first, colourChanges);
}

void tst_VqApplicationController::actionsFollowTheWindowWidth_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("clearPageVisible");
    QTest::addColumn<bool>("boardVisible");
    QTest::addColumn<bool>("documentVisible");

    // The limit lies between 1024 and 1025 pixels. At 1024 the action of the mode being shown
    // disappears, while the one leading to the other mode stays; at 1025 both show. Clearing the
    // page is offered on the board only, and only above the limit.
    QTest::newRow("board, 1024 wide") << "showBoard" << 1024 << false << false << true;
    QTest::newRow("board, 1025 wide") << "showBoard" << 1025 << true << true << true;
    QTest::newRow("documents, 1024 wide") << "showDocument" << 1024 << false << true << false;
    QTest::newRow("documents, 1025 wide") << "showDocument" << 1025 << false << true << true;
}

void tst_VqApplicationController::actionsFollowTheWindowWidth()
{
    QFETCH(QString, slot);
    QFETCH(int, width);
    QFETCH(bool, clearPageVisible);
    QFETCH(bool, boardVisible);
    QFETCH(bool, documentVisible);
    // A framed main window keeps its width when the board shows it.
    VqSettings::instance()->appRunInWindow->set(true);
    // The width has to be set before the mode is shown, because the actions are chosen at that
    // moment; a resize alone does not update them, as actionsFollowScreenLayoutChanges() shows.
    m_mainWindow->window()->resize(width, 600);

    QVERIFY(QMetaObject::invokeMethod(m_controller, slot.toLatin1().constData()));

    // Checked first: had showing the mode resized the window, the expectations below would belong
    // to another width.
    QCOMPARE(m_mainWindow->window()->width(), width);
    QCOMPARE(m_mainWindow->window()->actionClearPage->isVisible(), clearPageVisible);
    QCOMPARE(m_mainWindow->window()->actionBoard->isVisible(), boardVisible);
    QCOMPARE(m_mainWindow->window()->actionDocument->isVisible(), documentVisible);
    // The web action does not depend on the width, so no row has a column for it.
    QVERIFY(m_mainWindow->window()->actionWeb->isVisible());
}

// Crosses the width limit without switching the mode. Going from 1025 to 1024 leaves the documents
// action visible; only the display manager's layout signal makes the controller work the actions
// out again.
void tst_VqApplicationController::actionsFollowScreenLayoutChanges()
{
    m_mainWindow->window()->resize(1025, 600);
    m_controller->showDocument();
    QVERIFY(m_mainWindow->window()->actionDocument->isVisible());
    m_mainWindow->window()->resize(1024, 600);
    QVERIFY(m_mainWindow->window()->actionDocument->isVisible());

    // Emitted by the test in place of a real change of screens; the controller listens to this
    // signal.
    emit m_displays->screenLayoutChanged();

    QVERIFY(!m_mainWindow->window()->actionDocument->isVisible());
}

// The desktop is a state beside the three modes: showing it sends desktopMode(true) once and no
// mainModeChanged, and displayMode() keeps naming the mode to return to.
void tst_VqApplicationController::desktopKeepsTheMode()
{
    QSignalSpy modeChanges(m_controller, &VqApplicationController::mainModeChanged);
    QSignalSpy desktopChanges(m_controller, &VqApplicationController::desktopMode);

    m_controller->showDesktop();

    QVERIFY(m_controller->isShowingDesktop());
    QCOMPARE(desktopChanges.size(), 1);
    QCOMPARE(desktopChanges.first().first().toBool(), true);
    QCOMPARE(modeChanges.size(), 0);
    QCOMPARE(m_controller->displayMode(), int(MainMode::Board));
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    // The program steps aside for the transparent drawing layer.
    QVERIFY(!m_mainWindow->window()->isVisible());
    QVERIFY(desktopDrawingView());
    QVERIFY(desktopDrawingView()->isVisible());
}

// Starts from the documents mode rather than the initial board, so that returning to the previous
// mode can be told from simply falling back to the board.
void tst_VqApplicationController::hideDesktopReturnsToTheMode()
{
    m_controller->showDocument();
    m_controller->showDesktop(true);
    // The spies are made after the two setup calls, so they count only what hideDesktop() sends.
    QSignalSpy modeChanges(m_controller, &VqApplicationController::mainModeChanged);
    QSignalSpy desktopChanges(m_controller, &VqApplicationController::desktopMode);

    m_controller->hideDesktop();

    QVERIFY(!m_controller->isShowingDesktop());
    QCOMPARE(m_controller->displayMode(), int(MainMode::Document));
    QCOMPARE(modeChanges.size(), 1);
    QCOMPARE(modeChanges.first().first().value<MainMode>(), MainMode::Document);
    QCOMPARE(desktopChanges.size(), 1);
    QCOMPARE(desktopChanges.first().first().toBool(), false);
    QCOMPARE(toolBarVisibility(), QStringLiteral("001"));
    QVERIFY(m_mainWindow->window()->isVisible());
    // The drawing view is hidden but not deleted, so it can still be found here.
    QVERIFY(!desktopDrawingView()->isVisible());
}

void tst_VqApplicationController::useMultiScreen_data()
{
    QTest::addColumn<bool>("use");

    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

// Sets both the display manager and the stored setting to the opposite value first, so the row
// passes only if useMultiScreen() changes both.
void tst_VqApplicationController::useMultiScreen()
{
    QFETCH(bool, use);
    m_displays->setUseMultiScreen(!use);
    VqSettings::instance()->appUseMultiscreenMode->set(!use);

    m_controller->useMultiScreen(use);

    QCOMPARE(m_displays->useMultiScreen(), use);
    QCOMPARE(VqSettings::instance()->appUseMultiscreenMode->get().toBool(), use);
}

// Checks that the layout hands the main window the control role and the board's display view the
// display role, and that listeners hear of it once, not once per role.
void tst_VqApplicationController::initScreenLayout()
{
    QSignalSpy layoutChanges(m_displays.get(), &VqDisplayManager::screenLayoutChanged);

    m_controller->initScreenLayout(false);

    QCOMPARE(m_displays->widget(VqDisplayManager::ScreenRole::Control), m_mainWindow->window());
    QCOMPARE(m_displays->widget(VqDisplayManager::ScreenRole::Display),
             VqApplication::boardController->displayView());
    QVERIFY(!m_displays->useMultiScreen());
    QCOMPARE(layoutChanges.size(), 1);
}

// The message column is compared only for rows that fail; a successful import leaves it empty.
void tst_VqApplicationController::importFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("message"); // what the user reads after a failure

    // Nothing imports a text file: nothing comes back, nothing changes.
    QTest::newRow("existing file without an importer")
        << "lesson.txt" << false << "Import of file lesson.txt failed: files of this kind are not imported.";
    QTest::newRow("missing file") << "missing.vqz" << false
                                  << "Import of file missing.vqz failed: the file cannot be read.";
    QTest::newRow("folder") << "folder" << false << "folder is a folder: folders are not imported, only files.";
    QTest::newRow("PDF") << "lesson.pdf" << true << QString();
}

// Makes the input the row's name asks for, imports it from the documents mode and checks that
// success leads to the board while failure leaves mode and documents as they were.
void tst_VqApplicationController::importFile()
{
    QFETCH(QString, name);
    QFETCH(bool, imported);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(name);
    // The name decides what is made: a three-page PDF, a text file, or a folder when there is no
    // dot. "missing.vqz" matches none of these and so stays absent, as its row needs.
    if (name.endsWith(QLatin1String(".pdf")))
        QVERIFY(VqTestPdf::writeTextPdf(path, 3));
    else if (name.endsWith(QLatin1String(".txt")))
        QVERIFY(VqTestFiles::writeFile(path, "notes"));
    else if (!name.contains(QLatin1Char('.')))
        QVERIFY(QDir().mkpath(path));
    VqBoardController *board = VqApplication::boardController;
    // Read before the import, which selects another document when it succeeds.
    const QString startupFolder = board->selectedDocument()->persistencePath();
    // From the documents mode a successful import has to switch to the board, so the mode tells
    // both outcomes apart.
    m_controller->showDocument();
    QSignalSpy modeChanges(m_controller, &VqApplicationController::mainModeChanged);
    // Removing the unused start-up document logs this warning, which init() would otherwise turn
    // into a failure. It is announced only for successful rows, because ignoreMessage() also fails
    // a test when the message never comes.
    if (imported)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^deleting dir with path: ")));

    m_controller->importFile(path);

    QCOMPARE(m_controller->displayMode(), int(imported ? MainMode::Board : MainMode::Document));
    QCOMPARE(modeChanges.size(), imported ? 1 : 0);
    // The start-up document nobody used does not stay beside the file's.
    QCOMPARE(QFileInfo::exists(startupFolder), !imported);
    if (!imported)
        QCOMPARE(m_controller->lastMessage(), message);
    // importFile() can return while pages are still being made. Waiting here keeps cleanup() from
    // taking the repository away under a running import.
    QTRY_VERIFY_WITH_TIMEOUT(!VqDocumentManager::instance()->isImporting(), 30000);
}

// Finds the view by its object name among the top-level windows, hidden ones included, so callers
// can also check that it exists but is not shown.
QWidget *tst_VqApplicationController::desktopDrawingView()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->objectName() == QLatin1String("DesktopDrawingView");
    });
    return found == windows.cend() ? nullptr : *found;
}

// Counts mirrors whether they are visible or not, so a count of 0 means that none exists, not just
// that none is shown.
int tst_VqApplicationController::mirrorCount()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.cbegin(), windows.cend(),
                             [](const QWidget *window) { return qobject_cast<const VqScreenMirror *>(window); }));
}

void tst_VqApplicationController::mirrorFollowsScreensAndMultiScreen_data()
{
    QTest::addColumn<bool>("multiScreen");

    QTest::newRow("multi-screen on, then off") << true;
    QTest::newRow("multi-screen off, then on") << false;
}

// A mirror exists exactly when there are several screens and multi-screen is on. With two screens
// the first row expects 1, then 0, and the second 0, then 1; with a single screen both expect 0
// throughout.
void tst_VqApplicationController::mirrorFollowsScreensAndMultiScreen()
{
    QFETCH(bool, multiScreen);
    const bool severalScreens = m_displays->numScreens() > 1;
    m_displays->setUseMultiScreen(multiScreen);

    emit m_displays->screenLayoutChanged();
    QCOMPARE(mirrorCount(), int(severalScreens && multiScreen));

    m_controller->useMultiScreen(!multiScreen);
    QCOMPARE(mirrorCount(), int(severalScreens && !multiScreen));
}

// Follows the display role as it passes from the board's display view to the mirror and back. Only
// one of them has the screen at a time, and the window's show/hide action stays in step.
void tst_VqApplicationController::mirroringTakesTheDisplayScreen()
{
    if (m_displays->numScreens() < 2)
        QSKIP("needs a second screen");
    m_controller->initScreenLayout(true);
    QCOMPARE(mirrorCount(), 1);
    QGraphicsView *displayView = VqApplication::boardController->displayView();
    QCOMPARE(m_displays->widget(VqDisplayManager::ScreenRole::Display), displayView);

    m_controller->setMirroring(true);

    auto *mirror = qobject_cast<VqScreenMirror *>(m_displays->widget(VqDisplayManager::ScreenRole::Display));
    QVERIFY(mirror);
    QVERIFY(mirror->isRunning());
    QVERIFY(mirror->isVisible());
    QVERIFY(!displayView->isVisible());
    QVERIFY(m_mainWindow->window()->actionWebShowHideOnDisplay->isChecked());

    // Going to the board ends the mirroring without a call to setMirroring(false).
    m_controller->showBoard();

    QCOMPARE(m_displays->widget(VqDisplayManager::ScreenRole::Display), displayView);
    // The mirror is stopped and hidden but not deleted, so the pointer taken above is still
    // usable.
    QVERIFY(!mirror->isRunning());
    QVERIFY(!mirror->isVisible());
    QVERIFY(!m_mainWindow->window()->actionWebShowHideOnDisplay->isChecked());
}

void tst_VqApplicationController::previousViewsShowThePagesBefore_data()
{
    QTest::addColumn<int>("activePage");
    QTest::addColumn<QList<int>>("shownPages"); // per previous view; -1 for the black page

    // Previous view n shows page active - 1 - n: with page 2 active the views show 1 and 0. With
    // page 1 active the second view would need page -1, which does not exist, so it turns black.
    QTest::newRow("active page 2") << 2 << QList<int>{1, 0};
    QTest::newRow("active page 1") << 1 << QList<int>{0, -1};
    QTest::newRow("active page 0") << 0 << QList<int>{-1, -1};
}

void tst_VqApplicationController::previousViewsShowThePagesBefore()
{
    QFETCH(int, activePage);
    QFETCH(QList<int>, shownPages);
    // One screen each for control and display leaves two for the previous views, the number of
    // pages every row lists.
    if (m_displays->numScreens() < 4)
        QSKIP("needs four screens");
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    const std::shared_ptr<VqDocumentProxy> document = repository->createDocument(QString(), QStringLiteral("pages"));
    QVERIFY(document);
    // The new document already has page 0; these two calls add pages 1 and 2, so the highest
    // active page in the rows exists.
    QVERIFY(repository->createDocumentSceneAt(document, 1, false));
    QVERIFY(repository->createDocumentSceneAt(document, 2, false));
    m_controller->initScreenLayout(true);
    QCOMPARE(m_displays->numPreviousViews(), shownPages.size());

    m_controller->adjustPreviousViews(activePage, document);

    // Roles are reached by adding to PreviousPage0, so the previous-page roles must stay
    // consecutive in the enum.
    for (int role = 0; role < shownPages.size(); ++role) {
        const auto *view = qobject_cast<QGraphicsView *>(
            m_displays->widget(VqDisplayManager::ScreenRole(int(VqDisplayManager::ScreenRole::PreviousPage0) + role)));
        QVERIFY(view);
        QVERIFY(view->isVisible());
        const auto *shown = qobject_cast<const VqGraphicsScene *>(view->scene());
        QVERIFY(shown);
        const int page = shownPages.at(role);
        if (page >= 0) {
            // Compares addresses, not contents: the view must show the very scene the repository
            // hands out for that page, not a second copy of it.
            QCOMPARE(shown, repository->loadDocumentScene(document, page, false).get());
        } else {
            // The black page is a scene of its own that belongs to no document.
            QVERIFY(!shown->document());
            QVERIFY(shown->isDarkBackground());
        }
    }
}

void tst_VqApplicationController::widgetInlineJavaScriptsIn_data()
{
    QTest::addColumn<QStringList>("files"); // name=content
    QTest::addColumn<QStringList>("scripts");

    // By name a.js would come first with zeta(); the expected list starts with alpha() from b.js,
    // so the order follows the script text.
    QTest::newRow("sorted by content, not by name") << QStringList{"a.js=zeta()", "b.js=alpha()"}
                                                    << QStringList{"alpha()", "zeta()"};
    // The ending is matched with its case and only at the very end of the name, so c.JS and
    // e.js.bak are both passed over.
    QTest::newRow("only names ending in .js") << QStringList{"c.JS=upper()", "d.txt=text()", "e.js.bak=old()"}
                                              << QStringList();
    QTest::newRow("empty script left out") << QStringList{"f.js=", "g.js=kept()"} << QStringList{"kept()"};
    QTest::newRow("UTF-8 content") << QStringList{QStringLiteral("h.js=caf\u00e9()")}
                                   << QStringList{QStringLiteral("caf\u00e9()")};
}

void tst_VqApplicationController::widgetInlineJavaScriptsIn()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, scripts);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString &entry : std::as_const(files)) {
        // The name is what stands before the first equals sign and the content all that follows,
        // so a script may itself contain one. "f.js=" creates an empty file.
        QFile file(folder.filePath(entry.section(QLatin1Char('='), 0, 0)));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(entry.section(QLatin1Char('='), 1).toUtf8());
    }

    QCOMPARE(VqApplicationController::widgetInlineJavaScriptsIn(folder.path()), scripts);
    // A folder that does not exist gives an empty list, the same as one without scripts.
    QCOMPARE(VqApplicationController::widgetInlineJavaScriptsIn(folder.filePath(QStringLiteral("missing"))),
             QStringList());
}

// A manual check runs with automatic checks switched off, which proves that it does not depend on
// that setting; an automatic one needs it on. A failed check in here returns only from this
// helper, so the calling test still runs on to its own comparisons.
void tst_VqApplicationController::runCheck(const QUrl &url, bool manual)
{
    VqSettings *settings = VqSettings::instance();
    settings->appSoftwareUpdateURL->set(url);
    settings->appEnableAutomaticSoftwareUpdates->set(!manual);
    // The spy has to be in place before the request starts. Redirects are followed within one
    // reply, so finished comes once per check.
    QSignalSpy handled(m_controller->findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
    if (manual)
        m_controller->checkUpdateRequest();
    else
        m_controller->checkAtLaunch();
    // Waits five seconds at most, Qt's default, so a check that takes longer to end fails here.
    QVERIFY(handled.wait());
}

QStringList tst_VqApplicationController::askedBoxes() const
{
    QStringList boxes;
    for (const VqAnswerProvider::AskedBox &box : m_answers->askedBoxes())
        boxes.append(describe(box));
    return boxes;
}

void tst_VqApplicationController::updateEndpointIsHttpsByDefault()
{
    QCOMPARE(VqSettings::instance()->appSoftwareUpdateURL->get().toUrl().scheme(), QStringLiteral("https"));
}

// Leaves the automatic setting at its default, which must therefore mean no check; only the
// address is set, so that a request would have somewhere to go.
void tst_VqApplicationController::noAutomaticCheckUnlessAllowed()
{
    VqSettings::instance()->appSoftwareUpdateURL->set(m_site->url(QStringLiteral("/manifest.json")));

    m_controller->checkAtLaunch();

    // A reply is a child of its network manager, and findChild() searches the whole tree below the
    // controller, so a started request would be found at once without waiting.
    QVERIFY(!m_controller->findChild<QNetworkReply *>());
}

void tst_VqApplicationController::updateManifestLeadsTo_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QStringList>("expectedBoxes");
    // The offer is a question followed by the browser opening the page, so an accepted offer
    // always records two boxes.
    const QString page = QStringLiteral("https://example.org/download");
    const QString offer = QStringLiteral("question|Update available|New update available, would you go to the web page ?");
    const QString opened = QStringLiteral("browser||") + page;
    QTest::newRow("newer version, manual") << "1.0.1" << page << true << QStringList{offer, opened};
    QTest::newRow("newer version, automatic") << "1.0.1" << page << false << QStringList{offer, opened};
    QTest::newRow("five-part newer version") << "2.0.0-b-3" << page << false << QStringList{offer, opened};
    // When there is nothing newer, only a user who asked is told so; the automatic check stays
    // silent. The next rows show that "1.0" counts as equal to "1.0.0".
    QTest::newRow("same version, manual") << "1.0.0" << page << true
                                          << QStringList{QStringLiteral("information|Update|No update available")};
    QTest::newRow("same version, automatic") << "1.0.0" << page << false << QStringList();
    QTest::newRow("two-part same version, automatic") << "1.0" << page << false << QStringList();
    // A page that is not on the web is refused before the question is asked, so even a manual
    // check of a newer version records no box.
    QTest::newRow("newer version with a file page") << "1.0.1" << "file:///etc/passwd" << true << QStringList();
}

void tst_VqApplicationController::updateManifestLeadsTo()
{
    QFETCH(QString, version);
    QFETCH(QString, pageUrl);
    QFETCH(bool, manual);
    QFETCH(QStringList, expectedBoxes);
    m_site->setReply(QStringLiteral("/manifest.json"), manifest(version, pageUrl));
    // Matches https as well as http. Only the other schemes log the refusal, and announcing it for
    // the rest would fail them for a message that never came.
    if (!QUrl(pageUrl).scheme().startsWith(QLatin1String("http")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Update page refused: file:")));

    runCheck(m_site->url(QStringLiteral("/manifest.json")), manual);

    QCOMPARE(askedBoxes(), expectedBoxes);
}

// Uses the current version in a manual check, since each handling of the manifest would then add
// one information box; a single box proves that the redirect itself was not handled as a manifest.
void tst_VqApplicationController::aRedirectedManifestIsHandledOnce()
{
    m_site->setReply(QStringLiteral("/old.json"), Reply::redirectTo(m_site->url(QStringLiteral("/manifest.json")).toEncoded()));
    m_site->setReply(QStringLiteral("/manifest.json"), manifest(QStringLiteral("1.0.0"), QString()));

    runCheck(m_site->url(QStringLiteral("/old.json")), true);

    QCOMPARE(m_site->reachedPaths(), (QStringList{QStringLiteral("/old.json"), QStringLiteral("/manifest.json")}));
    QCOMPARE(askedBoxes(), QStringList{QStringLiteral("information|Update|No update available")});
}

void tst_VqApplicationController::aRedirectLoopEndsAfterTenRedirects()
{
    // A loop of 15 steps, so that each redirect asks for a path of its own.
    constexpr int loopLength = 15;
    // The remainder closes the ring: step 1 leads to 2, step 14 to 15, and step 15 to 15 % 15 + 1
    // = 1.
    for (int step = 1; step <= loopLength; ++step)
        m_site->setReply(QStringLiteral("/loop/%1").arg(step),
                         Reply::redirectTo(QStringLiteral("/loop/%1").arg(step % loopLength + 1).toUtf8()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error downloading update file: ")));

    runCheck(m_site->url(QStringLiteral("/loop/1")), true);

    // The paths reached are /loop/1 to /loop/11. The loop must be longer than that for none of
    // them to come up twice.
    QCOMPARE(m_site->reachedPaths().size(), 11); // the first request and 10 redirects
    QVERIFY(askedBoxes().isEmpty());
}

void tst_VqApplicationController::updateCheckLogsNoUserOrQuery_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedWarning");
    QTest::addColumn<QStringList>("expectedBoxes");
    QTest::newRow("manifest") << "/manifest.json" << QString()
                              << QStringList{QStringLiteral("information|Update|No update available")};
    QTest::newRow("missing manifest")
        << "/missing.json" << "Error downloading update file: Error transferring %1 - server replied: Not Found"
        << QStringList();
}

// Sends the check to an address with a user, a password and a query, and expects the log to show
// that address without them.
void tst_VqApplicationController::updateCheckLogsNoUserOrQuery()
{
    QFETCH(QString, path);
    QFETCH(QString, expectedWarning);
    QFETCH(QStringList, expectedBoxes);
    m_site->setReply(QStringLiteral("/manifest.json"), manifest(QStringLiteral("1.0.0"), QString()));
    // Taken before the user and the query are added: this is the exact form the log has to use.
    const QString loggedUrl = m_site->url(path).toString();
    QUrl secretUrl = m_site->url(path);
    secretUrl.setUserInfo(QStringLiteral("teacher:secret"));
    secretUrl.setQuery(QStringLiteral("token=abc"));
    // Given as a plain string, the message must match exactly. A log line still carrying the user
    // or the query would not match, and the expected message would count as missing.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Checking for update at url: ") + loggedUrl));
    if (!expectedWarning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expectedWarning.arg(loggedUrl)));

    runCheck(secretUrl, true);

    QCOMPARE(askedBoxes(), expectedBoxes);
}

void tst_VqApplicationController::manifestPastTheBoundIsRefused()
{
    Reply huge = manifest(QStringLiteral("1.0.1"), QStringLiteral("https://example.org/download"));
    // One byte more than the 1048576 the warning below names. The body really sent is only the
    // short manifest, so the refusal has to come from the announced length, not from counting what
    // arrives.
    huge.headers.append({QByteArray("Content-Length"), QByteArray("1048577")});
    huge.end = VqLoopbackHttpServer::End::Stall;
    huge.bodyBytesBeforeEnd = huge.body.size();
    m_site->setReply(QStringLiteral("/manifest.json"), huge);
    const QUrl url = m_site->url(QStringLiteral("/manifest.json"));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(url.toString() + QStringLiteral(" refused: The content is larger than 1048576 bytes")));
    // The refusal is logged twice: first with its reason, then as the failed download it leads to.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error downloading update file: ")));

    runCheck(url, true);

    QVERIFY(askedBoxes().isEmpty());
}

// The server does not answer in time, so only the manager's own transfer timeout can end the
// check. It ends as a failed download, without a box even though the user asked.
void tst_VqApplicationController::silentUpdateServerEndsTheCheck()
{
    Reply silent = manifest(QStringLiteral("1.0.1"), QStringLiteral("https://example.org/download"));
    silent.delayMs = 60 * 60 * 1000; // longer than the test runs
    m_site->setReply(QStringLiteral("/manifest.json"), silent);
    auto *manager = m_controller->findChild<QNetworkAccessManager *>();
    // The check has a limit of its own, within a minute; the test takes a shorter one.
    QVERIFY(manager->transferTimeout() > 0);
    QVERIFY(manager->transferTimeout() <= 60 * 1000);
    // Has to be set before the request is made, and must stay well below the five seconds that
    // runCheck() waits.
    manager->setTransferTimeout(300);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error downloading update file: ")));

    runCheck(m_site->url(QStringLiteral("/manifest.json")), true);

    QVERIFY(askedBoxes().isEmpty());
}

// Recognises the palette by an action it holds, as the board has other palettes of the same class.
VqActionPalette *tst_VqApplicationController::addItemPalette() const
{
    // It moves between the modes' windows: look for it everywhere.
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        auto *palette = qobject_cast<VqActionPalette *>(widget);
        if (palette && palette->actions().contains(m_mainWindow->window()->actionAddItemToCurrentPage))
            return palette;
    }
    return nullptr;
}

namespace tst_VqApplicationControllerCaptures {
// Maps the whole picture through the item's position and scale, giving the area it covers on the
// page: a 200 x 100 pixmap in an item scaled by 0.5 gives 100 x 50.
QRectF shownRect(const VqGraphicsPixmapItem &picture)
{
    return picture.mapRectToScene(QRectF(picture.offset(), picture.pixmap().size()));
}

// Lets each edge and side differ by less than one scene unit, enough for rounding and for the thin
// sides that the expected rectangles give as 0.
bool isNear(const QRectF &a, const QRectF &b)
{
    return qAbs(a.left() - b.left()) < 1 && qAbs(a.top() - b.top()) < 1 && qAbs(a.width() - b.width()) < 1
        && qAbs(a.height() - b.height()) < 1;
}
} // namespace tst_VqApplicationControllerCaptures

using namespace tst_VqApplicationControllerCaptures;

void tst_VqApplicationController::capturedPixmap_isOfferedSizedForThePage_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<bool>("fromTheDesktop");
    // Where it lands: in board pixels, or in page widths and heights; the page's centre is 0.
    QTest::addColumn<QRectF>("shown");
    QTest::addColumn<bool>("inPages");
    QTest::addColumn<double>("boardScale");

    // The page's centre is the origin, so a centred 200 x 100 picture starts at -100,-50.
    QTest::newRow("area within the page: centred as it is")
        << QSize(200, 100) << false << false << QRectF(-100, -50, 200, 100) << false << 1.0;
    // At board scale 2 the 200 x 100 pixels are divided by 2, giving 100 x 50 starting at -50,-25.
    QTest::newRow("area on a board at twice the scale: half its pixels")
        << QSize(200, 100) << false << false << QRectF(-50, -25, 100, 50) << false << 2.0;
    QTest::newRow("area wider than the page: fitted to its width")
        << QSize(100000, 10) << false << false << QRectF(-0.5, 0, 1, 0) << true << 1.0;
    QTest::newRow("desktop area taller than the page: fitted to its height")
        << QSize(10, 100000) << false << true << QRectF(0, -0.5, 0, 1) << true << 1.0;
    // Unlike a captured area, a whole page is not centred vertically: its top lies at -0.5 page
    // heights, so that reading starts at the beginning.
    QTest::newRow("whole page wider than the page: its width, its top on the page's top")
        << QSize(100000, 10) << true << false << QRectF(-0.5, -0.5, 1, 0) << true << 1.0;
}

// Offers a picture through the add-item palette, accepts it with the palette's action and measures
// where it lands on the page.
void tst_VqApplicationController::capturedPixmap_isOfferedSizedForThePage()
{
    QFETCH(QSize, pixels);
    QFETCH(bool, pageMode);
    QFETCH(bool, fromTheDesktop);
    QFETCH(QRectF, shown);
    QFETCH(bool, inPages);
    QFETCH(double, boardScale);
    VqBoardController *board = VqApplication::boardController;
    board->setSystemScaleFactor(boardScale);
    const std::shared_ptr<VqGraphicsScene> page = board->activeScene();
    QVERIFY(page);
    const QSizeF pageSize = page->nominalSize();
    QPixmap picture(pixels);
    picture.fill(Qt::darkCyan);
    QRectF expected = shown;
    // Turns page fractions into scene units. On a page 1000 wide, a picture of 100000 x 10 shrinks
    // to 1000 x 0.1 with its top at -0.05, and isNear() accepts that against a height and top of
    // 0.
    if (inPages) {
        // A side of 0 is the picture's other side, too thin to matter (within a pixel).
        expected = QRectF(shown.left() * pageSize.width(), shown.top() * pageSize.height(),
                          shown.width() * pageSize.width(), shown.height() * pageSize.height());
    }
    VqActionPalette *palette = addItemPalette();
    QVERIFY(palette);

    // Nothing is offered for a null picture.
    m_controller->addCapturedPixmap(QPixmap(), pageMode, QUrl());
    // isHidden() tells the palette's own state, even when the window around it is not shown.
    QVERIFY(palette->isHidden());
    if (fromTheDesktop)
        Q_EMIT m_controller->desktopAnnotationController()->imageCaptured(picture, pageMode);
    else
        m_controller->addCapturedPixmap(picture, pageMode, QUrl(QStringLiteral("http://example.org/")));
    // Capturing only offers the picture; nothing is placed on the page until the action below is
    // triggered.
    QVERIFY(!palette->isHidden());
    m_mainWindow->window()->actionAddItemToCurrentPage->trigger();

    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*board->activeScene());
    QCOMPARE(pictures.size(), 1);
    const QRectF placed = shownRect(*pictures.first());
    QVERIFY2(isNear(placed, expected), qPrintable(QStringLiteral("shown at %1,%2 %3x%4")
                                                     .arg(placed.left())
                                                     .arg(placed.top())
                                                     .arg(placed.width())
                                                     .arg(placed.height())));
}

// Captures a page taller than the view through the web mode's own action, then checks the
// picture's size, place and colours on the board.
void tst_VqApplicationController::webPageCapture_landsWithItsTopOnThePageTop()
{
    // Four bands of half a view height: a page two view heights tall.
    VqLoopbackHttpServer::Reply page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body = "<html><body style='margin:0'><div style='height:50vh;background:red'></div>"
                "<div style='height:50vh;background:lime'></div><div style='height:50vh;background:blue'></div>"
                "<div style='height:50vh;background:yellow'></div></body></html>";
    m_site->setReply(QStringLiteral("/bands"), page);
    m_mainWindow->window()->resize(1280, 800);
    m_controller->showInternet();
    WebView *view = VqApplication::webController->browserWindow()->currentWebView();
    QVERIFY(view);
    const QUrl bands = m_site->url(QStringLiteral("/bands"));
    view->load(bands);
    // The home page may still be loading: the bands count once they are shown.
    QTRY_VERIFY_WITH_TIMEOUT(view->url() == bands && view->page()->contentsSize().height() > view->height() * 1.5,
                             30000);
    // Taken before the capture, as the size the picture must have: the whole page, including the
    // part scrolled out of view.
    const QSize contents = view->page()->contentsSize().toSize();
    QSignalSpy captured(VqApplication::webController, &VqWebController::imageCaptured);

    m_mainWindow->window()->actionWebWindowCapture->trigger();
    // The capture arrives later by signal, and the add action has nothing to place before then.
    QTRY_COMPARE_WITH_TIMEOUT(captured.count(), 1, 10000);
    m_mainWindow->window()->actionAddItemToCurrentPage->trigger();

    QCOMPARE(m_controller->displayMode(), int(MainMode::Board));
    const std::shared_ptr<VqGraphicsScene> boardPage = VqApplication::boardController->activeScene();
    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*boardPage);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first()->pixmap().size(), contents);
    const QRectF shown = shownRect(*pictures.first());
    // With the origin at the page's centre, its top edge lies at minus half its height, so the sum
    // is 0 when the picture starts there.
    QVERIFY(qAbs(shown.top() + boardPage->nominalSize().height() / 2.0) < 1);
    QVERIFY(qAbs(shown.center().x()) < 1);
    // Its first band at the top, its last at the bottom.
    const QImage image = pictures.first()->pixmap().toImage();
    // Each band is a quarter of the height, so one eighth and seven eighths fall in the middle of
    // the first and last bands. For contents 1600 high the bands are 400 each, and the samples are
    // taken at 200 and 1400.
    QCOMPARE(image.pixelColor(10, contents.height() / 8), QColor(Qt::red));
    QCOMPARE(image.pixelColor(10, contents.height() * 7 / 8), QColor(Qt::yellow));
}

void tst_VqApplicationController::capturedEmbedCode_becomesAWidgetOnTheBoard_data()
{
    QTest::addColumn<QString>("embedCode");
    QTest::newRow("embed code") << QStringLiteral("<p id=\"embedded\">Embedded lesson</p>");
    QTest::newRow("empty text: nothing") << QString();
}

void tst_VqApplicationController::capturedEmbedCode_becomesAWidgetOnTheBoard()
{
    QFETCH(QString, embedCode);
    // From the documents mode the switch to the board can be seen, and so can its absence for an
    // empty code.
    m_controller->showDocument();
    const std::shared_ptr<VqGraphicsScene> page = VqApplication::boardController->activeScene();
    QVERIFY(page);

    // Acts at once: unlike a captured picture, the code becomes a widget on the page without the
    // palette's action.
    m_controller->addCapturedEmbedCode(embedCode);

    QList<VqGraphicsWidgetItem *> widgets;
    const QList<QGraphicsItem *> items = page->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Widget)
            widgets.append(static_cast<VqGraphicsWidgetItem *>(item));
    }
    if (embedCode.isEmpty()) {
        QVERIFY(widgets.isEmpty());
        // Empty text leaves the mode alone as well as the page.
        QCOMPARE(m_controller->displayMode(), int(MainMode::Document));
        return;
    }
    QCOMPARE(m_controller->displayMode(), int(MainMode::Board));
    QCOMPARE(widgets.size(), 1);
    // The widget's source is a package folder made on disk, so the embedded code is kept as a file
    // and not only in the item.
    const QFileInfo package(widgets.first()->sourceUrl().toLocalFile());
    QCOMPARE(package.absolutePath(), VqSettings::userInteractiveContentDirectory() + QStringLiteral("/Web"));
    QCOMPARE(package.suffix(), QStringLiteral("wgt"));
    // The start page is named after its package: a folder x.wgt holds x.html.
    QFile pageFile(package.absoluteFilePath() + QLatin1Char('/') + package.completeBaseName() + QStringLiteral(".html"));
    QVERIFY2(pageFile.open(QIODevice::ReadOnly), qPrintable(pageFile.errorString()));
    QVERIFY(QString::fromUtf8(pageFile.readAll()).contains(embedCode));
    // The code in this row states no size of its own, so the widget gets 300 x 150.
    QCOMPARE(widgets.first()->nominalSize(), QSize(300, 150));
}

VQ_TEST_CLASS(tst_VqApplicationController)
#include "tst_VqApplicationController.moc"
#include "scene/VqPageContext.h"
