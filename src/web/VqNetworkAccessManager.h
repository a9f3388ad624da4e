#pragma once
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringList>

class QAuthenticator;
class QIODevice;
class QNetworkReply;

/// The network manager of every request the program makes itself (not those
/// of the web engine's pages), created on first use. It carries the proxy of
/// the settings (else the system's proxy configuration), a disk cache in the
/// user data directory and an in-memory cookie jar, and answers the network
/// layer's questions: the user name and password for a server that asks, the
/// stored proxy credentials for the configured proxy, and whether to ignore
/// a host's SSL errors. Redirects are followed by the network layer, never
/// from https to http, at most ten in a row. GUI thread.
class VqNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqNetworkAccessManager)
public:
    /// Redirects followed in a row; one more is a failure.
    static constexpr int maximumRedirects = 10;
    /// A request attribute: when true, a server asking authentication gets
    /// no answer and nobody is asked, so the request fails.
    static constexpr QNetworkRequest::Attribute refuseAuthenticationAttribute = QNetworkRequest::User;

    /// The shared manager, a child of the application object, with a VqCookieJar.
    static VqNetworkAccessManager *instance();

    /// Proxy and cache are chosen here, once: a change of the proxy settings
    /// applies to the next manager.
    explicit VqNetworkAccessManager(QObject *parent);

    virtual QNetworkReply *get(const QNetworkRequest &request);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;

private Q_SLOTS:
    void authenticationRequired(QNetworkReply *reply, QAuthenticator *auth);
    void proxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *auth);
    void sslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

private:
    QStringList m_acceptedSslHosts; // "host:port" whose SSL errors the user chose to ignore
    int m_proxyAuthenticationCount = 0;
};
