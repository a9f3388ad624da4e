#include "board/VqBoardKeyRouter.h"

#include "board/VqBoardView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QWidget>

VqBoardKeyRouter::VqBoardKeyRouter(VqBoardView *view)
    : QObject(view)
    , m_view(view)
{
    view->installEventFilter(this);
    if (view->isVisible())
        QCoreApplication::instance()->installEventFilter(this);
}

VqBoardKeyRouter::~VqBoardKeyRouter() = default;

bool VqBoardKeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type is read before the object is touched: the filter also
    // sees objects of libraries built without type information.
    const QEvent::Type type = event->type();
    if (watched == m_view && (type == QEvent::Show || type == QEvent::Hide)) {
        if (type == QEvent::Show)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !reachesTheBoardInstead(watched)
        || !VqBoardView::isBoardKey(*static_cast<QKeyEvent *>(event)))
        return false;
    QCoreApplication::sendEvent(m_view, event);
    // Taken: it goes no further up from the widget that had it.
    event->accept();
    return true;
}

bool VqBoardKeyRouter::reachesTheBoardInstead(const QObject *receiver) const
{
    // A key reaches the focus widget of its window first (the window itself
    // when none has the focus), then the parents that it propagates to; only
    // that first delivery is looked at.
    QWidget *window = m_view->window();
    QWidget *focus = window->focusWidget();
    if (receiver != (focus ? focus : window) || !m_view->isVisible())
        return false;
    if (focus && (focus == m_view || m_view->isAncestorOf(focus) || takesText(focus)))
        return false;
    return true;
}

bool VqBoardKeyRouter::takesText(QWidget *widget)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}
