#include "web/VqWebController.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QDesktopServices>
#include <QUrl>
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
    const bool webPage = isWebUrl(url);
    if (webPage && VqSettings::instance()->webUseExternalBrowser->get().toBool()) {
        QDesktopServices::openUrl(url);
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

void VqWebController::adaptToolBar()
{
}

void VqWebController::screenLayoutChanged()
{
}
