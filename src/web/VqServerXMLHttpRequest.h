#pragma once
#include <QByteArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class QUrl;
class VqNetworkAccessManager;
class VqReplyBounds;

/// One exchange with a server that speaks XML over HTTP: POST, PUT, GET, or a
/// delete sent as a POST with a method-override header. Redirects are followed
/// here with the same method, headers and body, as safely as the network
/// manager's own policy allows; one that cannot be followed is a failure, and
/// so is a transfer that moves no byte either way for timeoutMs. It reports
/// the end once, with the whole response body (none when it passed
/// maximumResponseBytes), then deletes itself.
/// A child of its network manager, which may delete it (and its reply) at any
/// time; GUI thread.
class VqServerXMLHttpRequest final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqServerXMLHttpRequest)
public:
    /// Bytes of a response body; a longer one fails the request.
    static constexpr qint64 maximumResponseBytes = qint64(16) << 20;

    /// How long a transfer may move no byte either way before it fails.
    static constexpr int defaultTimeoutMs = 60 * 1000;

    VqServerXMLHttpRequest(VqNetworkAccessManager *networkManager, const QString &contentType);
    /// Deletes a reply still under way.
    ~VqServerXMLHttpRequest() override;

    /// Replaces defaultTimeoutMs for the requests started afterwards.
    void setTimeoutMs(int timeoutMs);

    // Each starts a request, unless one is running.
    void post(const QUrl &url, const QByteArray &payload);
    void put(const QUrl &url, const QByteArray &payload);
    void get(const QUrl &url);
    void deleteResource(const QUrl &url);

    /// Inserts or replaces an extra raw header of the following requests.
    void addHeader(const QString &name, const QString &value);
    /// Logs each step and the payload at debug level.
    void setVerbose(bool verbose);

Q_SIGNALS:
    void finished(bool success, const QByteArray &body);
    /// Upload and download progress alike.
    void progress(qlonglong bytesSent, qlonglong bytesTotal);

private Q_SLOTS:
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void error(QNetworkReply::NetworkError code);
    void finished();
    void uploadProgress(qlonglong bytesSent, qlonglong bytesTotal);
    void readyRead();

private:
    /// The common start: false when a request is running already.
    bool begin();
    /// A request for url with the extra headers.
    QNetworkRequest request(const QUrl &url) const;
    /// Sends request, and each redirect of it, as operation with payload.
    void start(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
               const QByteArray &payload = QByteArray());
    void send();
    /// Sends the request again to the target of reply's redirect; false when it cannot be followed.
    bool followRedirect(const QNetworkReply *reply);
    void connectReply();

    bool m_hasError = false;
    bool m_isRunning = false;
    const QString m_contentType;
    // The network manager deletes its replies when it goes, possibly before this request.
    QPointer<QNetworkReply> m_reply;
    VqReplyBounds *m_bounds = nullptr; // the child of m_reply that reads its body
    QNetworkAccessManager::Operation m_operation = QNetworkAccessManager::GetOperation;
    QNetworkRequest m_request; // as last sent
    QByteArray m_payload;      // sent again with each redirect
    int m_redirects = 0;       // followed so far
    QByteArray m_data; // the response body so far
    QMap<QString, QString> m_headers; // sent in ascending order of name
    VqNetworkAccessManager *const m_networkManager;
    bool m_verbose = false;
    int m_timeoutMs = defaultTimeoutMs;
};
