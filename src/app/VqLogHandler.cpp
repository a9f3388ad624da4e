/*
 * Receives Qt's messages, passes all but debug ones to the previous handler and appends each to
 * the log file when one is set. logMessageHandler() runs on whichever thread logs; a per-thread
 * flag stops recursion, and one mutex is held from reading the path to the end of the write.
 */
#include "app/VqLogHandler.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
QtMessageHandler s_defaultOutput = nullptr;
QMutex s_fileMutex;  // guards s_logFilePath and every write to the file
QString s_logFilePath;
// Set while this thread runs the handler: a message made meanwhile (by the
// file operations or the default output) goes to the default output only.
thread_local bool t_insideHandler = false;

void passToDefaultOutput(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_defaultOutput)
        s_defaultOutput(type, context, message);
}
} // namespace

void VqLogHandler::install()
{
    // A local static is initialised once even with concurrent callers. A second installation would
    // store this handler as its own default output and recurse without end.
    static const bool installed = [] {
        s_defaultOutput = qInstallMessageHandler(&VqLogHandler::logMessageHandler);
        return true;
    }();
    Q_UNUSED(installed)
}

void VqLogHandler::logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_insideHandler) {
        passToDefaultOutput(type, context, message);
        return;
    }
    // Set before locking: s_fileMutex is not recursive, so a message from the file operations
    // would otherwise deadlock this thread.
    t_insideHandler = true;
    if (type != QtDebugMsg)
        passToDefaultOutput(type, context, message);
    {
        QMutexLocker lock(&s_fileMutex);
        if (!s_logFilePath.isEmpty())
            appendLine(s_logFilePath, formatLine(QDateTime::currentDateTime(), message));
    }
    t_insideHandler = false;
}

void VqLogHandler::setLogFilePath(const QString &path)
{
    QMutexLocker lock(&s_fileMutex);
    s_logFilePath = path;
}

QString VqLogHandler::logFilePath()
{
    QMutexLocker lock(&s_fileMutex);
    return s_logFilePath;
}

QString VqLogHandler::formatLine(const QDateTime &localTime, const QString &message)
{
    return localTime.toLocalTime().toString(Qt::ISODateWithMs) + QStringLiteral("      ") + message
        + QLatin1Char('\n');
}

bool VqLogHandler::appendLine(const QString &path, const QString &line)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > maxLogFileSizeBytes)
        QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = line.toUtf8();
    // Compared in bytes, not characters: "ä\n" has 2 characters but 3 bytes in UTF-8.
    return file.write(bytes) == bytes.size();
}
