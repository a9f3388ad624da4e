#include "scene/VqPageContext.h"

#include <QPoint>
#include <QSize>

namespace {
VqPageContext *s_context = nullptr;
} // namespace

VqPageContext::~VqPageContext()
{
    unset(this);
}

VqPageContext &VqPageContext::current()
{
    static VqPageContext withoutBoard;
    return s_context ? *s_context : withoutBoard;
}

void VqPageContext::set(VqPageContext *context)
{
    s_context = context;
}

void VqPageContext::unset(const VqPageContext *context)
{
    if (s_context == context)
        s_context = nullptr;
}

bool VqPageContext::isSet()
{
    return s_context != nullptr;
}

void VqPageContext::setCursorFromAngle(double, const QPoint &)
{
}

bool VqPageContext::changePageSize(const QSize &)
{
    return false;
}

QMetaObject::Connection VqPageContext::onZoomChanged(QObject *, std::function<void(double)>)
{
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
