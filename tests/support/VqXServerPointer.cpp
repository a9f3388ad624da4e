/*
 * Sends fake mouse events over the application's own X connection. The calls return before the
 * events come back, so a test must let the event loop run to see their effect.
 */
#include "support/VqXServerPointer.h"

#include <QGuiApplication>

// Xlib's macros (None, KeyPress…) clash with Qt's names: included after Qt's headers.
#include <qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
Display *applicationDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool pressButton(bool down)
{
    Display *display = applicationDisplay();
    if (!display)
        return false;
    XTestFakeButtonEvent(display, Button1, down ? True : False, CurrentTime);
    // XTest requests wait in Xlib's output buffer; without the flush they might not leave until
    // some later call.
    XFlush(display);
    return true;
}
} // namespace

bool VqXServerPointer::moveTo(QPoint globalPos)
{
    Display *display = applicationDisplay();
    if (!display)
        return false;
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, globalPos.x(), globalPos.y(), CurrentTime);
    XFlush(display);
    return true;
}

bool VqXServerPointer::press()
{
    return pressButton(true);
}

bool VqXServerPointer::release()
{
    return pressButton(false);
}

bool VqXServerPointer::clickAt(QPoint globalPos)
{
    return moveTo(globalPos) && press() && release();
}
