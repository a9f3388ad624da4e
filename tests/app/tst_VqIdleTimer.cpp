// The idle timer: the cursor blanks after two idle seconds over the focused board and comes back on input.
#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "app/VqApplication.h"
#include "app/VqIdleTimer.h"
#include "board/VqBoardController.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tst_VqIdleTimerSupport {
// A board whose control view sits beside a line edit in one window, with an
// idle timer watching every event of the application on an injected clock.
struct IdleBoard
{
    // Connects the pieces as the application would: the board becomes the global controller and
    // page context, and the filter on the application object lets the timer see input to any
    // widget.
    IdleBoard()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(controlView);
        layout->addWidget(otherField);
        board.setControlView(controlView);
        VqApplication::boardController = &board;
        VqPageContext::set(&board);
        // The clock lambda reads this object's member through its address, which is why the struct
        // must be neither copied nor moved.
        idleTimer.setClock([this] { return now; });
        qApp->installEventFilter(&idleTimer);
    }
    // Stops the timer from seeing events before the members are destroyed, and undoes changes that
    // outlive the object.
    ~IdleBoard()
    {
        qApp->removeEventFilter(&idleTimer);
        VqApplication::boardController = nullptr;
        // Override cursors form a stack for the whole application. The loop empties it, as a wait
        // cursor or a blank one left here would show up in the next row.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    Q_DISABLE_COPY_MOVE(IdleBoard)

    /// One check of the idle timer after seconds have passed.
    void tickAfter(double seconds)
    {
        // Moves the injected clock only, 1.9 seconds being 1900 ms, so a row of sixty idle seconds
        // takes no real time.
        now = now.addMSecs(qint64(seconds * 1000));
        const auto timers = VqTestTimers::running(&idleTimer);
        // Exactly one timer must be running; it is fired by hand instead of waiting for it.
        QCOMPARE(timers.size(), 1);
        VqTestTimers::fire(&idleTimer, timers.first().timerId);
    }

    // No override cursor counts as the arrow, so rows can name one expected shape for both cases.
    static Qt::CursorShape shownCursor()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    }

    // Must be declared before the two child widgets, whose initialisers take it as their parent.
    // It owns them, so the raw pointers need no delete.
    QWidget window;
    QGraphicsView *controlView = new QGraphicsView(&window);
    QLineEdit *otherField = new QLineEdit(&window);
    VqBoardController board;
    VqIdleTimer idleTimer;
    QDateTime now = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
};
} // namespace tst_VqIdleTimerSupport

using tst_VqIdleTimerSupport::IdleBoard;

class tst_VqIdleTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QTest::failOnWarning(VqTestWarnings::anyButThePlatforms()); }
    void cursorAfterIdleness_data();
    void cursorAfterIdleness();
    void inputRestoresTheCursor();
};

void tst_VqIdleTimer::cursorAfterIdleness_data()
{
    QTest::addColumn<double>("idleSeconds");
    QTest::addColumn<bool>("controlViewFocused");
    QTest::addColumn<bool>("waitCursor");
    QTest::addColumn<Qt::CursorShape>("expected");
    // Two seconds is the first idle time that blanks the cursor; the next row, at 1.9, must still
    // show the arrow.
    QTest::newRow("two seconds over the board") << 2.0 << true << false << Qt::BlankCursor;
    QTest::newRow("under two seconds") << 1.9 << true << false << Qt::ArrowCursor;
    QTest::newRow("focus in another widget") << 5.0 << false << false << Qt::ArrowCursor;
    // A cursor that someone else has set wins over blanking, however long the idle time.
    QTest::newRow("a wait cursor stays") << 60.0 << true << true << Qt::WaitCursor;
}

void tst_VqIdleTimer::cursorAfterIdleness()
{
    QFETCH(double, idleSeconds);
    QFETCH(bool, controlViewFocused);
    QFETCH(bool, waitCursor);
    QFETCH(Qt::CursorShape, expected);
    IdleBoard board;
    board.window.show();
    // A widget gets keyboard focus only in the active window, so the focus checks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&board.window));
    QWidget *focused = controlViewFocused ? static_cast<QWidget *>(board.controlView) : board.otherField;
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    if (waitCursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Gives the timer an input event at the current clock time, from which idleness is then
    // counted. Shift alone types nothing into the line edit.
    QTest::keyClick(focused, Qt::Key_Shift);

    board.tickAfter(idleSeconds);

    QCOMPARE(IdleBoard::shownCursor(), expected);
}

void tst_VqIdleTimer::inputRestoresTheCursor()
{
    IdleBoard board;
    board.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&board.window));
    board.controlView->setFocus();
    QTRY_VERIFY(board.controlView->hasFocus());
    QTest::keyClick(board.controlView, Qt::Key_Shift);
    board.tickAfter(3);
    QCOMPARE(IdleBoard::shownCursor(), Qt::BlankCursor);

    // Sent to the viewport, as that is the widget which receives a graphics view's mouse events.
    QTest::mouseMove(board.controlView->viewport(), QPoint(10, 10));

    // The blank cursor must be taken off the stack, not covered by an arrow, so no override may
    // remain.
    QVERIFY(!QGuiApplication::overrideCursor());
    // Four seconds have passed since the key but one since the mouse move. A timer that ignored
    // the move would blank the cursor again here.
    board.tickAfter(1);
    QVERIFY(!QGuiApplication::overrideCursor());
}

VQ_TEST_CLASS(tst_VqIdleTimer)
#include "tst_VqIdleTimer.moc"
#include "scene/VqPageContext.h"
