#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

/// The program's entry: what main does, and the steps of it that tests call.
///
/// Order of exec(): QT_NO_GLIB removed; built-in resources registered; the log
/// handler installed; "--process-per-site" appended to the arguments unless
/// "--single-process" or "--process-per-site" is given; the application object
/// constructed (it creates the log folder); a file argument handed to a running
/// instance, or else (in the primary instance only) VqApplication::run();
/// VqApplication::cleanup(); the debug line "application is quitting". A
/// secondary start with a file hands it off (handOff()); one without a file
/// ends at once.
class VqProgramEntry final
{
public:
    VqProgramEntry() = delete;

    /// Runs the program; the process exit code. 0 after handing a file to the
    /// running instance, 0 for a secondary instance without a file (no window),
    /// the event loop's result in the primary instance, and 1 when a file was
    /// given but could not be handed to the running instance (a line naming the
    /// file goes to standard error).
    static int exec(int argc, char **argv);

    /// argv as text, each argument decoded from the local 8-bit encoding;
    /// entry 0 is the program path.
    static QStringList decodedArguments(int argc, char **argv);
    /// True unless "--single-process" or "--process-per-site" (exact, case-
    /// sensitive) is among arguments after the program path (entry 0).
    static bool needsProcessPerSiteFlag(const QStringList &arguments);
    /// The absolute path of the first entry, from index 1 on, that names an
    /// existing regular file (a folder does not count); "" when there is none
    /// or when arguments has at most two entries (the program path and the
    /// appended web-engine flag). Relative names are resolved against the
    /// current folder, so the running instance gets a path it can open.
    static QString fileToHandOff(const QStringList &arguments);

    /// Sends message to the running instance and waits at most timeoutMs for
    /// its acknowledgement; SingleApplication::sendMessage in the program.
    using MessageSender = std::function<bool(const QByteArray &message, int timeoutMs)>;
    /// A secondary start's hand-off of file: the ping (VqApplication::pingMessage,
    /// 20000 ms), then the path (UTF-8, 1000000 ms). 0 when both were
    /// acknowledged; otherwise 1, after the line "Veltro: could not hand <file>
    /// to the running instance" on errors (standard error in the program).
    static int handOff(const QString &file, const MessageSender &send, QTextStream &errors);
};
