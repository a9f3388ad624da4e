// Times pen input through the board's control view (1920 x 1080, offscreen):
// a press, 2,000 moves and a release, with one event-loop turn per move so
// the repaints count. Per move on an empty page and on a page holding 5,000
// strokes, against the same events on a bare QGraphicsView whose handler
// appends the points to a QGraphicsPathItem.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_board_view_input
#include "bench/VqBenchSupport.h"

#include "board/VqBoardController.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"
#include "scene/VqGraphicsScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr QSize viewSize(1920, 1080);
constexpr int moveCount = 2000;
constexpr int strokesOnFullPage = 5000;

class PathView final : public QGraphicsView
{
public:
    explicit PathView(QGraphicsScene *scene)
        : QGraphicsView(scene)
    {
        // The scene owns the item; the view only keeps a pointer to it.
        m_item = scene->addPath(QPainterPath(), QPen(Qt::black, 3));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Each press begins a new path and drops the stroke before, so every gesture starts from
        // the same state.
        m_path = QPainterPath(mapToScene(event->position().toPoint()));
        m_item->setPath(m_path);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The item is given the whole path again after each point, so its work grows with the
        // stroke drawn so far.
        m_path.lineTo(mapToScene(event->position().toPoint()));
        m_item->setPath(m_path);
    }
    void mouseReleaseEvent(QMouseEvent *) override {}

private:
    QGraphicsPathItem *m_item;
    QPainterPath m_path;
};

QPoint movePoint(int i)
{
    // In integers, 17 / 20 of a pixel per move: x runs from 100 to 1800 at move 2000, inside the
    // 1920 wide view. y swings up to 200 around 540, one wave in about 628 moves. Multiplying
    // first matters, as 17 / 20 alone would be 0.
    return QPoint(100 + i * 17 / 20, 540 + int(200 * std::sin(i * 0.01)));
}

void send(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // A move has no button of its own and tells the held ones through buttons; press and release
    // name the left button.
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    // Delivered directly and before returning, so no moves are merged on the way as queued ones
    // may be.
    QApplication::sendEvent(viewport, &event);
}

// Microseconds per move of one press, moves and release.
double oneGestureMicrosecondsPerMove(QGraphicsView &view)
{
    QWidget *viewport = view.viewport();
    // Works off events left from showing the view or from the gesture before, so they are not
    // charged to this one.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    send(viewport, QEvent::MouseButtonPress, movePoint(0), Qt::LeftButton);
    for (int i = 1; i <= moveCount; ++i) {
        send(viewport, QEvent::MouseMove, movePoint(i), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    send(viewport, QEvent::MouseButtonRelease, movePoint(moveCount), Qt::NoButton);
    QCoreApplication::processEvents();
    // Press, release and their repaints are spread over the moves: 400 ms in total gives 200 us
    // per move.
    return timer.nsecsElapsed() / 1000.0 / moveCount;
}

// The median of three gestures after a warm-up one (caches, first paint); the
// machine is shared, so single runs are noisy.
double gestureMicrosecondsPerMove(QGraphicsView &view)
{
    oneGestureMicrosecondsPerMove(view);
    std::array<double, 3> runs{};
    for (double &run : runs)
        run = oneGestureMicrosecondsPerMove(view);
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

void fillWithStrokes(VqGraphicsScene &page)
{
    for (int stroke = 0; stroke < strokesOnFullPage; ++stroke) {
        // Fifty strokes to a row: stroke 73 starts at x -900 + 23 * 36 = -72 and y -500 + 10 =
        // -490. The starts reach x 864 and y 490, so the strokes spread over the page instead of
        // piling up.
        const QPointF start(-900 + (stroke % 50) * 36, -500 + (stroke / 50) * 10);
        page.inputDevicePress(start, 1.0);
        for (int i = 1; i < 6; ++i)
            page.inputDeviceMove(start + QPointF(i * 5, (i % 2) * 4), 1.0);
        page.inputDeviceRelease();
    }
    // The gestures to be timed then start with an empty undo history, as on the empty page.
    VqApplication::undoStack->clear();
}

// Builds a page and view of its own for each call, so the empty and the full measurement share
// only the board and the undo stack.
double boardViewMicrosecondsPerMove(VqBoardController &board, bool fullPage)
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    page->setNominalSize(1920, 1080);
    if (fullPage)
        fillWithStrokes(*page);
    VqBoardView view(&board, nullptr, true, false);
    view.setObjectName(QStringLiteral("ControlView"));
    view.setInteractive(true);
    view.resize(viewSize);
    view.setScene(page.get());
    view.show();
    // A window that is not exposed may not be painted, which would make moves look too cheap; the
    // bench warns and still measures.
    if (!QTest::qWaitForWindowExposed(&view))
        std::fprintf(stderr, "the control view was not exposed\n");
    board.setControlView(&view);
    board.setActiveScene(page);
    const double perMove = gestureMicrosecondsPerMove(view);
    // view is a local, so the board has to let go of it before this function returns.
    board.setControlView(nullptr);
    // Emptied while page still lives, so no command from these gestures outlasts it.
    VqApplication::undoStack->clear();
    return perMove;
}

double bareViewMicrosecondsPerMove()
{
    // The fixed rectangle keeps the scene's extent from following the growing path. Declared
    // before the view, the scene also outlives it.
    QGraphicsScene scene(-960, -540, 1920, 1080);
    PathView view(&scene);
    view.resize(viewSize);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        std::fprintf(stderr, "the bare view was not exposed\n");
    return gestureMicrosecondsPerMove(view);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = VqBenchSupport::application(argc, argv);
    // Declared before board, so it is destroyed after it.
    QUndoStack undoStack;
    VqBoardController board;
    // Both pointers must be in place before the first page is filled, since fillWithStrokes() and
    // the measurements use the undo stack through VqApplication.
    VqApplication::undoStack = &undoStack;
    VqApplication::boardController = &board;
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));

    const double empty = boardViewMicrosecondsPerMove(board, false);
    const double full = boardViewMicrosecondsPerMove(board, true);
    const double bare = bareViewMicrosecondsPerMove();

    std::printf("pen gesture through the control view, %d moves, one event-loop turn each (%dx%d):\n", moveCount,
                viewSize.width(), viewSize.height());
    std::printf("  empty page:            %8.1f us per move\n", empty);
    std::printf("  page with %d strokes: %8.1f us per move (ratio %.2f, must stay within 1.5)\n", strokesOnFullPage,
                full, full / empty);
    std::printf("  bare QGraphicsView:    %8.1f us per move (empty page ratio %.2f, must stay within 2)\n", bare,
                empty / bare);

    // Cleared before the locals they point to are destroyed at the end of main.
    VqApplication::boardController = nullptr;
    VqApplication::undoStack = nullptr;
    // Both limits must hold. With 100 us on the empty page, 150 us on the full one just passes at
    // 1.5, while a bare view at 40 us gives 2.5 and exit code 1.
    return full / empty <= 1.5 && empty / bare <= 2.0 ? 0 : 1;
}
