#include "SingleApplication.h"

#include "SingleApplicationPrivate.h"

SingleApplication::SingleApplication(int &argc, char **argv, bool secondaryAllowed, Options options, int timeoutMs,
                                     const QString &identityText)
    : QApplication(argc, argv)
{
    Q_UNUSED(secondaryAllowed) Q_UNUSED(options) Q_UNUSED(timeoutMs) Q_UNUSED(identityText) // to be implemented
}

SingleApplication::~SingleApplication() = default;

bool SingleApplication::isPrimary() const
{
    return true; // to be implemented
}

bool SingleApplication::isSecondary() const
{
    return false; // to be implemented
}

quint32 SingleApplication::instanceId() const
{
    return 0; // to be implemented
}

qint64 SingleApplication::primaryPid() const
{
    return -1; // to be implemented
}

QString SingleApplication::primaryUser() const
{
    return QString(); // to be implemented
}

QString SingleApplication::currentUserName() const
{
    return QString(); // to be implemented
}

QStringList SingleApplication::identityTexts() const
{
    return {}; // to be implemented
}

bool SingleApplication::sendMessage(const QByteArray &message, int timeoutMs)
{
    Q_UNUSED(message) Q_UNUSED(timeoutMs) // to be implemented
    return false;
}
