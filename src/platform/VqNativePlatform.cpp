/*
 * Answers questions about the user, host and display from system calls and Qt, and manages one
 * on-screen keyboard process. That process is known only by the id kept in s_onScreenKeyboardPid,
 * which starting sets and stopping clears, so one keyboard at most is tracked at a time.
 */
#include "platform/VqNativePlatform.h"

#include "foundation/VqLog.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#include <vector>

// Xlib's macros (None, Bool…) clash with Qt's names: included last.
#include <X11/Xlib.h>

namespace {
const QString kOnScreenKeyboardProgram = QStringLiteral("onboard");
qint64 s_onScreenKeyboardPid = 0;

bool isRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only checks that the process can be signalled. The id must be
    // positive, as kill() takes 0 for the caller's whole process group.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
} // namespace

QString VqNativePlatform::loginName()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when it has no limit to suggest; 16384 bytes then serve as a first try.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    int error;
    // ERANGE means the entry did not fit, so the buffer doubles until it does: 1024, 2048, 4096
    // and so on.
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // A user without an entry is no error to getpwuid_r(): it returns 0 and leaves found null.
    if (error != 0 || !found)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

QString VqNativePlatform::hostName()
{
    return QSysInfo::machineHostName();
}

QString VqNativePlatform::onScreenKeyboardProgram()
{
    return QStandardPaths::findExecutable(kOnScreenKeyboardProgram);
}

bool VqNativePlatform::hasOnScreenKeyboard()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return !onScreenKeyboardProgram().isEmpty();
}

bool VqNativePlatform::startOnScreenKeyboard(const QString &program)
{
    // A second keyboard would be one we could never close again.
    if (isRunning(s_onScreenKeyboardPid))
        return true;
    qint64 pid = 0;
    if (program.isEmpty() || !QProcess::startDetached(program, {}, {}, &pid)) {
        qCWarning(lcPlatform) << "Cannot start the on-screen keyboard" << program;
        s_onScreenKeyboardPid = 0;
        return false;
    }
    s_onScreenKeyboardPid = pid;
    return true;
}

void VqNativePlatform::stopOnScreenKeyboard()
{
    // Without this check an id of 0 would send SIGTERM to this program's own process group.
    if (s_onScreenKeyboardPid > 0)
        ::kill(pid_t(s_onScreenKeyboardPid), SIGTERM);
    s_onScreenKeyboardPid = 0;
}

qint64 VqNativePlatform::onScreenKeyboardPid()
{
    return s_onScreenKeyboardPid;
}

bool VqNativePlatform::lacksCompositingManager()
{
    // The interface is null unless Qt runs on X11, which makes the answer false elsewhere.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // A compositing manager owns this selection while it runs (as EWMH has it).
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) == None;
}
