/*
 * A running timer is what marks a save as pending; each change restarts it, and the time of the
 * first unsaved change limits how long that can go on. Timeout and limit both end in
 * saveIfPending(), which clears this state and calls save() directly.
 */
#include "web/VqAutoSaver.h"

#include "foundation/VqLog.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTimerEvent>

namespace {
qint64 monotonicNowMs()
{
    return QDeadlineTimer::current().deadline();
}
} // namespace

VqAutoSaver::VqAutoSaver(QObject *parent)
    : QObject(parent)
    , m_clock(monotonicNowMs)
{
}

VqAutoSaver::~VqAutoSaver()
{
    if (m_timer.isActive())
        qCWarning(lcWeb, "AutoSaver: still active when destroyed, changes not saved.");
}

void VqAutoSaver::setClock(Clock nowMs)
{
    m_clock = nowMs ? std::move(nowMs) : Clock(monotonicNowMs);
}

void VqAutoSaver::changeOccurred()
{
    const qint64 nowMs = m_clock();
    if (!m_firstChangeMs)
        m_firstChangeMs = nowMs;
    // Exactly the longest delay still waits for quiet.
    if (nowMs - *m_firstChangeMs > longestDelayMs)
        saveIfPending();
    else
        m_timer.start(quietMs, this);
}

void VqAutoSaver::saveIfPending()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    // Cleared before the call, so a change reported from within save() starts a new waiting
    // period.
    m_firstChangeMs.reset();
    if (!QMetaObject::invokeMethod(parent(), "save", Qt::DirectConnection))
        qCWarning(lcWeb, "AutoSaver: error invoking slot save() on parent");
}

void VqAutoSaver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        saveIfPending();
    else
        QObject::timerEvent(event);
}
