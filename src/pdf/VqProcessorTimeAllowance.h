#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

#include <ctime>

/// An allowance of processor time on a processor clock (a thread's or a
/// process's, as clock_gettime() reads it), counted from construction; spent
/// too once clockSpread times as long went by on the wall clock, for what the
/// machine gives little or no processor. The processor clock, costly to read,
/// is read only once the wall clock shows the allowance may be spent: what it
/// counts runs on one thread, and takes no more processor time than the wall
/// clock shows.
class VqProcessorTimeAllowance final
{
public:
    VqProcessorTimeAllowance(clockid_t processorClock, qint64 allowanceMs);

    bool isSpent();

    /// How many times its processor time an allowance lasts on the wall clock.
    static constexpr int clockSpread = 10;

private:
    /// The processor time on the clock; the largest number when it cannot be read.
    qint64 processorMs() const;

    const clockid_t m_processorClock;
    const qint64 m_allowanceMs;
    const qint64 m_startMs;
    QElapsedTimer m_clock;
    qint64 m_nextLookMs; // on the wall clock
    bool m_spent = false;
};
