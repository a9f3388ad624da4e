/*
 * Settles at start which instance is the primary and carries messages to it over a local socket.
 * startUp() works under the shared block's lock from checking the recorded primary to recording
 * its own role, so two simultaneous starts cannot both take it. A message travels as an 8-byte
 * length and then a body, each acknowledged by one byte before the sender goes on; the first body
 * on a connection identifies the sender. In the primary each socket moves through the stages kept
 * in m_connections, and whole messages are queued and emitted later from the event loop.
 */
#include "app/SingleApplicationPrivate.h"

#include "app/VqInstanceBlock.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <signal.h>
#include <unistd.h>

namespace {
// First input of the hash in computeBlockName(). Program copies with different bytes here would
// get different block names, and each would have a primary of its own.
constexpr char blockNameSalt[] = "Veltro-SingleApp1";
static_assert(sizeof(blockNameSalt) - 1 == 17, "every copy of the program hashes the same 17 bytes");
// The two ends of a connection may run on different Qt releases; a fixed stream version keeps the
// layout of the header and the opening body the same for both.
constexpr QDataStream::Version wireVersion = QDataStream::Qt_5_6;
constexpr char acknowledgement = '\n';
// Seldom enough to cost nothing, often enough that few starts meet a primary without its socket.
constexpr int listenCheckIntervalMs = 1000;

// Accepts a real folder owned by the effective user, with all owner bits and no others: mode 0700
// passes, 0750 and 0600 do not. The link test is separate because isDir() follows a link to its
// target.
bool isPrivateFolderOfThisUser(const QString &path)
{
    const QFileInfo folder(path);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = folder.permissions();
    return !path.isEmpty() && folder.isDir() && !folder.isSymLink() && folder.ownerId() == ::geteuid()
        && (permissions & ownerOnly) == ownerOnly && !(permissions & others);
}

// XDG_RUNTIME_DIR when it is a private folder of this user. Otherwise Qt would
// create one in the shared temporary folder, which the block and the socket
// never use: they go to a private folder in the user's own cache location.
QString userRuntimeDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolderOfThisUser(runtime))
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName() + QStringLiteral("-runtime");
    // Only a folder made here has its permissions set. One that already exists is left as it is
    // and must pass the check below.
    if (!QFileInfo(fallback).exists() && QDir().mkpath(fallback))
        QFile::setPermissions(fallback, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An empty result makes startUp() fail instead of placing the block and the socket in a folder
    // that others can reach.
    return isPrivateFolderOfThisUser(fallback) ? fallback : QString();
}

bool processExists(qint64 pid)
{
    // kill() reads 0 and negative ids as process groups.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 sends nothing and only tests for the process. An error such as EPERM means that it
    // exists but belongs to another user, so only ESRCH counts as gone.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// Lets several waits share one time budget: with timeoutMs 1000 and 300 ms gone it gives 700. It
// stops at 0, because Qt's waiting functions take -1 as no limit.
int remainingMs(const QElapsedTimer &timer, int timeoutMs)
{
    return int(qMax<qint64>(0, timeoutMs - timer.elapsed()));
}

void unlockOrLog(VqInstanceBlock &block, const char *failureText)
{
    if (!block.unlock()) {
        qCDebug(lcApp) << failureText;
        qCDebug(lcApp).noquote() << block.errorString();
    }
}

// Runs read on the block under its lock. Without a block, or when the lock cannot be taken, read
// is not called and the caller's initial value stands, such as -1 in primaryPid().
template<typename Read>
void readLocked(VqInstanceBlock *block, Read read)
{
    if (block && block->lock()) {
        read(*block);
        block->unlock();
    }
}

void acknowledge(QLocalSocket *socket)
{
    socket->write(&acknowledgement, 1);
    // The peer blocks in writeConfirmedFrame() until this byte arrives, so it is sent at once and
    // does not wait for the event loop.
    socket->flush();
}
} // namespace

SingleApplicationPrivate::Environment SingleApplicationPrivate::systemEnvironment()
{
    Environment environment;
    environment.runtimeDirectory = userRuntimeDirectory();
    environment.userName = systemUserName();
    environment.processId = QCoreApplication::applicationPid();
    environment.isProcessAlive = processExists;
    return environment;
}

QString SingleApplicationPrivate::systemUserName()
{
    const QString loginName = VqPlatformUtils::osUserLoginName();
    if (!loginName.isEmpty())
        return loginName;
    for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

SingleApplicationPrivate::SingleApplicationPrivate(SingleApplication::Options options, const QString &identityText,
                                                   Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_options(options)
{
    if (!identityText.isEmpty())
        m_identityTexts << identityText;
    // Uses the application's name, version and organization as they are at this moment; setting
    // them later does not change the name. Identity texts must be in place first, since they are
    // part of the hash.
    m_blockName = computeBlockName();
    // A peer that leaves before its acknowledgement is written, or a primary
    // that ends during a send, would otherwise end this process with SIGPIPE:
    // the write fails with EPIPE and the connection is dropped instead.
    ::signal(SIGPIPE, SIG_IGN);
}

SingleApplicationPrivate::~SingleApplicationPrivate()
{
    delete m_socket;
    if (!m_block)
        return;
    // Taken before the server closes and held until the record is cleared, so that another start
    // does not meet a recorded primary whose socket has just gone.
    m_block->lock();
    if (m_server) {
        // The accepted connections die with the server; none may call back
        // into this object while it is being destroyed.
        for (QLocalSocket *socket : m_connections.keys())
            socket->disconnect(this);
        delete m_server;
        m_server = nullptr;
        // A start may have taken the role while this server had lost its socket.
        if (m_block->primaryPid() == m_environment.processId)
            m_block->clearPrimary();
    }
    m_block->unlock();
}

SingleApplicationPrivate::Role SingleApplicationPrivate::startUp(bool secondaryAllowed, int timeoutMs)
{
    randomSleep();
    if (m_environment.runtimeDirectory.isEmpty()) {
        qCCritical(lcApp) << "SingleApplication: no private runtime folder of this user (mode 0700) for the "
                             "instance block";
        return Role::Failed;
    }
    auto block = std::make_unique<VqInstanceBlock>(serverPath() + QStringLiteral(".block"));
    // The block comes back locked when this succeeds. Each path that ends in a role or a refusal
    // has to unlock it again: becomePrimary(), becomeSecondary() and the refusal at the end.
    const VqInstanceBlock::OpenResult opened = block->openLocked();
    if (opened == VqInstanceBlock::OpenResult::Failed) {
        qCCritical(lcApp).noquote() << "SingleApplication:" << block->errorString();
        return Role::Failed;
    }
    m_block = std::move(block);
    // A newly created block is filled in before waitForConsistentBlock() looks at it.
    if (opened == VqInstanceBlock::OpenResult::Created)
        m_block->reset();
    if (!waitForConsistentBlock())
        return Role::Failed;

    if (!m_block->hasPrimary())
        return becomePrimary();
    // A primary that crashed has not cleared its record, so the record alone does not show that
    // one is running.
    if (!isRecordedPrimaryAlive()) {
        qCWarning(lcApp) << "SingleApplication: the primary instance" << m_block->primaryPid()
                         << "is gone or does not answer; resetting the block";
        m_block->reset();
        return becomePrimary();
    }
    if (secondaryAllowed)
        return becomeSecondary(timeoutMs);
    // A refused start has no more use for the block, so the lock goes before the connection
    // attempt, which may last up to timeoutMs. The start is refused whether or not the primary
    // could be told.
    unlockOrLog(*m_block, "SingleApplication: Unable to unlock memory at end of execution.");
    connectToPrimary(timeoutMs, ConnectionKind::RefusedStart);
    return Role::Refused;
}

bool SingleApplicationPrivate::isPrimary() const
{
    // The server object exists only in an instance that became primary. It stays until
    // destruction, so this remains true even after keepListening() has found another instance in
    // the role.
    return m_server != nullptr;
}

quint32 SingleApplicationPrivate::instanceId() const
{
    return m_instanceId;
}

qint64 SingleApplicationPrivate::primaryPid() const
{
    qint64 pid = -1;
    readLocked(m_block.get(), [&pid](const VqInstanceBlock &block) { pid = block.primaryPid(); });
    return pid;
}

QString SingleApplicationPrivate::primaryUser() const
{
    QString user;
    readLocked(m_block.get(), [&user](const VqInstanceBlock &block) { user = QString::fromUtf8(block.primaryUser()); });
    return user;
}

QString SingleApplicationPrivate::blockName() const
{
    return m_blockName;
}

QString SingleApplicationPrivate::serverPath() const
{
    return m_environment.runtimeDirectory + QLatin1Char('/') + m_blockName;
}

QStringList SingleApplicationPrivate::identityTexts() const
{
    return m_identityTexts;
}

bool SingleApplicationPrivate::sendMessage(const QByteArray &message, int timeoutMs)
{
    // An empty body never arrives, and the primary would take the next header
    // on the connection for the message.
    if (isPrimary() || message.isEmpty())
        return false;
    // An open connection is reused, so only the first message pays for the connection and the
    // opening. Each of the two steps has timeoutMs for itself.
    const bool delivered
        = connectToPrimary(timeoutMs, ConnectionKind::MessageSender) && writeConfirmedMessage(message, timeoutMs);
    // A late acknowledgement would otherwise pass for the next frame's.
    if (!delivered)
        m_socket->abort();
    return delivered;
}

// The body is the name with a 4-byte length, one byte of kind, four of instance number and two of
// checksum. The block name is the Base64 of a SHA-256 digest, 44 characters, so the body has 4 +
// 44 + 1 + 4 + 2 = 55 bytes.
QByteArray SingleApplicationPrivate::openingBody(const QString &blockName, ConnectionKind kind, quint32 instanceId)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(wireVersion);
    out << blockName.toLatin1() << quint8(kind) << instanceId;
    // The stream writes straight into body, so the sum covers the fields before it and not itself.
    // readOpeningBody() leaves off the last two bytes to get the same sum.
    out << qChecksum(body, Qt::ChecksumIso3309);
    return body;
}

// QDataStream writes big-endian by default: a length of 5 becomes seven zero bytes followed by 05.
QByteArray SingleApplicationPrivate::headerFrame(quint64 lengthBytes)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out.setVersion(wireVersion);
    out << lengthBytes;
    return frame;
}

void SingleApplicationPrivate::slotConnectionEstablished()
{
    // Takes connections until none is pending, since several may have come in by the time this
    // slot runs.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Each connection holds a descriptor: peers that connect and never
        // finish must not take them all.
        if (connectionsInProgress() >= maxConnectionsInProgress) {
            qCDebug(lcApp) << "SingleApplication: closing a new connection while" << maxConnectionsInProgress
                           << "are in progress";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        track(socket);
    }
}

void SingleApplicationPrivate::slotDataAvailable(QLocalSocket *socket, quint32 instanceId)
{
    // Runs for arriving data and, through slotClientConnectionClosed(), for what a leaving peer
    // left behind. A partial body stays in the socket's buffer until more arrives.
    if (m_connections.value(socket).stage != ConnectionStage::AwaitMessageBody || !isFrameComplete(socket))
        return;
    const auto record = m_connections.find(socket);
    // Tested before the body is read and acknowledged, so a sender that is turned away gets no
    // acknowledgement and its sendMessage() returns false.
    if (!hasRoomToWait(record->frameLength)) {
        refuse(socket, QStringLiteral("sent a message while %1 messages of %2 bytes wait")
                           .arg(m_receivedMessages.size())
                           .arg(m_receivedBytes));
        return;
    }
    // With the whole message here the connection owes nothing, and it no longer counts in
    // connectionsInProgress().
    record->frameDeadline->stop();
    const QByteArray message = socket->read(qint64(record->frameLength));
    // The stage is set before the acknowledgement, which allows the peer to send its next header.
    record->stage = ConnectionStage::AwaitMessageHeader;
    acknowledge(socket);
    m_receivedMessages.enqueue({instanceId, message});
    m_receivedBytes += message.size();
    // Not from inside the socket's signal: a receiver may turn the event loop
    // (an import), during which the peer may leave and its socket be deleted
    // while Qt is still emitting that signal.
    QMetaObject::invokeMethod(this, &SingleApplicationPrivate::deliverReceivedMessages, Qt::QueuedConnection);
}

void SingleApplicationPrivate::slotClientConnectionClosed(QLocalSocket *socket, quint32 instanceId)
{
    // A sender may close right after its last frame; what it wrote still counts.
    if (socket->bytesAvailable() > 0)
        slotDataAvailable(socket, instanceId);
}

QString SingleApplicationPrivate::computeBlockName() const
{
    // The parts are hashed one after the other without separators, so their order belongs to the
    // name. Instances find each other only when they hash the same sequence, which is why options
    // that differ between two starts lead to separate primaries.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(blockNameSalt));
    hash.addData(QCoreApplication::applicationName().toUtf8());
    hash.addData(QCoreApplication::organizationName().toUtf8());
    hash.addData(QCoreApplication::organizationDomain().toUtf8());
    if (!m_identityTexts.isEmpty())
        hash.addData(m_identityTexts.join(QString()).toUtf8());
    if (!m_options.testFlag(SingleApplication::IgnoreVersion))
        hash.addData(QCoreApplication::applicationVersion().toUtf8());
    if (!m_options.testFlag(SingleApplication::IgnorePath))
        hash.addData(QCoreApplication::applicationFilePath().toLower().toUtf8());
    if (m_options.testFlag(SingleApplication::UserScope))
        hash.addData(m_environment.userName.toUtf8());
    // Base64 may contain '/', which would act as a folder separator in serverPath(). '_' does not
    // occur in standard Base64, so different digests still give different names.
    return QString::fromLatin1(hash.result().toBase64().replace('/', '_'));
}

// Entered with the block locked, and returns true with it locked. Between two looks the lock is
// released so that the instance filling the block can finish; past the time limit the block is
// reset and taken as having no primary. False means that the lock could not be taken again.
bool SingleApplicationPrivate::waitForConsistentBlock()
{
    QElapsedTimer timer;
    timer.start();
    while (!m_block->isConsistent()) {
        if (timer.elapsed() > m_environment.inconsistentBlockTimeoutMs) {
            qCWarning(lcApp) << "SingleApplication: Shared memory block has been in an inconsistent state from more "
                                "than 5s. Assuming primary instance failure.";
            m_block->reset();
            return true;
        }
        unlockOrLog(*m_block, "SingleApplication: Unable to unlock memory for random wait.");
        randomSleep();
        if (!m_block->lock()) {
            qCCritical(lcApp).noquote() << "SingleApplication: Unable to lock memory after random wait."
                                        << m_block->errorString();
            return false;
        }
    }
    return true;
}

bool SingleApplicationPrivate::isRecordedPrimaryAlive()
{
    // The process test needs no connection, so it goes first and spares the wait when the primary
    // is plainly gone.
    if (!m_environment.isProcessAlive(m_block->primaryPid()))
        return false;
    // The id may have been given to an unrelated process since the primary died.
    QLocalSocket probe;
    probe.connectToServer(serverPath());
    // The system completes a local connection from the listen queue before the server accepts it,
    // so a primary that is busy still counts as alive. The probe sends no frame and closes when
    // this method returns.
    return probe.waitForConnected(m_environment.staleConnectTimeoutMs);
}

// Called with the block locked and unlocks it on both ways out. Listening comes before
// setPrimary(), so that no other start reads of a primary that has no socket yet, and a failed
// listen records nothing.
SingleApplicationPrivate::Role SingleApplicationPrivate::becomePrimary()
{
    m_server = new QLocalServer;
    m_server->setSocketOptions(m_options.testFlag(SingleApplication::UserScope) ? QLocalServer::UserAccessOption
                                                                                 : QLocalServer::WorldAccessOption);
    // The block records no live primary, so whatever is left at the path is stale.
    if (!listen()) {
        qCCritical(lcApp).noquote() << "SingleApplication: Unable to listen on" << serverPath() + QLatin1Char(':')
                                    << m_server->errorString();
        delete m_server;
        // isPrimary() and the destructor go by this pointer, so it must not outlive the server.
        m_server = nullptr;
        unlockOrLog(*m_block, "SingleApplication: Unable to unlock memory after primary start.");
        return Role::Failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplicationPrivate::slotConnectionEstablished);
    m_listenCheck = new QTimer(this);
    connect(m_listenCheck, &QTimer::timeout, this, &SingleApplicationPrivate::keepListening);
    m_listenCheck->start(listenCheckIntervalMs);
    m_block->setPrimary(m_environment.processId, m_environment.userName.toUtf8());
    m_instanceId = 0;
    unlockOrLog(*m_block, "SingleApplication: Unable to unlock memory after primary start.");
    return Role::Primary;
}

bool SingleApplicationPrivate::listen()
{
    // Listening fails while a socket file exists at the path, such as one left by a crash.
    // Removing it would cut off a running primary, so this is called only under the block's lock,
    // once no other live primary holds the role.
    QLocalServer::removeServer(serverPath());
    return m_server->listen(serverPath());
}

void SingleApplicationPrivate::keepListening()
{
    // Qt closes the server, removing its socket file, when an accept fails (as
    // when descriptors run out), and anyone may delete the file. Without it the
    // next start finds no answering primary and takes the role itself.
    if (m_server->isListening() && QFileInfo::exists(serverPath()))
        return;
    if (!m_block->lock()) {
        qCDebug(lcApp).noquote() << "SingleApplication: Unable to lock memory to listen again." << m_block->errorString();
        return;
    }
    // A start may have taken the role meanwhile; its socket must stay.
    if (m_block->hasPrimary() && m_block->primaryPid() == m_environment.processId) {
        // A server that still counts as listening, as when only its file was deleted, refuses to
        // listen again until it is closed.
        m_server->close();
        if (listen())
            qCWarning(lcApp).noquote() << "SingleApplication: listening again on" << serverPath();
        else
            qCDebug(lcApp).noquote() << "SingleApplication: Unable to listen again on" << serverPath() + QLatin1Char(':')
                                     << m_server->errorString();
    } else {
        qCWarning(lcApp) << "SingleApplication: another instance has taken the primary role";
        // This instance gives up the path for good but keeps its server object and the connections
        // already accepted.
        m_listenCheck->stop();
    }
    unlockOrLog(*m_block, "SingleApplication: Unable to unlock memory after listening again.");
}

SingleApplicationPrivate::Role SingleApplicationPrivate::becomeSecondary(int timeoutMs)
{
    // Taken before connecting, because the opening body carries the number. A failed announcement
    // does not change the role.
    m_instanceId = m_block->addSecondary();
    if (m_options.testFlag(SingleApplication::NotifySecondary))
        connectToPrimary(timeoutMs, ConnectionKind::SecondaryStart);
    unlockOrLog(*m_block, "SingleApplication: Unable to unlock memory after secondary start.");
    return Role::Secondary;
}

bool SingleApplicationPrivate::connectToPrimary(int timeoutMs, ConnectionKind kind)
{
    QElapsedTimer timer;
    timer.start();
    if (!m_socket)
        m_socket = new QLocalSocket;
    // The opening was already acknowledged on this connection, so nothing is sent and kind has no
    // effect.
    if (m_socket->state() == QLocalSocket::ConnectedState)
        return true;
    // An attempt fails at once when nothing listens at the path, so the loop tries again after a
    // short pause until the time is up. Even a timeoutMs of 0 allows one attempt.
    for (;;) {
        randomSleep();
        if (m_socket->state() != QLocalSocket::ConnectingState)
            m_socket->connectToServer(serverPath(), QIODevice::ReadWrite);
        if (m_socket->state() == QLocalSocket::ConnectingState)
            m_socket->waitForConnected(remainingMs(timer, timeoutMs));
        if (m_socket->state() == QLocalSocket::ConnectedState)
            break;
        if (timer.elapsed() >= timeoutMs)
            return false;
    }
    // The connection is usable only once the opening is acknowledged. When it is not,
    // sendMessage() aborts the socket, so that the shortcut above does not take it for a ready one
    // next time.
    return writeConfirmedMessage(openingBody(m_blockName, kind, m_instanceId), remainingMs(timer, timeoutMs));
}

bool SingleApplicationPrivate::writeConfirmedFrame(const QByteArray &frame, int timeoutMs)
{
    m_socket->write(frame);
    m_socket->flush();
    // Acknowledgements are all that the primary sends, so the arrival of data is enough and the
    // byte's value is not compared.
    if (!m_socket->waitForReadyRead(timeoutMs))
        return false;
    m_socket->read(1);
    return true;
}

// Two round trips under one time budget. A 5-byte message goes out as an 8-byte header, waits for
// its byte, then sends the 5 bytes and waits again; without the first answer the body is not sent.
bool SingleApplicationPrivate::writeConfirmedMessage(const QByteArray &message, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    return writeConfirmedFrame(headerFrame(quint64(message.size())), remainingMs(timer, timeoutMs))
        && writeConfirmedFrame(message, remainingMs(timer, timeoutMs));
}

void SingleApplicationPrivate::track(QLocalSocket *socket)
{
    // As a child of the socket the timer needs no deleting. QObject emits destroyed() before it
    // deletes its children, so the record is removed while its timer pointer is still valid.
    auto *frameDeadline = new QTimer(socket);
    frameDeadline->setSingleShot(true);
    frameDeadline->setInterval(m_environment.frameTimeoutMs);
    connect(frameDeadline, &QTimer::timeout, this, [this, socket] {
        refuse(socket, QStringLiteral("delivered no whole frame within %1 ms").arg(m_environment.frameTimeoutMs));
    });
    ConnectionInfo info;
    info.frameDeadline = frameDeadline;
    m_connections.insert(socket, info);
    connect(socket, &QLocalSocket::aboutToClose, this,
            [this, socket] { slotClientConnectionClosed(socket, m_connections.value(socket).instanceId); });
    // A closed connection owes nothing, though its record stays until the socket is gone.
    connect(socket, &QLocalSocket::disconnected, frameDeadline, &QTimer::stop);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { dispatch(socket); });
    // Runs from the moment of connecting, so a peer that sends nothing is closed after
    // frameTimeoutMs.
    frameDeadline->start();
}

void SingleApplicationPrivate::dispatch(QLocalSocket *socket)
{
    // A copy, since the handlers change the record and refuse() removes it. One step per signal is
    // enough for a peer that waits for each acknowledgement before it sends the next part.
    const ConnectionInfo info = m_connections.value(socket);
    switch (info.stage) {
    case ConnectionStage::AwaitInitHeader:
        readHeader(socket, ConnectionStage::AwaitInitBody);
        break;
    case ConnectionStage::AwaitInitBody:
        readOpeningBody(socket);
        break;
    case ConnectionStage::AwaitMessageHeader:
        readHeader(socket, ConnectionStage::AwaitMessageBody);
        break;
    case ConnectionStage::AwaitMessageBody:
        slotDataAvailable(socket, info.instanceId);
        break;
    }
}

void SingleApplicationPrivate::deliverReceivedMessages()
{
    // A message that arrives while a receiver turns the event loop waits until
    // that receiver has returned, so the receivers never run nested.
    if (m_deliveringMessages)
        return;
    const QScopedValueRollback delivering(m_deliveringMessages, true);
    // Messages queued while a receiver turns the event loop are delivered by this same loop; the
    // calls posted for them later find the queue empty.
    while (!m_receivedMessages.isEmpty()) {
        // Taken out and subtracted before the signal, so that a receiver turning the event loop
        // already leaves room for new arrivals.
        const ReceivedMessage next = m_receivedMessages.dequeue();
        m_receivedBytes -= next.message.size();
        emit receivedMessage(next.instanceId, next.message);
    }
}

// Both limits must hold. If maxWaitingBytes were 100 and 90 bytes were waiting, a message of 10
// would fit and one of 11 would not. readHeader() has already bounded the length.
bool SingleApplicationPrivate::hasRoomToWait(quint64 lengthBytes) const
{
    return m_receivedMessages.size() < maxWaitingMessages
        && m_receivedBytes + qint64(lengthBytes) <= maxWaitingBytes;
}

// A running deadline marks a connection that still owes part of a frame. A sender resting between
// messages has its timer stopped and does not count towards the limit.
int SingleApplicationPrivate::connectionsInProgress() const
{
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(),
                             [](const ConnectionInfo &info) { return info.frameDeadline->isActive(); }));
}

void SingleApplicationPrivate::readHeader(QLocalSocket *socket, ConnectionStage nextStage)
{
    const auto record = m_connections.find(socket);
    if (record == m_connections.end())
        return;
    // Reading now would consume an incomplete header, so the bytes stay in the buffer until all
    // eight are there.
    if (socket->bytesAvailable() < qint64(sizeof(quint64))) {
        // Between messages a connection owes nothing until a header begins.
        if (socket->bytesAvailable() > 0 && !record->frameDeadline->isActive())
            record->frameDeadline->start();
        return;
    }
    QDataStream in(socket);
    in.setVersion(wireVersion);
    quint64 lengthBytes = 0;
    in >> lengthBytes;
    // The primary buffers a whole frame, so its peers do not choose its size freely.
    if (lengthBytes == 0 || lengthBytes > maxFrameLengthBytes) {
        refuse(socket, QStringLiteral("sent a frame header of %1 bytes").arg(lengthBytes));
        return;
    }
    record->frameLength = lengthBytes;
    record->stage = nextStage;
    // Started afresh, so the body has the full frameTimeoutMs however long the header took.
    record->frameDeadline->start();
    acknowledge(socket);
}

void SingleApplicationPrivate::readOpeningBody(QLocalSocket *socket)
{
    // readyRead may come for any piece of the body; until the whole frame is buffered nothing is
    // read and the stage stays the same.
    if (!isFrameComplete(socket))
        return;
    // This reference is used only before the signal below, since receivers may turn the event loop
    // and entries may then come and go.
    ConnectionInfo &record = m_connections[socket];
    const QByteArray body = socket->read(qint64(record.frameLength));
    QDataStream in(body);
    in.setVersion(wireVersion);
    QByteArray name;
    quint8 kind = 0;
    quint32 instanceId = 0;
    quint16 checksum = 0;
    in >> name >> kind >> instanceId >> checksum;
    // A good stream has read at least the fixed fields, so the body holds the two checksum bytes.
    const bool valid = in.status() == QDataStream::Ok && in.atEnd() && name == m_blockName.toLatin1()
        && checksum == qChecksum(QByteArrayView(body).chopped(2), Qt::ChecksumIso3309);
    if (!valid) {
        refuse(socket, QStringLiteral("sent an invalid opening"));
        return;
    }
    record.instanceId = instanceId;
    record.stage = ConnectionStage::AwaitMessageHeader;
    // Stopped before the signal, so that a slow receiver does not get the connection closed for
    // lateness.
    record.frameDeadline->stop();
    // A receiver of instanceStarted() may turn the event loop, and the socket may be deleted there
    // once its peer leaves. The guard then reads null and nothing is written.
    const QPointer<QLocalSocket> alive(socket);
    // A refused start is reported whatever the options say, a secondary's start only with
    // NotifySecondary, and a connection opened for sending messages not at all.
    if (kind == quint8(ConnectionKind::RefusedStart)
        || (kind == quint8(ConnectionKind::SecondaryStart) && m_options.testFlag(SingleApplication::NotifySecondary)))
        emit instanceStarted();
    if (alive)
        acknowledge(socket);
}

bool SingleApplicationPrivate::isFrameComplete(QLocalSocket *socket) const
{
    // Also false for a socket without a record, as after refuse(), so its remaining bytes are not
    // read.
    const auto record = m_connections.constFind(socket);
    return record != m_connections.cend() && socket->bytesAvailable() >= qint64(record->frameLength);
}

void SingleApplicationPrivate::refuse(QLocalSocket *socket, const QString &why)
{
    qCWarning(lcApp).noquote() << "SingleApplication: closing a connection that" << why;
    // Without its record the closing socket's remaining bytes are never taken for a message.
    m_connections.remove(socket);
    socket->abort();
    // Deleted later, because this runs inside signals of the socket or of its child timer, and
    // both must outlast the emission.
    socket->deleteLater();
}

void SingleApplicationPrivate::randomSleep() const
{
    // bounded() leaves out its upper limit, so the pause is 8 to 17 ms. The random length lets
    // processes that retry in step drift apart.
    QThread::msleep(QRandomGenerator::global()->bounded(8, 18));
}
