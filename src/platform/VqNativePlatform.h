#pragma once
#include <QString>

/// The Linux side of the platform utilities: the user database, the host name
/// and the system on-screen keyboard program.
class VqNativePlatform final
{
public:
    VqNativePlatform() = delete;

    /// The name in the passwd entry of the effective user; "" when there is none.
    static QString loginName();
    /// The host name, not truncated.
    static QString hostName();

    /// Full path of the on-screen keyboard program `onboard` found on PATH;
    /// "" when it is not installed.
    static QString onScreenKeyboardProgram();
    /// Whether that program exists and the Qt platform is a real display (not
    /// "offscreen" or "minimal").
    static bool hasOnScreenKeyboard();
    /// Starts program (a full path, run without arguments or shell) detached and
    /// keeps its process id. Does nothing while the one started earlier still
    /// runs. False, with a warning, when it cannot be started.
    static bool startOnScreenKeyboard(const QString &program);
    /// Sends SIGTERM to the process that startOnScreenKeyboard() started, then
    /// forgets it. Nothing when none was started.
    static void stopOnScreenKeyboard();
    /// The process id of the on-screen keyboard this process started; 0 when none.
    static qint64 onScreenKeyboardPid();

    /// Whether the windows show on an X server where no compositing manager
    /// runs for the default screen (nobody owns "_NET_WM_CM_S<screen>"), so a
    /// translucent window shows black. False on any other platform.
    static bool lacksCompositingManager();
};
