// Times pen moves along a ruler's edge with one repaint of a 1920 x 1080 view
// per move (grid 24, zoom 1), for a ruler 800 and 35,000 units long, against
// the same moves with the line tool on the page without a ruler. A ruler's
// painting must not grow with its length: each ruler case must stay within
// 1.5 times the line tool's time.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_ruler_edge
#include "tools/VqGraphicsRuler.h"

#include "scene/VqGraphicsScene.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QUndoStack>

#include <cstdio>
#include <memory>

namespace {

constexpr int moveCount = 2000;
constexpr double allowedRatio = 1.5;

struct Board
{
    Board()
        : page(VqGraphicsScene::create(nullptr, true))
    {
        page->setBackgroundGridSize(24);
        view.setScene(page.get());
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setSceneRect(-100, -500, 1920, 1080);
        view.resize(1920, 1080);
        view.show();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<VqGraphicsScene> page;
    QGraphicsView view;
};

// Press at x = 0, then moveCount moves to the right at y, each followed by a
// repaint of the view. Returns milliseconds.
double drawAlong(Board &board, double y)
{
    QElapsedTimer timer;
    timer.start();
    board.page->inputDevicePress(QPointF(0, y));
    for (int i = 1; i <= moveCount; ++i) {
        board.page->inputDeviceMove(QPointF(i * 0.8, y + (i % 7) * 0.5));
        board.view.viewport()->repaint();
    }
    board.page->inputDeviceRelease();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

double lineToolMs()
{
    Board board;
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Line));
    return drawAlong(board, 120);
}

double rulerMs(double length)
{
    Board board;
    auto *ruler = new VqGraphicsRuler;
    ruler->setRect(0, 0, length, 96);
    board.page->addToolItem(ruler);
    ruler->show();
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    VqDrawingController::instance()->setActiveRuler(ruler);
    const double ms = drawAlong(board, 70);
    VqDrawingController::instance()->setActiveRuler(nullptr);
    return ms;
}

bool report(const char *name, double ms, double lineMs)
{
    const double ratio = ms / lineMs;
    const bool pass = ratio <= allowedRatio;
    std::printf("  %-28s %8.1f ms  %6.3f ms per move  %.2fx the line tool  %s\n", name, ms, ms / moveCount, ratio,
                pass ? "PASS" : "FAIL");
    return pass;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    QUndoStack undoStack;
    VqBoardController board;
    VqApplication::undoStack = &undoStack;
    VqApplication::boardController = &board;

    lineToolMs(); // the first run pays for fonts, caches and settings reads
    const double lineMs = lineToolMs();
    const double shortMs = rulerMs(800);
    const double longMs = rulerMs(35000);
    std::printf("%d pen moves, one repaint of a 1920 x 1080 view each (grid 24):\n", moveCount);
    std::printf("  %-28s %8.1f ms  %6.3f ms per move\n", "line tool, no ruler", lineMs, lineMs / moveCount);
    const bool shortPass = report("along a ruler 800 long", shortMs, lineMs);
    const bool longPass = report("along a ruler 35,000 long", longMs, lineMs);
    std::printf("%s\n", shortPass && longPass ? "PASS" : "FAIL");

    undoStack.clear();
    VqApplication::boardController = nullptr;
    VqApplication::undoStack = nullptr;
    return shortPass && longPass ? 0 : 1;
}
