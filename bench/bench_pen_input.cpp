// Times pen input on a page without a view, driven as the board view drives
// it: 100 strokes of 200 points each (time per point at the first and at the
// hundredth stroke, and their ratio), then eraser moves across a 2,000-point
// and across a 200-point pressure stroke: PASS when a move across the long one
// costs at most 1.5x one across the short one, FAIL (exit 1) otherwise.
// ONLY_ERASER=1 skips the strokes, for profiling.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_pen_input
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int strokeCount = 100;
constexpr int pointsPerStroke = 200;
constexpr int erasedStrokePoints = 2000;
constexpr int shortErasedStrokePoints = 200;
constexpr int eraserMoves = 4;
constexpr double eraserStepX = 120;
constexpr double eraserRatioBound = 1.5;

void setTool(VqStylusTool tool)
{
    VqDrawingController::instance()->setStylusTool(int(tool));
}

// The i-th point of a hand-drawn-looking wave: 3 scene units per sample, so a
// stroke point is taken every few samples, with the pressure of a real pen.
QPointF wavePoint(const QPointF &start, int i)
{
    return start + QPointF(i * 3.0, 25 * std::sin(i * 0.07) + 4 * std::sin(i * 0.53));
}

double wavePressure(int i)
{
    return 0.55 + 0.4 * std::sin(i * 0.045);
}

// One stroke as the board view delivers it, then the event loop's turn.
// Returns the elapsed time in nanoseconds.
qint64 drawStroke(VqGraphicsScene &page, const QPointF &start, int points)
{
    QElapsedTimer timer;
    timer.start();
    page.inputDevicePress(wavePoint(start, 0), wavePressure(0));
    for (int i = 1; i < points; ++i)
        page.inputDeviceMove(wavePoint(start, i), wavePressure(i));
    page.inputDeviceRelease();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

double microsecondsPerPoint(qint64 nanoseconds)
{
    return nanoseconds / 1000.0 / pointsPerStroke;
}

double medianMicrosecondsPerPoint(std::vector<qint64> nanoseconds)
{
    std::nth_element(nanoseconds.begin(), nanoseconds.begin() + nanoseconds.size() / 2, nanoseconds.end());
    return microsecondsPerPoint(nanoseconds[nanoseconds.size() / 2]);
}

// Strokes stacked down the page, as a page fills up with handwriting.
QPointF strokeStart(int stroke)
{
    return QPointF(-600 + (stroke % 2) * 20, -900 + stroke * 18);
}

void benchStrokes()
{
    setTool(VqStylusTool::Pen);
    {
        // The first strokes of the process pay for caches and settings reads.
        const auto warmUp = VqGraphicsScene::create(nullptr, true);
        for (int stroke = 0; stroke < 5; ++stroke)
            drawStroke(*warmUp, strokeStart(stroke), pointsPerStroke);
        VqApplication::undoStack->clear();
    }

    const auto page = VqGraphicsScene::create(nullptr, true);
    std::vector<qint64> elapsed;
    for (int stroke = 0; stroke < strokeCount; ++stroke)
        elapsed.push_back(drawStroke(*page, strokeStart(stroke), pointsPerStroke));

    const double first = microsecondsPerPoint(elapsed.front());
    const double last = microsecondsPerPoint(elapsed.back());
    const double firstTen = medianMicrosecondsPerPoint({elapsed.begin(), elapsed.begin() + 10});
    const double lastTen = medianMicrosecondsPerPoint({elapsed.end() - 10, elapsed.end()});
    std::printf("pen input, %d strokes of %d points on one page (no view, zoom 1):\n", strokeCount,
                pointsPerStroke);
    std::printf("  stroke   1: %8.2f us per point\n", first);
    std::printf("  stroke %3d: %8.2f us per point\n", strokeCount, last);
    std::printf("  ratio %d/1: %.2f (must stay under 1.5)\n", strokeCount, last / first);
    std::printf("  medians of strokes 1-10 and %d-%d: %.2f and %.2f us per point (ratio %.2f)\n",
                strokeCount - 9, strokeCount, firstTen, lastTen, lastTen / firstTen);
    VqApplication::undoStack->clear();
}

int polygonCount(const VqGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    return int(std::count_if(items.cbegin(), items.cend(),
                             [](const QGraphicsItem *item) { return item->type() == VqItemType::Polygon; }));
}

// This thread's processor time in nanoseconds: other processes on a busy
// machine stretch wall-clock times of long gestures more than short ones.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Eraser moves zig-zagging across the stroke drawn at start, around its
// hundredth point: the same ink near the eraser whatever the stroke's length.
// Returns the processor time per move in milliseconds.
double eraseAcross(VqGraphicsScene &page, const QPointF &start)
{
    const double centreX = start.x() + 100 * 3.0;
    setTool(VqStylusTool::Eraser);
    const qint64 startNs = threadCpuNs();
    page.inputDevicePress(QPointF(centreX - eraserMoves * eraserStepX / 2, -80));
    for (int move = 1; move <= eraserMoves; ++move)
        page.inputDeviceMove(QPointF(centreX + (move - eraserMoves / 2.0) * eraserStepX, move % 2 ? 80 : -80));
    page.inputDeviceRelease();
    QCoreApplication::processEvents();
    return (threadCpuNs() - startNs) / 1e6 / eraserMoves;
}

struct EraserTiming
{
    double msPerMove = 0;
    int polygonsBefore = 0;
    int polygonsAfter = 0;
};

// The median over runs of erasing across a fresh stroke of points.
EraserTiming timeEraser(int points, int runs)
{
    std::vector<double> msPerMove;
    EraserTiming timing;
    const QPointF start(-3000, 0);
    for (int run = 0; run < runs; ++run) {
        const auto page = VqGraphicsScene::create(nullptr, true);
        setTool(VqStylusTool::Pen);
        drawStroke(*page, start, points);
        timing.polygonsBefore = polygonCount(*page);
        msPerMove.push_back(eraseAcross(*page, start));
        timing.polygonsAfter = polygonCount(*page);
        VqApplication::undoStack->clear();
    }
    std::nth_element(msPerMove.begin(), msPerMove.begin() + runs / 2, msPerMove.end());
    timing.msPerMove = msPerMove[runs / 2];
    return timing;
}

// A move's cost must follow the ink near the eraser, not the length of the stroke it crosses.
bool benchEraser()
{
    std::printf("eraser, %d moves %.0f scene units apart across the middle of one pressure stroke:\n",
                eraserMoves, eraserStepX);
    std::vector<EraserTiming> timings;
    for (const int points : {shortErasedStrokePoints, erasedStrokePoints}) {
        timings.push_back(timeEraser(points, 9));
        std::printf("  %5d-point stroke: %8.3f ms processor time per move (%d polygons before, %d after)\n", points,
                    timings.back().msPerMove, timings.back().polygonsBefore, timings.back().polygonsAfter);
    }
    const double ratio = timings.back().msPerMove / timings.front().msPerMove;
    const bool pass = ratio <= eraserRatioBound;
    std::printf("  ratio %d/%d: %.2fx (bound %.1fx) %s\n", erasedStrokePoints, shortErasedStrokePoints, ratio,
                eraserRatioBound, pass ? "PASS" : "FAIL");
    return pass;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    QUndoStack undoStack;
    VqBoardController board;
    VqApplication::undoStack = &undoStack;
    VqApplication::boardController = &board;

    if (qEnvironmentVariableIsEmpty("ONLY_ERASER"))
        benchStrokes();
    const bool pass = benchEraser();

    VqApplication::boardController = nullptr;
    VqApplication::undoStack = nullptr;
    return pass ? 0 : 1;
}
