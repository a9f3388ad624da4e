// When the board writes the page shown, the autosave timer, what the exit save
// keeps of the start-up document, the keyboard and the Sleep action.
#include "board/VqRunningBoard.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "gui/VqBlackoutWidget.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QList>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Trigger = std::function<void(VqBoardController &)>;
// Lets the function type be a column of test data, so that a row can carry the action to run and
// not just values.
Q_DECLARE_METATYPE(Trigger)

namespace tst_VqBoardSavingHelpers {
// A closed blackout widget stays in the top-level list until it is deleted, so only visible ones
// count as shown.
QList<VqBlackoutWidget *> shownBlackoutWidgets()
{
    QList<VqBlackoutWidget *> shown;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *blackout = qobject_cast<VqBlackoutWidget *>(window); blackout && blackout->isVisible())
            shown << blackout;
    }
    return shown;
}
} // namespace tst_VqBoardSavingHelpers

using namespace tst_VqBoardSavingHelpers;

class tst_VqBoardSaving final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pageShown_isWrittenWhenLeftOrSaved_data();
    void pageShown_isWrittenWhenLeftOrSaved();
    void autosaveTimer_runsOnlyOnTheBoard_data();
    void autosaveTimer_runsOnlyOnTheBoard();
    void exit_deletesOnlyAnUnusedStartupDocument_data();
    void exit_deletesOnlyAnUnusedStartupDocument();
    void showKeyboard_picksTheSelectorAndTheBoardsKeyboard();
    void sleep_blacksOutUntilAClickOrB_data();
    void sleep_blacksOutUntilAClickOrB();

private:
    // Created per data row by init(). The last test resets it early to let pending writes finish,
    // and the reset in cleanup() then does nothing.
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardSaving::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

void tst_VqBoardSaving::cleanup()
{
    m_board.reset();
    // The autosave test changes this setting, which outlives the board; without the reset its "0"
    // row would switch autosave off for later tests.
    VqSettings::instance()->boardAutoSaveIntervalInMinutes->reset();
}

void tst_VqBoardSaving::pageShown_isWrittenWhenLeftOrSaved_data()
{
    QTest::addColumn<Trigger>("trigger");
    // Each row is one way for the page shown to be left or saved; the test body is the same for
    // all of them.
    QTest::newRow("page change") << Trigger([](VqBoardController &board) { board.nextScene(); });
    QTest::newRow("import showing another page") << Trigger([](VqBoardController &board) {
        // Shows page index 1 of the same document, which exists because the test grows the
        // document to two pages first.
        board.setActiveDocumentScene(board.selectedDocument(), 1, true, true);
    });
    QTest::newRow("autosave") << Trigger([](VqBoardController &board) {
        // Calls the timer's slot by name instead of waiting minutes for it. A failed QVERIFY here
        // returns only from the lambda, but the test still counts as failed.
        QVERIFY(QMetaObject::invokeMethod(&board, "autosaveTimeout"));
    });
    QTest::newRow("leaving for the documents") << Trigger([](VqBoardController &board) {
        board.showDocumentsDialog();
    });
    QTest::newRow("exit") << Trigger([](VqBoardController &board) { board.closing(); });
}

void tst_VqBoardSaving::pageShown_isWrittenWhenLeftOrSaved()
{
    QFETCH(Trigger, trigger);
    m_board->growTo(2);
    m_board->drawStroke();
    const QString folder = m_board->document()->persistencePath();
    // Proves that the stroke is not yet on disk, so the write seen afterwards is the work of the
    // trigger.
    QVERIFY(!VqRunningBoard::pageHoldsStroke(folder, 0));

    trigger(m_board->board());

    // The write may end after the trigger returns, so the check is repeated for a while.
    QTRY_VERIFY(VqRunningBoard::pageHoldsStroke(folder, 0));
}

void tst_VqBoardSaving::autosaveTimer_runsOnlyOnTheBoard_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<int>("intervalMs");
    // Three minutes are 3 * 60 * 1000 = 180000 ms; with "0" the interval is 0 and no timer is
    // expected.
    QTest::newRow("default three minutes") << "3" << 180000;
    QTest::newRow("off") << "0" << 0;
}

void tst_VqBoardSaving::autosaveTimer_runsOnlyOnTheBoard()
{
    using MainMode = VqApplicationController::MainMode;
    QFETCH(QString, minutes);
    QFETCH(int, intervalMs);
    VqSettings::instance()->boardAutoSaveIntervalInMinutes->set(minutes);
    VqBoardController &board = m_board->board();
    // The timer is looked up afresh each time because it may not exist; a stored pointer could
    // hide that.
    const auto autosaveTimer = [&board] { return board.findChild<QTimer *>(QStringLiteral("AutosaveTimer")); };
    QCOMPARE(VqBoardController::autosaveInterval(), intervalMs);

    // Board comes first and last: the timer has to stop on leaving the board and start again on
    // the way back.
    for (MainMode mode : {MainMode::Board, MainMode::Document, MainMode::Internet, MainMode::Board}) {
        board.appMainModeChanged(mode);
        // With autosave off there must be no timer object at all, not merely a stopped one.
        QCOMPARE(autosaveTimer() != nullptr, intervalMs != 0);
        if (autosaveTimer()) {
            QCOMPARE(autosaveTimer()->isActive(), mode == MainMode::Board);
            QCOMPARE(autosaveTimer()->interval(), intervalMs);
        }
    }
}

void tst_VqBoardSaving::exit_deletesOnlyAnUnusedStartupDocument_data()
{
    QTest::addColumn<Trigger>("use");
    QTest::addColumn<bool>("fileOpened");
    // "kept" is about the document folder, "strokeSaved" about a stroke written to its first page.
    // They differ in the row with an empty second page.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("strokeSaved");
    QTest::newRow("untouched") << Trigger([](VqBoardController &) {}) << false << false << false;
    // The lambda captures this and reads m_board only when it runs. Rows are built before init()
    // has made a board, so the pointer must not be used here directly.
    QTest::newRow("a stroke on its page")
        << Trigger([this](VqBoardController &) { m_board->drawStroke(); }) << false << true << true;
    // The first page stays empty, and within one second "UpdatedAt" equals "date".
    QTest::newRow("a second page, dates equal") << Trigger([this](VqBoardController &board) {
        m_board->growTo(2);
        // Making both dates equal leaves the second page as the sign that the document was used.
        const auto document = board.selectedDocument();
        document->setMetaData(VqSettings::documentUpdatedAtKey, document->metaData(VqSettings::documentDateKey));
    }) << false << true << false;
    // Another document on the board already, as when a file is opened at start.
    QTest::newRow("untouched, a file opened") << Trigger([](VqBoardController &) {}) << true << false << false;
    QTest::newRow("a stroke on its page, a file opened")
        << Trigger([this](VqBoardController &) { m_board->drawStroke(); }) << true << true << true;
}

void tst_VqBoardSaving::exit_deletesOnlyAnUnusedStartupDocument()
{
    QFETCH(Trigger, use);
    QFETCH(bool, fileOpened);
    QFETCH(bool, kept);
    QFETCH(bool, strokeSaved);
    // The path is copied now because the board is gone by the time of the final checks.
    const QString folder = m_board->document()->persistencePath();
    QVERIFY(QFileInfo::exists(folder));
    use(m_board->board());
    // Deleting the folder logs a warning. Only rows that lose the document announce it, and one
    // announcement covers one warning, not a second deletion.
    if (!kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^deleting dir with path: ")));
    if (fileOpened) {
        VqPersistenceManager *repository = VqPersistenceManager::instance();
        // Holds the start-up document before another one takes its place on the board, so that it
        // can still be looked up in the tree.
        const auto startup = m_board->document();
        const auto opened = repository->createDocument(QString(), QStringLiteral("Opened"), true);
        QVERIFY(opened);
        QVERIFY(m_board->board().setActiveDocumentScene(opened, 0, true, true));
        m_board->board().discardUnusedStartupDocument();
        // Checked before the exit: the discard has to act at once, and the folder and the tree
        // entry have to go or stay together.
        QCOMPARE(QFileInfo::exists(folder), kept);
        QCOMPARE(VqDocumentTreeModel::repositoryTree()->indexForProxy(startup).isValid(), kept);
    }

    // Closing twice must have the effect of closing once, neither deleting again nor losing a
    // stroke.
    m_board->board().closing();
    m_board->board().closing();
    m_board.reset(); // the writer finishes

    QCOMPARE(QFileInfo::exists(folder), kept);
    // For a deleted document this expects false, as there is no page left to hold a stroke.
    QCOMPARE(VqRunningBoard::pageHoldsStroke(folder, 0), strokeSaved);
}

void tst_VqBoardSaving::showKeyboard_picksTheSelectorAndTheBoardsKeyboard()
{
    VqDrawingController *drawing = VqDrawingController::instance();
    // Starts from the pen, so that the change to the selector can be seen.
    drawing->setStylusTool(int(VqStylusTool::Pen));

    m_board->board().showKeyboard(true);

    QCOMPARE(drawing->stylusTool(), int(VqStylusTool::Selector));
    // Offscreen there is no system keyboard: the setting reads off and the board's own is used.
    QVERIFY(!VqPlatformUtils::hasSystemOnScreenKeyboard());
    QVERIFY(!VqSettings::instance()->appUseSystemOnScreenKeyboard->get().toBool());
    // Hiding the keyboard does not bring the pen back; the selector stays.
    m_board->board().showKeyboard(false);
    QCOMPARE(drawing->stylusTool(), int(VqStylusTool::Selector));
}

void tst_VqBoardSaving::sleep_blacksOutUntilAClickOrB_data()
{
    // "click" sends a mouse click; any other text stands for pressing B.
    QTest::addColumn<QString>("gesture");
    QTest::newRow("click") << "click";
    QTest::newRow("key B") << "B";
}

void tst_VqBoardSaving::sleep_blacksOutUntilAClickOrB()
{
    QFETCH(QString, gesture);
    VqDisplayManager displays;
    displays.assignDefaultRoles();
    // The application now points to a local object. The guard below is declared after it, so it
    // runs first and clears the pointer before the object is destroyed, also when a check returns
    // early.
    VqApplication::displayManager = &displays;
    const auto forgetDisplays = qScopeGuard([] {
        VqApplication::displayManager = nullptr;
        // Closed blackout widgets delete themselves on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    m_board->window().actionSleep->trigger();

    // One widget may be shown per screen, so the test asks for at least one and uses the first.
    const QList<VqBlackoutWidget *> black = shownBlackoutWidgets();
    QVERIFY(!black.isEmpty());
    const auto *label = black.first()->findChild<QLabel *>(QStringLiteral("labelClickToReturn"));
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Click to Return to Application"));

    if (gesture == QLatin1String("click"))
        QTest::mouseClick(black.first(), Qt::LeftButton);
    else
        QTest::keyClick(black.first(), Qt::Key_B);
    // One gesture on one widget must hide all of them, and without waiting.
    QVERIFY(shownBlackoutWidgets().isEmpty());
    QVERIFY(m_board->board().controlView()->isVisible());
}

VQ_TEST_CLASS(tst_VqBoardSaving)
#include "tst_VqBoardSaving.moc"
