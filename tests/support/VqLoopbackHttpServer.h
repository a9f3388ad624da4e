#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

/// An HTTP/1.1 server on 127.0.0.1, on a port the system chooses, that answers
/// from a script and logs every request. It also serves as a plain HTTP
/// forward proxy: a request line with an absolute URL is answered by the
/// script of that URL's path. Connections are kept alive between requests.
class VqLoopbackHttpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqLoopbackHttpServer)
public:
    enum class Mode { Http, Https };
    /// How a reply ends after its headers and its first bodyBytesBeforeEnd
    /// bytes of body: the rest of the body, nothing more with the connection
    /// left open, the connection closed, or the rest one byte every
    /// dripIntervalMs.
    enum class End { Complete, Stall, Close, Drip };

    struct Reply
    {
        int status = 200;
        /// Sent as given. A Content-Length of the whole body is added unless
        /// one is given here (it may lie) or announceLength is false.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0; ///< before anything of the reply is sent
        End end = End::Complete;
        qint64 bodyBytesBeforeEnd = 0; ///< for Stall, Close and Drip
        int dripIntervalMs = 0;        ///< for Drip
        /// false: no Content-Length is added, so a Complete reply ends by
        /// closing the connection after the body.
        bool announceLength = true;

        /// A 302 whose Location is target, as given (absolute or relative).
        static Reply redirectTo(const QByteArray &target);
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; ///< as in the request line: a path, or an absolute URL through the proxy
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// The client closed the connection before the whole reply was sent.
        bool closedByClient = false;
        /// The certificate the client identified itself with over TLS; null when none.
        QSslCertificate clientCertificate;

        /// The value of the first header of that name (any case), or empty.
        QByteArray header(const QByteArray &name) const;
    };

    explicit VqLoopbackHttpServer(Mode mode = Mode::Http, QObject *parent = nullptr);
    ~VqLoopbackHttpServer() override;

    /// http(s)://127.0.0.1:<port><path>; path starts with "/".
    QUrl url(const QString &path) const;
    quint16 port() const;
    /// The certificate the TLS mode presents, for a client to trust as its CA.
    static QSslCertificate certificate();
    /// The private key of certificate(), for a client to identify itself with that certificate.
    static QSslKey privateKey();
    /// In TLS mode, asks every new connection's client for a certificate, which it may withhold.
    void askForClientCertificates();

    /// Requests of path take the replies in order; the last one answers all
    /// later requests.
    void setReplies(const QString &path, const QList<Reply> &replies);
    void setReply(const QString &path, const Reply &reply);
    /// Answers paths that have no reply of their own; at first a 404 with no body.
    void setDefaultReply(const Reply &reply);

    /// Every request received, in order of arrival.
    const QList<Request> &requests() const;
    /// The paths of requests(), in the same order.
    QStringList requestedPaths() const;
    /// The paths requested, each once, in order of first request. Qt's HTTP
    /// client may send a request again when it drops a reply it no longer
    /// needs (a redirect, say), so tests of what a client reached use this.
    QStringList reachedPaths() const;

Q_SIGNALS:
    void requestReceived(const QString &path);
    /// The client closed the connection while the reply to path was not complete.
    void clientClosed(const QString &path);

private:
    struct Connection;

    void accept(QTcpSocket *socket);
    void readRequests(Connection *connection);
    Reply takeReply(const QString &path);
    void sendReply(Connection *connection, const Reply &reply);
    /// Once the whole body is written: the reply ends as it was asked to.
    void endBody(Connection *connection, const Reply &reply);
    void finishReply(Connection *connection);
    /// Sends the body from offset on, one byte every dripIntervalMs, then finishes the reply.
    void drip(Connection *connection, const Reply &reply, qint64 offset);

    std::unique_ptr<QTcpServer> m_server;
    const Mode m_mode;
    QHash<QString, QList<Reply>> m_replies;
    Reply m_defaultReply;
    QList<Request> m_requests;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
};

Q_DECLARE_METATYPE(VqLoopbackHttpServer::Reply)
