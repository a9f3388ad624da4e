#include "VqProgramEntry.h"

#include "VqApplication.h"
#include "VqLogHandler.h"

#include <QTextStream>

int VqProgramEntry::exec(int argc, char **argv)
{
    Q_UNUSED(argc) Q_UNUSED(argv) // to be implemented
    return 0;
}

QStringList VqProgramEntry::decodedArguments(int argc, char **argv)
{
    Q_UNUSED(argc) Q_UNUSED(argv) // to be implemented
    return {};
}

bool VqProgramEntry::needsProcessPerSiteFlag(const QStringList &arguments)
{
    Q_UNUSED(arguments) // to be implemented
    return true;
}

QString VqProgramEntry::fileToHandOff(const QStringList &arguments)
{
    Q_UNUSED(arguments) // to be implemented
    return QString();
}

int VqProgramEntry::handOff(const QString &file, const MessageSender &send, QTextStream &errors)
{
    Q_UNUSED(file) Q_UNUSED(send) Q_UNUSED(errors) // to be implemented
    return 1;
}
