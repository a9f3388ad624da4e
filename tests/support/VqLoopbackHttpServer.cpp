/*
 * Accepts loopback connections, parses their requests and answers each from a script kept per
 * path. Bytes gather in a Connection until readRequests() finds a whole request, logs it and hands
 * the scripted reply to sendReply(), which writes it from a timer. When the last byte has left,
 * finishReply() frees the connection and reads on, or closes it. The connection's requestIndex
 * ties these steps together: while it is set, no further request is parsed. Everything runs in the
 * event loop of the server's thread, so that loop must turn for a client to be answered.
 */
#include "support/VqLoopbackHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {
// A file that cannot be read ends the program, so callers need no error path.
QByteArray readSupportFile(const char *name)
{
    QFile file(QStringLiteral(VQ_TEST_SUPPORT_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return file.readAll();
}

// Qt's error texts quote the reason phrase ("server replied: Not Found").
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A missing header and one with an empty value both give an empty result; hasHeader() tells them
// apart.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool hasHeader(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    return std::any_of(headers.cbegin(), headers.cend(), [&name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}
} // namespace

// The state of one connection. m_connections owns it, while the handlers and timers use a plain
// pointer, which is valid until the socket is destroyed.
struct VqLoopbackHttpServer::Connection
{
    QTcpSocket *socket; // owned by the listening server
    QByteArray received; // bytes not yet parsed into a request
    int requestIndex = -1; // the request being answered, -1 between replies
    bool flushing = false; // the whole reply is written, waiting for the socket to send it
    bool closing = false; // the server closes it, so a disconnection is not the client's
    // Set anew by each request's Connection header, and by endBody() for a body without a length.
    bool closeAfterReply = false;
};

VqLoopbackHttpServer::Reply VqLoopbackHttpServer::Reply::redirectTo(const QByteArray &target)
{
    Reply reply;
    reply.status = 302;
    reply.headers = {{"Location", target}};
    return reply;
}

QByteArray VqLoopbackHttpServer::Request::header(const QByteArray &name) const
{
    return headerValue(headers, name);
}

VqLoopbackHttpServer::VqLoopbackHttpServer(Mode mode, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
{
    m_defaultReply.status = 404;
    if (mode == Mode::Https) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate());
        configuration.setPrivateKey(privateKey());
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // A TLS connection becomes pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    // With no port given the system picks a free one, so port() and url() are valid once the
    // constructor returns.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("The loopback HTTP server cannot listen: %s", qPrintable(m_server->errorString()));
}

// The members declared after m_server are destroyed before it, so a handler called by a dying
// socket would reach maps and lists already gone.
VqLoopbackHttpServer::~VqLoopbackHttpServer()
{
    // Deleting the server deletes its sockets, which would report their end here.
    for (QTcpSocket *socket : m_connections.keys())
        socket->disconnect(this);
}

QUrl VqLoopbackHttpServer::url(const QString &path) const
{
    const QString scheme = m_mode == Mode::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path));
}

quint16 VqLoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QSslCertificate VqLoopbackHttpServer::certificate()
{
    return QSslCertificate(readSupportFile("VqLoopbackHttpServer.cert.pem"));
}

QSslKey VqLoopbackHttpServer::privateKey()
{
    return QSslKey(readSupportFile("VqLoopbackHttpServer.key.pem"), QSsl::Rsa);
}

void VqLoopbackHttpServer::askForClientCertificates()
{
    // In plain HTTP mode the cast gives null and the call does nothing.
    auto *server = qobject_cast<QSslServer *>(m_server.get());
    if (!server)
        return;
    // Starting from the current configuration keeps the certificate and key set by the
    // constructor.
    QSslConfiguration configuration = server->sslConfiguration();
    // QueryPeer: any certificate, or none, is let through, and recorded. The
    // request names the server's own certificate as the authority, so that
    // clients offer a certificate it issued (itself, among others).
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    configuration.setCaCertificates({certificate()});
    server->setSslConfiguration(configuration);
}

void VqLoopbackHttpServer::setReplies(const QString &path, const QList<Reply> &replies)
{
    // Replaces what is left of an earlier script for path. The list must not be empty, since
    // takeReply() reads its first element.
    m_replies.insert(path, replies);
}

void VqLoopbackHttpServer::setReply(const QString &path, const Reply &reply)
{
    setReplies(path, {reply});
}

void VqLoopbackHttpServer::setDefaultReply(const Reply &reply)
{
    m_defaultReply = reply;
}

// The list grows while the event loop runs, so a reference to one of its elements may not outlive
// the next request.
const QList<VqLoopbackHttpServer::Request> &VqLoopbackHttpServer::requests() const
{
    return m_requests;
}

QStringList VqLoopbackHttpServer::requestedPaths() const
{
    QStringList paths;
    for (const Request &request : m_requests)
        paths.append(request.path);
    return paths;
}

QStringList VqLoopbackHttpServer::reachedPaths() const
{
    QStringList paths = requestedPaths();
    paths.removeDuplicates();
    return paths;
}

void VqLoopbackHttpServer::accept(QTcpSocket *socket)
{
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    m_connections.insert(socket, connection);
    Connection *raw = connection.get();
    const auto read = [this, raw] {
        raw->received += raw->socket->readAll();
        readRequests(raw);
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] {
        // bytesWritten also comes for parts of a reply. Only flushing tells that no more will
        // follow; without it a pause in a Drip, with the buffer empty, would end the reply.
        if (raw->flushing && raw->socket->bytesToWrite() == 0)
            finishReply(raw);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
        // A request still set here means that the client left in the middle of its reply, which
        // includes a stalled or still delayed one.
        if (raw->requestIndex >= 0 && !raw->closing) {
            Request &request = m_requests[raw->requestIndex];
            request.closedByClient = true;
            emit clientClosed(request.path);
        }
        // The deletion emits destroyed, whose handler below drops the Connection.
        raw->socket->deleteLater();
    });
    // The connection's state lives as long as its socket: delayed sends and
    // reads take the socket as their context.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    // Bytes may have come with the handshake, before readyRead was connected.
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, socket, read);
}

// Parses every complete request in the buffer, one at a time: the next one
// waits until the reply to the previous one has been sent.
void VqLoopbackHttpServer::readRequests(Connection *connection)
{
    // sendReply() only starts a timer, so requestIndex stays set after one request and ends the
    // loop; finishReply() calls in again for the next.
    while (connection->requestIndex < 0 && !connection->closing) {
        const qsizetype headEnd = connection->received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // The carriage returns left by this split go with the trimming below.
        const QList<QByteArray> lines = connection->received.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon separates: "Host: a:80" gives the value "a:80". Lines without a
            // name are skipped.
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
        }
        const qsizetype bodyStart = headEnd + 4;
        // A missing length reads as 0, a request without a body.
        const qsizetype bodySize = request.header("Content-Length").toLongLong();
        // Nothing has been consumed yet, so the head is parsed again when more bytes come. With
        // headEnd 60 and a body of 10, 74 bytes are needed; any beyond them stay for the next
        // request.
        if (connection->received.size() < bodyStart + bodySize)
            return;
        request.body = connection->received.mid(bodyStart, bodySize);
        connection->received.remove(0, bodyStart + bodySize);
        request.path = QUrl(QString::fromUtf8(request.target)).path();
        connection->closeAfterReply = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        if (const auto *tls = qobject_cast<const QSslSocket *>(connection->socket))
            request.clientCertificate = tls->peerCertificate();
        // An index rather than a pointer, because appending later requests may move the list's
        // elements.
        connection->requestIndex = int(m_requests.size());
        m_requests.append(request);
        // Emitted before the reply is taken, so a directly connected slot can still set the reply
        // to this very request.
        emit requestReceived(request.path);
        sendReply(connection, takeReply(request.path));
    }
}

VqLoopbackHttpServer::Reply VqLoopbackHttpServer::takeReply(const QString &path)
{
    const auto found = m_replies.find(path);
    if (found == m_replies.end())
        return m_defaultReply;
    // The last reply is never removed: a script of A, B answers A, B, B and so on.
    return found->size() > 1 ? found->takeFirst() : found->constFirst();
}

void VqLoopbackHttpServer::sendReply(Connection *connection, const Reply &reply)
{
    QTcpSocket *socket = connection->socket;
    // The socket is the timer's context: the send is dropped with the connection.
    QTimer::singleShot(reply.delayMs, socket, [this, connection, socket, reply] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto &header : reply.headers)
            head += header.first + ": " + header.second + "\r\n";
        // The length is that of the whole body even when less is sent: a body of 100 that closes
        // after 10 announces 100, so the client can tell that it was cut short.
        if (reply.announceLength && !hasHeader(reply.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        switch (reply.end) {
        case End::Complete:
            socket->write(reply.body);
            endBody(connection, reply);
            break;
        // The request stays open, so nothing later on this connection is answered.
        case End::Stall:
            socket->write(reply.body.left(reply.bodyBytesBeforeEnd));
            break;
        case End::Drip:
            socket->write(reply.body.left(reply.bodyBytesBeforeEnd));
            drip(connection, reply, reply.bodyBytesBeforeEnd);
            break;
        case End::Close:
            socket->write(reply.body.left(reply.bodyBytesBeforeEnd));
            // Set before disconnecting, as the disconnected signal may come from within that call.
            // Bytes already written are still sent first.
            connection->closing = true;
            socket->disconnectFromHost();
            break;
        }
    });
}

void VqLoopbackHttpServer::endBody(Connection *connection, const Reply &reply)
{
    // Without a length the client reads the body up to the close.
    if (!reply.announceLength)
        connection->closeAfterReply = true;
    connection->flushing = true;
    // With an empty buffer no further bytesWritten would come to finish the reply.
    if (connection->socket->bytesToWrite() == 0)
        finishReply(connection);
}

void VqLoopbackHttpServer::drip(Connection *connection, const Reply &reply, qint64 offset)
{
    QTcpSocket *socket = connection->socket;
    // Each step writes one byte and starts the timer for the next: in a body of 5, offset 3 sends
    // bytes 3 and 4, and offset 5 ends the reply.
    if (offset >= reply.body.size()) {
        endBody(connection, reply);
        return;
    }
    QTimer::singleShot(reply.dripIntervalMs, socket, [this, connection, socket, reply, offset] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(reply.body.mid(offset, 1));
        drip(connection, reply, offset + 1);
    });
}

void VqLoopbackHttpServer::finishReply(Connection *connection)
{
    connection->flushing = false;
    // Cleared first, so that a client leaving from here on does not count as having broken off the
    // reply.
    connection->requestIndex = -1;
    if (connection->closeAfterReply) {
        connection->closing = true;
        connection->socket->disconnectFromHost();
        return;
    }
    // The next request may already be in the buffer, in which case no readyRead would announce it.
    readRequests(connection);
}

