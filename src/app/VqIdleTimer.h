#pragma once
#include <QDateTime>
#include <QObject>

#include <functional>

class QEvent;
class QTimerEvent;

/// Blanks the mouse cursor once two seconds pass without input while the
/// board's control view has the keyboard focus; the next input brings it back.
/// It learns of input only through the events passed to its filter, so it acts
/// once installed as an event filter where input arrives (nothing installs it
/// yet). It never consumes an event. GUI thread.
class VqIdleTimer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqIdleTimer)
public:
    using Clock = std::function<QDateTime()>;

    /// Starts checking every 100 ms.
    explicit VqIdleTimer(QObject *parent = nullptr);

    /// Where the current time comes from; the system clock at first.
    void setClock(Clock clock);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    /// The control view of the board controller has the keyboard focus.
    static bool controlViewHasFocus();
    /// A long operation shows the busy cursor.
    static bool waitCursorShown();

    Clock m_clock;
    QDateTime m_lastInputTime; // invalid until the first input
    bool m_cursorHidden = false;
};
