#pragma once
#include <QByteArray>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QNetworkRequest;
class QUrl;
class VqNetworkAccessManager;

/// One exchange with a server that speaks XML over HTTP: POST, PUT, GET, or a
/// delete sent as a POST with a method-override header. Redirects are followed
/// by the network manager's policy. It reports the end once, with the whole
/// response body, then deletes itself. A child of its network manager; GUI thread.
class VqServerXMLHttpRequest final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqServerXMLHttpRequest)
public:
    VqServerXMLHttpRequest(VqNetworkAccessManager *networkManager, const QString &contentType);
    /// Deletes a reply still under way.
    ~VqServerXMLHttpRequest() override;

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
    void connectReply();

    bool m_hasError = false;
    bool m_isRunning = false;
    const QString m_contentType;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_data; // the response body so far
    QMap<QString, QString> m_headers; // sent in ascending order of name
    VqNetworkAccessManager *const m_networkManager;
    bool m_verbose = false;
};
