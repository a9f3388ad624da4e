#pragma once
#include <QString>
#include <QtGlobal>

class QDateTime;
class QMessageLogContext;

/// The program's Qt message handler. Every message except debug messages goes
/// to the output of the handler installed before it (Qt's default); while a log
/// file is set, every message, debug included, is also appended to it as one
/// time-stamped line (formatLine()). A log file larger than maxLogFileSizeBytes
/// is deleted before the next line is written; there is no rotation.
///
/// Safe on any thread: the handler stays installed for the whole process, file
/// writes are serialised by one mutex, and a message produced while a thread is
/// inside the handler (for instance by the file operations) goes to the default
/// output only, so the handler never re-enters itself.
class VqLogHandler final
{
public:
    VqLogHandler() = delete;

    static constexpr qint64 maxLogFileSizeBytes = 10'000'000;

    /// Installs logMessageHandler() and keeps the handler it replaces as the default output.
    /// Called once by the program's entry before the application object exists;
    /// a second call changes nothing.
    static void install();
    /// The installed handler; see the class comment.
    static void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    /// The file that lines are appended to; "" (the state at start) writes no
    /// file. The application object sets it from its verbose flag and clears it
    /// when it is destroyed.
    static void setLogFilePath(const QString &path);
    static QString logFilePath();

    /// One line of the log file: localTime to the millisecond, message, "\n".
    static QString formatLine(const QDateTime &localTime, const QString &message);
    /// Appends line (UTF-8) to the file at path, deleting the file first when
    /// it is larger than maxLogFileSizeBytes (a file of exactly that size is
    /// appended to). Opens and closes the file for each line. False, with
    /// nothing written anywhere, when the file cannot be opened.
    static bool appendLine(const QString &path, const QString &line);
};
