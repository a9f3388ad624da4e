/*
 * Finds the live children of the calling process by reading each process's stat file.
 */
#include "support/VqChildProcesses.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace VqChildProcesses {

QList<qint64> running()
{
    QList<qint64> children;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open; it is then skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name may hold spaces or parentheses, hence the search for the last one.
        const QByteArray line = stat.readAll();
        // After the command's closing parenthesis: its state, then its parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toLongLong() == QCoreApplication::applicationPid())
            children.append(pid.toLongLong());
    }
    return children;
}

} // namespace VqChildProcesses
