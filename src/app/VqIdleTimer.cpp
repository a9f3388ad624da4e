/*
 * Hides the mouse cursor after a spell without input and shows it again at the next input event.
 * The event filter stamps m_lastInputTime, and the periodic timer compares that stamp with the
 * clock. m_cursorHidden links the two, so each blank cursor pushed is popped once.
 */
#include "app/VqIdleTimer.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QInputEvent>
#include <QTimerEvent>

namespace {
constexpr int checkIntervalMs = 100;
constexpr qint64 idleSecondsBeforeHiding = 2;
} // namespace

VqIdleTimer::VqIdleTimer(QObject *parent)
    : QObject(parent)
    , m_clock(&QDateTime::currentDateTime)
{
    startTimer(checkIntervalMs, Qt::CoarseTimer);
}

void VqIdleTimer::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

bool VqIdleTimer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->isInputEvent()) {
        m_lastInputTime = m_clock();
        if (m_cursorHidden) {
            QGuiApplication::restoreOverrideCursor();
            m_cursorHidden = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void VqIdleTimer::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event)
    if (m_cursorHidden || !m_lastInputTime.isValid())
        return;
    // Only whole seconds count: 1.9 s after the last input secsTo() gives 1 and the cursor stays.
    if (m_lastInputTime.secsTo(m_clock()) < idleSecondsBeforeHiding)
        return;
    // Override cursors stack, so a blank one pushed during a long operation would cover the busy
    // cursor.
    if (!controlViewHasFocus() || waitCursorShown())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_cursorHidden = true;
}

bool VqIdleTimer::controlViewHasFocus()
{
    const VqBoardController *board = VqApplication::boardController;
    const QGraphicsView *view = board ? board->controlView() : nullptr;
    return view && view->hasFocus();
}

bool VqIdleTimer::waitCursorShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}
