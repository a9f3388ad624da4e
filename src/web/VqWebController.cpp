#include "web/VqWebController.h"

#include "web/VqCookieJar.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqUserAgentInterceptor.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkCookie>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <utility>

VqWebController::VqWebController(VqMainWindow *mainWindow)
    : m_mainWindow(mainWindow)
{
}

VqWebController::~VqWebController()
{
    // The clean-up runs while the profile and its pages still run, so the
    // deletions reach the cookie store before anything is torn down.
    if (m_profile && m_cookieAutoDelete)
        deleteCookiesAtEnd();
    // The browser's own windows (the browser window, its popups and developer
    // tools) go here, before the profile they run on.
}

void VqWebController::show()
{
    if (!m_browserWidget) {
        m_browserWidget = new QWidget;
        m_browserWidget->setObjectName(QStringLiteral("webWidget"));
        m_mainWindow->addWebWidget(m_browserWidget);
    }
    m_mainWindow->switchToWebWidget();
}

QUrl VqWebController::urlFromUserText(const QString &text)
{
    static const QRegularExpression withScheme(QStringLiteral("^[a-zA-Z]+\\:.*"));
    const QString trimmed = text.trimmed();
    const bool namesScheme = withScheme.match(trimmed).hasMatch();
    if (namesScheme) {
        // Opened as typed: "http://intranet" and "about:blank" must not become ".com" addresses.
        const QUrl url = QUrl::fromEncoded(trimmed.toUtf8(), QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    if (QFile::exists(trimmed))
        return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
    if (!namesScheme) {
        QString candidate = QStringLiteral("http://") + trimmed;
        if (!candidate.contains(QLatin1Char('.')))
            candidate += QStringLiteral(".com");
        const QUrl url = QUrl::fromEncoded(candidate.toUtf8(), QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    QUrl url = QUrl::fromUserInput(text, QString());
    if (url.scheme().isEmpty())
        url = QUrl::fromEncoded(QByteArrayLiteral("http://") + text.toUtf8());
    return url;
}

void VqWebController::loadUrl(const QUrl &url)
{
    if (VqApplication::applicationController)
        VqApplication::applicationController->showInternet();
    // The system's browser gets web pages only: never a local file or a script URL.
    if (isWebUrl(url) && VqSettings::instance()->webUseExternalBrowser->get().toBool()) {
        openInSystemBrowser(url);
        return;
    }
    qCDebug(lcApp) << "Web mode: no browser tab yet for" << url;
}

void VqWebController::closing()
{
}

void VqWebController::setTabsOnTop(bool onTop)
{
    Q_UNUSED(onTop)
}

void VqWebController::cut()
{
}

void VqWebController::copy()
{
}

void VqWebController::paste()
{
}

bool VqWebController::isWebUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

void VqWebController::openInSystemBrowser(const QUrl &url)
{
    if (!isWebUrl(url))
        return;
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        answers->acknowledge(VqAnswerProvider::BoxKind::SystemBrowser, QString(), url.toString());
    else
        QDesktopServices::openUrl(url);
}

void VqWebController::injectScripts(QWebEngineView *view)
{
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelScript.open(QIODevice::ReadOnly))
        return;
    qCDebug(lcApp) << "Injecting qwebchannel.js";
    QString source = QString::fromUtf8(channelScript.readAll());
    QFile apiScript(VqPlatformUtils::applicationTemplateDirectory() + QStringLiteral("/asyncAPI.js"));
    if (apiScript.open(QIODevice::ReadOnly))
        source += QString::fromUtf8(apiScript.readAll());

    QWebEngineScript script;
    script.setName(QStringLiteral("qwebchannel"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(source);
    view->page()->scripts().insert(script);
}

QWebEngineProfile *VqWebController::webProfile()
{
    if (!m_profile)
        makeProfile();
    return m_profile;
}

QWebEngineProfile *VqWebController::releaseProfile()
{
    if (m_profile)
        m_profile->setParent(nullptr);
    return m_profile;
}

void VqWebController::makeProfile()
{
    VqSettings *settings = VqSettings::instance();
    const bool privateBrowsing = settings->webPrivateBrowsing->get().toBool();
    qCDebug(lcWeb) << "Private browsing" << privateBrowsing;
    if (privateBrowsing) {
        m_profile = new QWebEngineProfile(this);
    } else {
        m_profile = new QWebEngineProfile(QStringLiteral("Default"), this);
        m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    }

    // The alternative agent takes the platform part of the engine's own agent:
    // "(first; second)", second keeping its leading blank.
    static const QRegularExpression platformPart(QStringLiteral("\\(([^;]*);([^)]*)\\)"));
    const QRegularExpressionMatch platform = platformPart.match(m_profile->httpUserAgent());
    const QString first = platform.hasMatch() ? platform.captured(1) : QString();
    const QString second = platform.hasMatch() ? platform.captured(2) : QString();
    const QString userAgent = settings->webAlternativeUserAgent->get().toString().arg(first).arg(second);
    m_userAgentInterceptor = new VqUserAgentInterceptor(userAgent.toUtf8(), m_profile);
    m_profile->setUrlRequestInterceptor(m_userAgentInterceptor);

    // Local content reaching remote URLs is left to the pages that need it.
    QWebEngineSettings *engineSettings = m_profile->settings();
    engineSettings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    engineSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    engineSettings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);

    const QByteArray policyName = settings->webCookiePolicy->get().toByteArray();
    bool known = false;
    const int policyValue = QMetaEnum::fromType<CookiePolicy>().keyToValue(policyName.constData(), &known);
    const CookiePolicy policy = known ? CookiePolicy(policyValue) : CookiePolicy::DenyThirdParty;
    qCDebug(lcWeb) << "Using cookie policy" << policyName;
    QWebEngineCookieStore *store = m_profile->cookieStore();
    // The engine may call the filter away from the GUI thread: it reads its own copy only.
    store->setCookieFilter([policy](const QWebEngineCookieStore::FilterRequest &request) {
        switch (policy) {
        case CookiePolicy::DenyAll:
            return false;
        case CookiePolicy::DenyThirdParty:
            return !request.thirdParty;
        case CookiePolicy::AcceptAll:
            break;
        }
        return true;
    });

    // The program's own downloads carry the browser's cookies.
    QNetworkCookieJar *jar = VqNetworkAccessManager::instance()->cookieJar();
    connect(store, &QWebEngineCookieStore::cookieAdded, jar,
            [jar](const QNetworkCookie &cookie) { jar->insertCookie(cookie); });
    connect(store, &QWebEngineCookieStore::cookieRemoved, jar,
            [jar](const QNetworkCookie &cookie) { jar->deleteCookie(cookie); });

    m_cookieAutoDelete = settings->webCookieAutoDelete->get().toBool();
    m_cookieKeepDomains = settings->webCookieKeepDomains->get().toStringList();
    // The clean-up at the end goes through the jar: the cookies stored by
    // earlier runs must reach it too.
    if (m_cookieAutoDelete)
        store->loadAllCookies();
}

void VqWebController::deleteCookiesAtEnd()
{
    QWebEngineCookieStore *store = m_profile->cookieStore();
    if (m_cookieKeepDomains.isEmpty()) {
        store->deleteAllCookies();
        return;
    }
    auto *jar = qobject_cast<VqCookieJar *>(VqNetworkAccessManager::instance()->cookieJar());
    if (!jar)
        return;
    const QList<QNetworkCookie> cookies = jar->allCookies();
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie &cookie : cookies) {
        const QString domain = cookie.domain();
        // ".d" keeps d's sub-domains (and ".d") but not "d"; "d" keeps "d" only.
        const bool keep = std::any_of(m_cookieKeepDomains.cbegin(), m_cookieKeepDomains.cend(),
                                      [&domain](const QString &keepDomain) {
                                          return (keepDomain.startsWith(QLatin1Char('.')) && domain.endsWith(keepDomain))
                                              || keepDomain == domain;
                                      });
        if (keep)
            kept.append(cookie);
        else
            store->deleteCookie(cookie, QUrl());
    }
    // The engine deletes by name every cookie that its URL would receive, so
    // deleting "d"'s own cookie also takes ".d"'s: the kept ones are set again.
    for (QNetworkCookie cookie : std::as_const(kept)) {
        QUrl origin;
        origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
        origin.setHost(cookie.domain().startsWith(QLatin1Char('.')) ? cookie.domain().mid(1) : cookie.domain());
        // A cookie of its host alone has no domain attribute.
        if (!cookie.domain().startsWith(QLatin1Char('.')))
            cookie.setDomain(QString());
        store->setCookie(cookie, origin);
    }
}

QWebEngineProfile *VqWebController::widgetProfile()
{
    return VqApplication::webController ? VqApplication::webController->webProfile()
                                        : QWebEngineProfile::defaultProfile();
}

int VqWebController::featurePermission(const QUrl &securityOrigin, QWebEnginePage::Feature feature) const
{
    return m_featurePermissions.value({securityOrigin, feature}, QWebEnginePage::PermissionUnknown);
}

void VqWebController::setFeaturePermission(const QUrl &securityOrigin, QWebEnginePage::Feature feature,
                                           int policy)
{
    // Every local page shares one origin whatever its folder: an answer given
    // to one would serve them all.
    if (isWebUrl(securityOrigin))
        m_featurePermissions.insert({securityOrigin, feature}, policy);
}

void VqWebController::adaptToolBar()
{
}

void VqWebController::screenLayoutChanged()
{
}
