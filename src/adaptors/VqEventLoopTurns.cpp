/*
 * Keeps a long import on the GUI thread responsive: events are processed about every 20 ms, and
 * each turn restarts the one timer that decides when the next is due.
 */
#include "adaptors/VqEventLoopTurns.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqWorkerGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <memory>

VqEventLoopTurns::VqEventLoopTurns()
{
    m_sinceTurn.start();
    VqPlatformUtils::holdFreedMemoryRelease();
}

VqEventLoopTurns::~VqEventLoopTurns()
{
    VqPlatformUtils::resumeFreedMemoryRelease();
}

void VqEventLoopTurns::turn()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceTurn.restart();
}

void VqEventLoopTurns::turnWhenDue()
{
    if (m_sinceTurn.elapsed() >= sliceMs)
        turn();
}

void VqEventLoopTurns::runMeanwhile(const std::function<void()> &work)
{
    // The caller's result keeps the value it had before work, as for a failure.
    const std::unique_ptr<QThread> thread(
        QThread::create([&work] { VqWorkerGuard::run("background work", work, [](const QString &) {}); }));
    thread->start();
    // A false wait() means only that the slice ran out. The thread holds work by reference, so
    // this must not return before the thread ends.
    while (!thread->wait(sliceMs))
        turn();
}

void VqEventLoopTurns::waitWhile(const std::function<bool()> &busy, const std::function<void(int timeoutMs)> &wait)
{
    while (busy()) {
        // Clamped at zero: 25 ms after the last turn gives 0, not -5, and the overdue turn
        // follows.
        wait(int(std::max<qint64>(0, sliceMs - m_sinceTurn.elapsed())));
        turnWhenDue();
    }
}
