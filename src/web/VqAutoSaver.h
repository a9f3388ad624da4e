#pragma once
#include <QBasicTimer>
#include <QObject>

#include <functional>
#include <optional>

class QTimerEvent;

/// Turns a stream of changes into few saves: calls the parent's invokable
/// save() slot 3 s after the last change, or at once at the first change that
/// comes more than 15 s after the first unsaved one. GUI thread.
class VqAutoSaver final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqAutoSaver)
public:
    /// Returns the current time of a monotonic clock in milliseconds.
    using Clock = std::function<qint64()>;

    /// parent owns the saver and is the object whose save() is called.
    explicit VqAutoSaver(QObject *parent);
    /// A pending save is lost with a warning: owners call saveIfPending() first.
    ~VqAutoSaver() override;

    /// Replaces the clock that measures the time since the first unsaved
    /// change; a null clock restores the monotonic default.
    void setClock(Clock nowMs);

    /// Saves at once when a change is unsaved; otherwise does nothing.
    void saveIfPending();

public Q_SLOTS:
    void changeOccurred();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    static constexpr int quietMs = 3000;
    static constexpr int longestDelayMs = 15000;

    QBasicTimer m_timer;                   // the quiet delay, restarted by each change
    std::optional<qint64> m_firstChangeMs; // the clock's time of the first unsaved change
    Clock m_clock;
};
