#include "web/VqWebController.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

VqWebController::VqWebController(VqMainWindow *mainWindow)
    : m_mainWindow(mainWindow)
{
}

VqWebController::~VqWebController() = default;

void VqWebController::show()
{
    if (!m_browserWidget) {
        m_browserWidget = new QWidget;
        m_browserWidget->setObjectName(QStringLiteral("webWidget"));
        m_mainWindow->addWebWidget(m_browserWidget);
    }
    m_mainWindow->switchToWebWidget();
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
    if (!m_profile) {
        const bool privateBrowsing = VqSettings::instance()->webPrivateBrowsing->get().toBool();
        qCDebug(lcApp) << "Private browsing" << privateBrowsing;
        if (privateBrowsing) {
            m_profile = new QWebEngineProfile(this);
        } else {
            m_profile = new QWebEngineProfile(QStringLiteral("Default"), this);
            m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        }
    }
    return m_profile;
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
