#include "SingleApplicationPrivate.h"

#include "VqInstanceBlock.h"

#include <QLocalServer>
#include <QLocalSocket>

SingleApplicationPrivate::Environment SingleApplicationPrivate::systemEnvironment()
{
    return {}; // to be implemented
}

SingleApplicationPrivate::SingleApplicationPrivate(SingleApplication::Options options, const QString &identityText,
                                                   Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_options(options)
{
    Q_UNUSED(identityText) // to be implemented
}

SingleApplicationPrivate::~SingleApplicationPrivate()
{
    // to be implemented
}

SingleApplicationPrivate::Role SingleApplicationPrivate::startUp(bool secondaryAllowed, int timeoutMs)
{
    Q_UNUSED(secondaryAllowed) Q_UNUSED(timeoutMs) // to be implemented
    return Role::Failed;
}

bool SingleApplicationPrivate::isPrimary() const
{
    return m_server != nullptr;
}

quint32 SingleApplicationPrivate::instanceId() const
{
    return m_instanceId;
}

qint64 SingleApplicationPrivate::primaryPid() const
{
    return -1; // to be implemented
}

QString SingleApplicationPrivate::primaryUser() const
{
    return QString(); // to be implemented
}

QString SingleApplicationPrivate::blockName() const
{
    return m_blockName;
}

QString SingleApplicationPrivate::serverPath() const
{
    return QString(); // to be implemented
}

QStringList SingleApplicationPrivate::identityTexts() const
{
    return m_identityTexts;
}

bool SingleApplicationPrivate::sendMessage(const QByteArray &message, int timeoutMs)
{
    Q_UNUSED(message) Q_UNUSED(timeoutMs) // to be implemented
    return false;
}

QByteArray SingleApplicationPrivate::openingBody(const QString &blockName, ConnectionKind kind, quint32 instanceId)
{
    Q_UNUSED(blockName) Q_UNUSED(kind) Q_UNUSED(instanceId) // to be implemented
    return QByteArray();
}

QByteArray SingleApplicationPrivate::headerFrame(quint64 lengthBytes)
{
    Q_UNUSED(lengthBytes) // to be implemented
    return QByteArray();
}

void SingleApplicationPrivate::slotConnectionEstablished()
{
    // to be implemented
}

void SingleApplicationPrivate::slotDataAvailable(QLocalSocket *socket, quint32 instanceId)
{
    Q_UNUSED(socket) Q_UNUSED(instanceId) // to be implemented
}

void SingleApplicationPrivate::slotClientConnectionClosed(QLocalSocket *socket, quint32 instanceId)
{
    Q_UNUSED(socket) Q_UNUSED(instanceId) // to be implemented
}

QString SingleApplicationPrivate::computeBlockName() const
{
    return QString(); // to be implemented
}

bool SingleApplicationPrivate::waitForConsistentBlock()
{
    return false; // to be implemented
}

bool SingleApplicationPrivate::isRecordedPrimaryAlive()
{
    return false; // to be implemented
}

SingleApplicationPrivate::Role SingleApplicationPrivate::becomePrimary()
{
    return Role::Failed; // to be implemented
}

SingleApplicationPrivate::Role SingleApplicationPrivate::becomeSecondary(int timeoutMs)
{
    Q_UNUSED(timeoutMs) // to be implemented
    return Role::Failed;
}

bool SingleApplicationPrivate::connectToPrimary(int timeoutMs, ConnectionKind kind)
{
    Q_UNUSED(timeoutMs) Q_UNUSED(kind) // to be implemented
    return false;
}

bool SingleApplicationPrivate::writeConfirmedFrame(const QByteArray &frame, int timeoutMs)
{
    Q_UNUSED(frame) Q_UNUSED(timeoutMs) // to be implemented
    return false;
}

bool SingleApplicationPrivate::writeConfirmedMessage(const QByteArray &message, int timeoutMs)
{
    Q_UNUSED(message) Q_UNUSED(timeoutMs) // to be implemented
    return false;
}

void SingleApplicationPrivate::readHeader(QLocalSocket *socket, ConnectionStage nextStage)
{
    Q_UNUSED(socket) Q_UNUSED(nextStage) // to be implemented
}

void SingleApplicationPrivate::readOpeningBody(QLocalSocket *socket)
{
    Q_UNUSED(socket) // to be implemented
}

bool SingleApplicationPrivate::isFrameComplete(QLocalSocket *socket) const
{
    Q_UNUSED(socket) // to be implemented
    return false;
}

void SingleApplicationPrivate::randomSleep() const
{
    // to be implemented
}
