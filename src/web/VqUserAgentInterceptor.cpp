#include "web/VqUserAgentInterceptor.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

VqUserAgentInterceptor::VqUserAgentInterceptor(const QByteArray &userAgent, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_userAgent(userAgent)
{
    // A single text reads as a list of one entry, so the empty default is one
    // empty alternative, which matches every host.
    QStringList domains = VqSettings::instance()->webAlternativeUserAgentDomains->get().toStringList();
    if (domains.isEmpty())
        domains.append(QString());
    for (QString &domain : domains) {
        domain.replace(QLatin1Char('.'), QLatin1String("\\."));
        domain.replace(QLatin1Char('*'), QLatin1String("\\w*"));
    }
    // As the settings have always been read: the end anchor binds to the last
    // alternative only and no alternative is anchored at the host's start.
    const QString pattern = QLatin1Char('(') + domains.join(QLatin1String(")|(")) + QLatin1String(")$");
    m_hostPattern.setPattern(pattern);
    if (!m_hostPattern.isValid()) {
        qCDebug(lcWeb) << "Wrong pattern syntax " << pattern << "- the fallback pattern is used";
        m_hostPattern.setPattern(QStringLiteral("duckduckgo\\.\\w+$"));
    }
    m_hostPattern.optimize();
}

VqUserAgentInterceptor::~VqUserAgentInterceptor() = default;

void VqUserAgentInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (appliesTo(info.requestUrl().host(QUrl::FullyDecoded)))
        info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent);
}

bool VqUserAgentInterceptor::appliesTo(const QString &host) const
{
    return m_hostPattern.match(host).hasMatch();
}
