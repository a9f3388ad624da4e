/*
 * Gives the out-of-line defaults of the context for a program without a board: requests do nothing
 * and subscriptions connect nothing.
 */
#include "scene/VqPageContext.h"

#include <QPoint>
#include <QSize>

VqPageContext::~VqPageContext() = default;

void VqPageContext::setCursorFromAngle(double, const QPoint &)
{
}

bool VqPageContext::changePageSize(const QSize &)
{
    return false;
}

QMetaObject::Connection VqPageContext::onZoomChanged(QObject *, std::function<void(double)>)
{
    // An empty connection tests false, and the slot is dropped uncalled. The other subscriptions
    // below do the same.
    return {};
}

QMetaObject::Connection VqPageContext::onActiveSceneChanged(QObject *, std::function<void()>)
{
    return {};
}

QMetaObject::Connection VqPageContext::onStylusToolChanged(QObject *, std::function<void(int, int)>)
{
    return {};
}

QMetaObject::Connection VqPageContext::onLineWidthIndexChanged(QObject *, std::function<void(int)>)
{
    return {};
}

QMetaObject::Connection VqPageContext::onPenColorChanged(QObject *, std::function<void()>)
{
    return {};
}
