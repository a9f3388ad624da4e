/*
 * Forwards the public interface to SingleApplicationPrivate, which takes the role and carries the
 * messages. The constructor connects the private object's signals before it calls startUp(), then
 * either returns with a role taken or ends the process, so the other methods run only in an
 * admitted primary or secondary.
 */
#include "app/SingleApplication.h"

#include "app/SingleApplicationPrivate.h"

#include <cstdlib>

SingleApplication::SingleApplication(int &argc, char **argv, bool secondaryAllowed, Options options, int timeoutMs,
                                     const QString &identityText)
    : QApplication(argc, argv)
    , d(std::make_unique<SingleApplicationPrivate>(options, identityText,
                                                   SingleApplicationPrivate::systemEnvironment()))
{
    connect(d.get(), &SingleApplicationPrivate::instanceStarted, this, &SingleApplication::instanceStarted);
    connect(d.get(), &SingleApplicationPrivate::receivedMessage, this, &SingleApplication::receivedMessage);
    switch (d->startUp(secondaryAllowed, timeoutMs)) {
    case SingleApplicationPrivate::Role::Primary:
    case SingleApplicationPrivate::Role::Secondary:
        return;
    case SingleApplicationPrivate::Role::Refused:
        // std::exit() does not unwind this constructor, so d would not be destroyed by itself.
        // Resetting it runs the private destructor, which deletes the client socket and lets go of
        // the block.
        d.reset();
        std::exit(EXIT_SUCCESS);
    case SingleApplicationPrivate::Role::Failed:
        d.reset();
        std::exit(EXIT_FAILURE);
    }
}

SingleApplication::~SingleApplication() = default;

bool SingleApplication::isPrimary() const
{
    return d->isPrimary();
}

bool SingleApplication::isSecondary() const
{
    return !d->isPrimary();
}

quint32 SingleApplication::instanceId() const
{
    return d->instanceId();
}

qint64 SingleApplication::primaryPid() const
{
    return d->primaryPid();
}

QString SingleApplication::primaryUser() const
{
    return d->primaryUser();
}

QString SingleApplication::currentUserName() const
{
    return SingleApplicationPrivate::systemUserName();
}

QStringList SingleApplication::identityTexts() const
{
    return d->identityTexts();
}

bool SingleApplication::sendMessage(const QByteArray &message, int timeoutMs)
{
    return d->sendMessage(message, timeoutMs);
}
