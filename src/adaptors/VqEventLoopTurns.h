#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

/// Lets the event loop turn while an import works on the GUI thread, so that
/// its message is painted and its busy indicator turns; user input waits until
/// the import ends. Memory freed meanwhile is given back once, at the end: a
/// trim at every turn would cost more than the import's own work.
class VqEventLoopTurns final
{
public:
    VqEventLoopTurns();
    ~VqEventLoopTurns();
    Q_DISABLE_COPY_MOVE(VqEventLoopTurns)

    void turn();
    /// Turns once a slice has passed since the last turn; cheap otherwise.
    void turnWhenDue();
    /// Runs work on a thread of its own, turning until it ends: a file copy
    /// takes as long as the file is large. When work throws it ends there, after a warning.
    void runMeanwhile(const std::function<void()> &work);
    /// Blocks in wait, given the time left until the next turn, and turns when due, while busy.
    void waitWhile(const std::function<bool()> &busy, const std::function<void(int timeoutMs)> &wait);

private:
    static constexpr qint64 sliceMs = 20;
    QElapsedTimer m_sinceTurn;
};
