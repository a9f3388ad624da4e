// The board's page navigation, by slot and by key, and page deletion, on a
// board started as the program starts it.
#include "board/VqRunningBoard.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"

#include "formats/VqDocumentProxy.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include "app/VqAnswerProvider.h"
#include "app/VqMainWindow.h"

#include "gui/VqPageNavigationWidget.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QTransform>
#include <QUuid>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_VqBoardNavigationCounter {
// The text of the page counter under the page navigator's thumbnails; empty without one.
QString pageCounterText()
{
    // Searches all widgets of the application, so the navigator is found wherever it is docked.
    // The first label in it with " / " in its text is taken as the counter.
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (!qobject_cast<VqPageNavigationWidget *>(widget))
            continue;
        const QList<QLabel *> labels = widget->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (label->text().contains(QStringLiteral(" / ")))
                return label->text();
        }
    }
    return QString();
}
} // namespace tst_VqBoardNavigationCounter

using namespace tst_VqBoardNavigationCounter;

class tst_VqBoardNavigation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsOnTheFirstPageOfANewDocument();
    void navigation_movesWithinTheDocument_data();
    void navigation_movesWithinTheDocument();
    void navigationKeys_changeThePageShown_data();
    void navigationKeys_changeThePageShown();
    void setActiveDocumentScene_pastTheEndShowsTheLastPage();
    void documentSceneChanged_showsThePageAgain_data();
    void documentSceneChanged_showsThePageAgain();
    void pageMove_pageCounterShowsTheShownPagesNumber_data();
    void pageMove_pageCounterShowsTheShownPagesNumber();
    void deleteSceneAt_onlyWhenTheUserAgrees_data();
    void deleteSceneAt_onlyWhenTheUserAgrees();

private:
    // New for each data row, as init() and cleanup() run around every one, so added, moved or
    // deleted pages do not carry over.
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardNavigation::init()
{
    // Has to be set for each run, since Qt forgets it at the end of a test function. Setting it
    // before the board is made covers the board's start as well.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

void tst_VqBoardNavigation::cleanup()
{
    m_board.reset();
}

void tst_VqBoardNavigation::startsOnTheFirstPageOfANewDocument()
{
    const VqMainWindow &window = m_board->window();
    QCOMPARE(m_board->board().activeSceneIndex(), 0);
    QCOMPARE(m_board->document()->pageCount(), 1);
    QVERIFY(m_board->board().activeScene()->isEmpty());
    QVERIFY(!window.actionUndo->isEnabled());
    QVERIFY(!window.actionRedo->isEnabled());
    // With a single page there is nowhere to go, so both directions are off. The navigation test
    // below covers the cases where one or both are on.
    QVERIFY(!window.actionBack->isEnabled());
    QVERIFY(!window.actionForward->isEnabled());
}

void tst_VqBoardNavigation::navigation_movesWithinTheDocument_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("to");

    // All rows start from three pages, with indexes from 0 to 2. The slots are given by name
    // because the test calls them through the meta-object.
    QTest::newRow("next") << 0 << "nextScene" << 1;
    QTest::newRow("next on the last page") << 2 << "nextScene" << 2;
    QTest::newRow("previous") << 2 << "previousScene" << 1;
    QTest::newRow("previous on the first page") << 0 << "previousScene" << 0;
    QTest::newRow("first") << 2 << "firstScene" << 0;
    QTest::newRow("last") << 0 << "lastScene" << 2;
    // The new page goes in at index 2 and the old last page moves to 3. Forward therefore stays
    // enabled here (2 < 3), while it is off after "last", also at index 2 but of three pages.
    QTest::newRow("new page after the middle one") << 1 << "addScene" << 2;
}

void tst_VqBoardNavigation::navigation_movesWithinTheDocument()
{
    QFETCH(int, from);
    QFETCH(QString, slot);
    QFETCH(int, to);
    VqBoardController &board = m_board->board();
    m_board->growTo(3);
    board.setActiveDocumentScene(from);
    // Created after the starting page was set, so that change is not counted and the slot's own
    // signal is the only one expected.
    QSignalSpy pageChanges(&board, &VqBoardController::activeSceneChanged);

    // Returns false when no slot of that name can be called, so a renamed slot fails here and not
    // as a wrong page index.
    QVERIFY(QMetaObject::invokeMethod(&board, slot.toLatin1().constData()));

    QCOMPARE(board.activeSceneIndex(), to);
    // At either end of the document the slot does nothing and must not announce a change: "next"
    // on index 2 of 3 expects no signal.
    QCOMPARE(pageChanges.count(), from == to ? 0 : 1);
    // Read after the call, because addScene raises it from 3 to 4.
    const int pageCount = m_board->document()->pageCount();
    QCOMPARE(m_board->window().actionBack->isEnabled(), to > 0);
    QCOMPARE(m_board->window().actionForward->isEnabled(), to < pageCount - 1);
    // Moving between pages, and adding one, leaves nothing on the undo stack.
    QCOMPARE(m_board->undoStack().count(), 0);
}

void tst_VqBoardNavigation::navigationKeys_changeThePageShown_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pageCount");

    QTest::newRow("Space: next") << int(Qt::Key_Space) << 1 << 2 << 4;
    QTest::newRow("Right: next") << int(Qt::Key_Right) << 1 << 2 << 4;
    QTest::newRow("Down: next") << int(Qt::Key_Down) << 1 << 2 << 4;
    QTest::newRow("PageDown: next") << int(Qt::Key_PageDown) << 1 << 2 << 4;
    QTest::newRow("Left: previous") << int(Qt::Key_Left) << 2 << 1 << 4;
    QTest::newRow("Up: previous") << int(Qt::Key_Up) << 2 << 1 << 4;
    QTest::newRow("PageUp: previous") << int(Qt::Key_PageUp) << 2 << 1 << 4;
    QTest::newRow("Home: first") << int(Qt::Key_Home) << 2 << 0 << 4;
    QTest::newRow("End: last") << int(Qt::Key_End) << 1 << 3 << 4;
    // The only row that changes the number of pages, from 4 to 5. The page after index 1 is then
    // the new one, at index 2.
    QTest::newRow("Insert: a new page after") << int(Qt::Key_Insert) << 1 << 2 << 5;
    QTest::newRow("Enter: nothing") << int(Qt::Key_Enter) << 1 << 1 << 4;
}

void tst_VqBoardNavigation::navigationKeys_changeThePageShown()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pageCount);
    VqBoardController &board = m_board->board();
    m_board->growTo(4);
    board.setActiveDocumentScene(from);
    QGraphicsView *view = board.controlView();
    // Kept only to compare identity with the scene shown later; it is never followed, since the
    // page may be gone by then.
    const auto *pageBefore = board.activeScene().get();

    QTest::keyClick(view, Qt::Key(key));

    QCOMPARE(board.activeSceneIndex(), to);
    QCOMPARE(m_board->document()->pageCount(), pageCount);
    // The same scene object may remain only if the key did nothing, as in the Enter row. Every
    // other row has to bring in a different scene.
    QCOMPARE(board.activeScene().get() == pageBefore, from == to && pageCount == 4);
    // The controller and the view could disagree: the view has to show the scene that the
    // controller calls active.
    QCOMPARE(view->scene(), board.activeScene().get());
}

void tst_VqBoardNavigation::setActiveDocumentScene_pastTheEndShowsTheLastPage()
{
    m_board->growTo(3);
    // Index 5 lies past the last page of three, so it is brought down to 2. The call still returns
    // a page, the very one that becomes active.
    const auto page = m_board->board().setActiveDocumentScene(m_board->document(), 5);
    QVERIFY(page);
    QCOMPARE(m_board->board().activeScene(), page);
    QCOMPARE(m_board->board().activeSceneIndex(), 2);
}

void tst_VqBoardNavigation::documentSceneChanged_showsThePageAgain_data()
{
    QTest::addColumn<bool>("boardsDocument");
    QTest::newRow("a page of the document shown") << true;
    QTest::newRow("a page of another document") << false;
}

void tst_VqBoardNavigation::documentSceneChanged_showsThePageAgain()
{
    QFETCH(bool, boardsDocument);
    VqBoardController &board = m_board->board();
    m_board->growTo(3);
    board.setActiveDocumentScene(1);
    m_board->drawStroke();
    // In the second row an empty document, unrelated to the board, reports the change, and the
    // board has to ignore it.
    const auto document = boardsDocument ? m_board->document() : std::make_shared<VqDocumentProxy>();
    QSignalSpy pageChanges(&board, &VqBoardController::activeSceneChanged);

    // Reports page index 2 while index 1 is shown: a change to any page of the board's document
    // counts, not only to the one shown. The type in Q_ARG is matched by its name, so it has to be
    // spelled as in the slot.
    QVERIFY(QMetaObject::invokeMethod(&board, "documentSceneChanged",
                                      Q_ARG(std::shared_ptr<VqDocumentProxy>, document), Q_ARG(int, 2)));

    // Shown again: saved, and its steps end with it.
    QCOMPARE(board.activeSceneIndex(), 1);
    QCOMPARE(pageChanges.count(), 0);
    // The stroke drawn above is one undo step. Showing the page again clears it, giving 0; for the
    // other document it stays, giving 1.
    QCOMPARE(m_board->undoStack().count(), boardsDocument ? 0 : 1);
    if (boardsDocument)
        QTRY_VERIFY(VqRunningBoard::pageHoldsStroke(m_board->document()->persistencePath(), 1));
}

void tst_VqBoardNavigation::pageMove_pageCounterShowsTheShownPagesNumber_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("counter");
    // The second of four pages is shown.
    QTest::newRow("the shown page moved down") << 1 << 3 << "4 / 4";
    // The shown page starts at index 1. Taking a page from below it to index 0 pushes it down to
    // index 2, which the counter shows as 3 because it counts from 1.
    QTest::newRow("a page moved from below to before it") << 3 << 0 << "3 / 4";
    QTest::newRow("a page moved from before to below it") << 0 << 2 << "1 / 4";
    // Both indexes lie after the shown page, so its number must stay 2.
    QTest::newRow("a page moved below it") << 2 << 3 << "2 / 4";
}

void tst_VqBoardNavigation::pageMove_pageCounterShowsTheShownPagesNumber()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, counter);
    VqBoardController &board = m_board->board();
    m_board->growTo(4);
    board.setActiveDocumentScene(1);
    const auto *shownPage = board.activeScene().get();
    // Makes sure that the counter is found and right before the move; otherwise a counter that
    // never changes would pass the last row.
    QCOMPARE(pageCounterText(), QStringLiteral("2 / 4"));

    // What a thumbnail dropped in the page navigator asks for.
    board.moveSceneToIndex(m_board->document(), from, to);

    // The move changes the page's number, not what is on the board: the same scene object has to
    // stay active.
    QCOMPARE(board.activeScene().get(), shownPage);
    QCOMPARE(pageCounterText(), counter);
}

void tst_VqBoardNavigation::deleteSceneAt_onlyWhenTheUserAgrees_data()
{
    QTest::addColumn<bool>("agrees");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("message");
    // The message counts pages from 1, so deleting index 1 reads "Page 2". Declining leaves the
    // last message empty.
    QTest::newRow("agreed") << true << 2 << "Page 2 deleted";
    QTest::newRow("declined") << false << 3 << "";
}

void tst_VqBoardNavigation::deleteSceneAt_onlyWhenTheUserAgrees()
{
    QFETCH(bool, agrees);
    QFETCH(int, pageCount);
    QFETCH(QString, message);
    m_board->growTo(3);
    m_board->board().setActiveDocumentScene(1);
    // The new page's file is written in the background.
    QTRY_VERIFY(!VqSvgSubsetAdaptor::sceneUuid(m_board->document(), 1).isNull());
    // Identifies the page by its content, because the index cannot: after the deletion the third
    // page moves up to index 1.
    const QUuid shownPage = VqSvgSubsetAdaptor::sceneUuid(m_board->document(), 1);
    const QString updatedAt = m_board->document()->metaData(VqSettings::documentUpdatedAtKey).toString();
    // Has to exist before deleteSceneAt() asks, and gives the same answer to each question. The
    // number of questions is checked afterwards.
    VqAnswerProvider answers(agrees);

    m_board->board().deleteSceneAt(1);

    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(m_board->document()->pageCount(), pageCount);
    // Expected in both rows: declining keeps the page, and agreeing shows the one that took its
    // place. The uuid comparison below tells the two apart.
    QCOMPARE(m_board->board().activeSceneIndex(), 1);
    QCOMPARE(VqSvgSubsetAdaptor::sceneUuid(m_board->document(), 1) == shownPage, !agrees);
    QCOMPARE(m_board->applicationController().lastMessage(), message);
    // The metadata is written only after "UpdatedAt" took the time of the deletion.
    if (!agrees)
        QCOMPARE(m_board->document()->metaData(VqSettings::documentUpdatedAtKey).toString(), updatedAt);
}

VQ_TEST_CLASS(tst_VqBoardNavigation)
#include "tst_VqBoardNavigation.moc"
