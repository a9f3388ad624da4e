#include "VqLogHandler.h"

#include <QDateTime>

void VqLogHandler::install()
{
    // to be implemented
}

void VqLogHandler::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(type) Q_UNUSED(context) Q_UNUSED(message) // to be implemented
}

void VqLogHandler::setLogFilePath(const QString &path)
{
    Q_UNUSED(path) // to be implemented
}

QString VqLogHandler::logFilePath()
{
    return QString(); // to be implemented
}

QString VqLogHandler::formatLine(const QDateTime &localTime, const QString &message)
{
    Q_UNUSED(localTime) Q_UNUSED(message) // to be implemented
    return QString();
}

bool VqLogHandler::appendLine(const QString &path, const QString &line)
{
    Q_UNUSED(path) Q_UNUSED(line) // to be implemented
    return false;
}
