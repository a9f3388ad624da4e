#pragma once
#include "app/SingleApplication.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;
class VqInstanceBlock;

/// The working part of SingleApplication, usable without one (tests build it
/// in a process whose QApplication already exists). It takes the role, serves
/// the primary's socket and sends a secondary's messages.
///
/// Block name: the Base64 form ("/" replaced by "_", 44 characters) of the
/// SHA-256 of a fixed 17-byte text, the application name, organisation name and
/// domain, the identity texts, unless IgnoreVersion the application version,
/// unless IgnorePath the executable's path in lower case, and with UserScope the
/// user name, each in UTF-8, read when the object is constructed.
/// Files: "<runtime folder>/<block name>.block" (the block) and the socket
/// "<runtime folder>/<block name>".
///
/// Wire format (QDataStream Qt_5_6, big-endian): a header frame (u64 length of
/// the next frame), then the frame. The first body on a connection is the
/// opening body: u32 name length, the block name in Latin-1, u8 kind, u32
/// instance number, u16 CRC-16 (ISO 3309) of the bytes before it. Later bodies
/// are message bytes. The primary acknowledges each frame it accepts with the
/// byte 0x0A, a message as soon as it is whole; receivedMessage() follows from
/// the event loop, one message at a time in the order they arrived.
/// A header announcing 0 bytes or more than maxFrameLengthBytes, or an invalid
/// opening body, closes the connection without an acknowledgement.
///
/// Acknowledged messages wait for their receivers, which may take long (an
/// import turns the event loop meanwhile). So that a flood of messages cannot
/// fill the primary's memory, at most maxWaitingMessages messages of together
/// maxWaitingBytes bytes wait: a message past either bound closes its
/// connection without an acknowledgement, and its sender's sendMessage() fails.
///
/// So that a flood of peers cannot use up its descriptors, the primary closes
/// a connection that owes a frame (from its acceptance until its opening is
/// acknowledged, and from the first byte of a message header until the whole
/// message arrived) when the frame is not complete within frameTimeoutMs, and
/// a new connection at once while maxConnectionsInProgress others owe one. It
/// listens again when its server stopped or its socket file is gone.
class SingleApplicationPrivate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleApplicationPrivate)
public:
    static constexpr quint64 maxFrameLengthBytes = 64 * 1024;
    static constexpr int maxConnectionsInProgress = 16;
    static constexpr int maxWaitingMessages = 256;
    static constexpr qint64 maxWaitingBytes = 4 * 1024 * 1024;

    /// What the channel asks of the system; tests replace parts of it.
    struct Environment
    {
        QString runtimeDirectory;       ///< the user's runtime folder (0700); "" when there is none
        QString userName;               ///< the current user's name
        qint64 processId = 0;           ///< this process
        std::function<bool(qint64 pid)> isProcessAlive; ///< false only when no process has that id
        int staleConnectTimeoutMs = 1000; ///< longest wait for a recorded primary's server to accept
        int inconsistentBlockTimeoutMs = 5000; ///< how long a block with a wrong checksum is waited for before it is reset
        int frameTimeoutMs = 5000;      ///< longest a primary waits for a whole frame on one connection
    };
    /// The real system. The runtime folder must belong to this user with mode
    /// 0700 (XDG_RUNTIME_DIR, else a private folder in the user's cache
    /// location), never the shared temporary folder, where another user could
    /// plant the block or the socket; "" when neither is usable.
    static Environment systemEnvironment();
    /// The login name of the effective user, else $USER, $LOGNAME, $USERNAME.
    static QString systemUserName();

    enum class Role {
        Primary,
        Secondary,
        Refused, ///< secondaries not allowed: the primary was told; the caller ends the process (status 0)
        Failed,  ///< no runtime folder, or the block cannot be opened or locked: a critical line was logged; the caller ends the process (status 1)
    };
    enum class ConnectionKind : quint8 {
        Invalid = 0,
        RefusedStart = 1,
        SecondaryStart = 2,
        MessageSender = 3,
    };

    /// Computes the block name from the application's values as they are now;
    /// opens nothing.
    SingleApplicationPrivate(SingleApplication::Options options, const QString &identityText,
                             Environment environment, QObject *parent = nullptr);
    /// Clean-up: closes the client socket; in the primary closes the server and,
    /// unless another start has taken the role, marks the block free (flag 0,
    /// pid -1, no user), keeping the secondary count.
    ~SingleApplicationPrivate() override;

    /// Takes the role, once: Primary when the block records no primary, else
    /// Secondary, or Refused when secondaries are not allowed. With a primary
    /// recorded in the block whose process is gone or whose server does not
    /// accept a connection within staleConnectTimeoutMs, the block is reset and
    /// this process becomes primary at once (a warning is logged). A primary
    /// whose server cannot listen logs a critical line and gives Failed.
    Role startUp(bool secondaryAllowed, int timeoutMs);

    bool isPrimary() const;
    quint32 instanceId() const;
    qint64 primaryPid() const;
    QString primaryUser() const;
    QString blockName() const;
    /// The absolute path the primary's server listens on.
    QString serverPath() const;
    QStringList identityTexts() const;

    /// As SingleApplication::sendMessage(): opens the channel (once per
    /// connection) as MessageSender within timeoutMs, then sends the message as
    /// a confirmed message with the whole of timeoutMs again.
    bool sendMessage(const QByteArray &message, int timeoutMs);

    /// The opening body for blockName, kind and instance number, checksum included.
    static QByteArray openingBody(const QString &blockName, ConnectionKind kind, quint32 instanceId);
    /// A header frame announcing lengthBytes.
    static QByteArray headerFrame(quint64 lengthBytes);

Q_SIGNALS:
    void instanceStarted();
    void receivedMessage(quint32 instanceId, QByteArray message);

private Q_SLOTS:
    void slotConnectionEstablished();
    void slotDataAvailable(QLocalSocket *socket, quint32 instanceId);
    void slotClientConnectionClosed(QLocalSocket *socket, quint32 instanceId);

private:
    enum class ConnectionStage : quint8 {
        AwaitInitHeader = 0,
        AwaitInitBody = 1,
        AwaitMessageHeader = 2,
        AwaitMessageBody = 3,
    };
    struct ConnectionInfo
    {
        quint64 frameLength = 0;
        quint32 instanceId = 0;
        ConnectionStage stage = ConnectionStage::AwaitInitHeader;
        QTimer *frameDeadline = nullptr; // child of the socket; active while the connection owes a frame
    };
    struct ReceivedMessage
    {
        quint32 instanceId = 0;
        QByteArray message;
    };

    QString computeBlockName() const;
    bool waitForConsistentBlock();
    bool isRecordedPrimaryAlive();
    Role becomePrimary();
    // Replaces whatever is left at the server path by this server.
    bool listen();
    void keepListening();
    Role becomeSecondary(int timeoutMs);
    bool connectToPrimary(int timeoutMs, ConnectionKind kind);
    bool writeConfirmedFrame(const QByteArray &frame, int timeoutMs);
    bool writeConfirmedMessage(const QByteArray &message, int timeoutMs);
    void track(QLocalSocket *socket);
    void dispatch(QLocalSocket *socket);
    // Emits receivedMessage() for each acknowledged message, in order.
    void deliverReceivedMessages();
    // Whether a message of lengthBytes may join the messages that wait for their receivers.
    bool hasRoomToWait(quint64 lengthBytes) const;
    int connectionsInProgress() const;
    void readHeader(QLocalSocket *socket, ConnectionStage nextStage);
    void readOpeningBody(QLocalSocket *socket);
    bool isFrameComplete(QLocalSocket *socket) const;
    // Logs why ("closing a connection that <why>") and closes the connection without an acknowledgement.
    void refuse(QLocalSocket *socket, const QString &why);
    void randomSleep() const;

    Environment m_environment;
    SingleApplication::Options m_options;
    QStringList m_identityTexts;
    QString m_blockName;
    std::unique_ptr<VqInstanceBlock> m_block;  // null until startUp() opened it
    QLocalSocket *m_socket = nullptr;          // owned (no Qt parent); the sender's connection
    QLocalServer *m_server = nullptr;          // owned (no Qt parent); non-null exactly in the primary
    QTimer *m_listenCheck = nullptr;           // child; in the primary, looks after the server now and then
    quint32 m_instanceId = 0;
    QHash<QLocalSocket *, ConnectionInfo> m_connections; // the primary's accepted connections
    QQueue<ReceivedMessage> m_receivedMessages; // acknowledged, not yet emitted
    qint64 m_receivedBytes = 0;                 // the bytes of m_receivedMessages
    bool m_deliveringMessages = false;         // a receivedMessage() emission is running
};
