#pragma once
#include <QAbstractEventDispatcher>
#include <QList>

class QObject;

/// Drives an object's timers from a test: no waiting, the ticks are sent.
namespace VqTestTimers {
/// The timers the object runs now.
QList<QAbstractEventDispatcher::TimerInfo> running(QObject *object);
/// Sends count timer events for timerId to the object, as its timer would.
void fire(QObject *object, int timerId, int count = 1);
} // namespace VqTestTimers
