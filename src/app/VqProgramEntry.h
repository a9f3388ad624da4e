#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

/// The program's entry: what main() runs, with the steps tests call on their own.
class VqProgramEntry final
{
public:
    VqProgramEntry() = delete;

    /// Runs the program and returns its exit code: the event loop's result in
    /// the primary instance. A second start shows no window: it hands a file
    /// named on its command line to the running instance (handOff()), or
    /// without a file brings that instance's window to the front
    /// (raiseRunningInstance()), and returns 0, or 1 when that failed.
    static int exec(int argc, char **argv);

    /// argv as text, each argument decoded from the local 8-bit encoding;
    /// entry 0 is the program path.
    static QStringList decodedArguments(int argc, char **argv);
    /// Whether the web engine's process model is still to be chosen: neither
    /// "--single-process" nor "--process-per-site" follows the program path.
    static bool needsProcessPerSiteFlag(const QStringList &arguments);
    /// The absolute path of the first argument after the program path that
    /// names an existing regular file, so the running instance can open it from
    /// any folder; "" when none does. The language code after "-lang" is never
    /// a file. arguments end with the appended web-engine flag, so two entries
    /// or fewer hold no file.
    static QString fileToHandOff(const QStringList &arguments);
    /// The absolute path, decoded with QFile::decodeName, of the first argument
    /// of argv that names an existing regular file only by its bytes: they are
    /// not valid in the locale's encoding, so no decoded name leads back to the
    /// file. "" when there is none.
    static QString undecodableFile(int argc, char **argv);

    /// Sends message to the running instance and waits at most timeoutMs for
    /// its acknowledgement; SingleApplication::sendMessage in the program.
    using MessageSender = std::function<bool(const QByteArray &message, int timeoutMs)>;
    /// Hands file to the running instance: the ping (VqApplication::pingMessage),
    /// then the path. 0 when both were acknowledged; otherwise 1, after a line
    /// naming the file on errors (standard error in the program).
    static int handOff(const QString &file, const MessageSender &send, QTextStream &errors);
    /// Asks the running instance to bring its window to the front
    /// (VqApplication::raiseMessage). 0 when acknowledged; otherwise 1, after a
    /// line on errors.
    static int raiseRunningInstance(const MessageSender &send, QTextStream &errors);
};
