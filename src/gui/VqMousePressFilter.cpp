#include "gui/VqMousePressFilter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>

namespace {
constexpr int holdMs = 1000;
} // namespace

VqMousePressFilter::VqMousePressFilter(QObject *parent)
    : QObject(parent)
    , m_holdTimer(new QTimer(this))
{
    // One timer restarted by each press, so an earlier press's second cannot
    // end a later press's hold early.
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(holdMs);
    connect(m_holdTimer, &QTimer::timeout, this, &VqMousePressFilter::mouseDownElapsed);
}

VqMousePressFilter::~VqMousePressFilter() = default;

bool VqMousePressFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Values, not the event: a Qt event's point is shared with its device
        // and follows the mouse events made after it.
        const auto *press = static_cast<QMouseEvent *>(event);
        m_press = Press{press->position(), press->globalPosition(), press->button(), press->buttons(),
                        press->modifiers()};
        m_target = watched;
        m_holdTimer->start();
        break;
    }
    case QEvent::MouseButtonRelease:
        forgetPress();
        break;
    case QEvent::MouseMove:
        if (m_press) {
            const QPointF moved = static_cast<QMouseEvent *>(event)->globalPosition() - m_press->globalPosition;
            if (moved.manhattanLength() > QApplication::startDragDistance())
                forgetPress();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void VqMousePressFilter::mouseDownElapsed()
{
    if (m_press && m_target) {
        auto *doubleClick = new QMouseEvent(QEvent::MouseButtonDblClick, m_press->position, m_press->globalPosition,
                                            m_press->button, m_press->buttons, m_press->modifiers,
                                            QPointingDevice::primaryPointingDevice());
        QCoreApplication::postEvent(m_target, doubleClick, Qt::NormalEventPriority); // the queue owns it
    }
    forgetPress();
}

void VqMousePressFilter::forgetPress()
{
    m_press.reset();
    m_target = nullptr;
}
