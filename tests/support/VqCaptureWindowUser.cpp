/*
 * Watches the events of the whole application and hands the first VqCustomCaptureWindow that is
 * shown to the given function, once per instance.
 */
#include "support/VqCaptureWindowUser.h"

#include "desktop/VqCustomCaptureWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <utility>

VqCaptureWindowUser::VqCaptureWindowUser(std::function<void(VqCustomCaptureWindow &)> user)
    : m_user(std::move(user))
{
    QCoreApplication::instance()->installEventFilter(this);
}

VqCaptureWindowUser::~VqCaptureWindowUser()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool VqCaptureWindowUser::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<VqCustomCaptureWindow *>(watched);
    if (!window || event->type() != QEvent::Show || m_started)
        return false;
    m_started = true;
    // Queued: the window is placed over the screen and its modal loop runs by then.
    QTimer::singleShot(0, window, [this, window] {
        m_user(*window);
        // If the function left the window open, its modal loop would go on and the caller would
        // wait; done(-1) ends it.
        if (window->isVisible())
            window->done(-1);
    });
    return false;
}
