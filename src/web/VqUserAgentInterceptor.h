#pragma once
#include <QByteArray>
#include <QRegularExpression>
#include <QWebEngineUrlRequestInterceptor>

class QString;
class QWebEngineUrlRequestInfo;

/// Sends an alternative "User-Agent" to the hosts that Web/AlternativeUserAgentDomains
/// names, read once when made. The engine may call it away from the GUI thread:
/// it reads only what its constructor set.
class VqUserAgentInterceptor final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqUserAgentInterceptor)
public:
    VqUserAgentInterceptor(const QByteArray &userAgent, QObject *parent);
    ~VqUserAgentInterceptor() override;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    /// Whether requests to host get the alternative user agent.
    bool appliesTo(const QString &host) const;

private:
    const QByteArray m_userAgent;
    QRegularExpression m_hostPattern;
};
