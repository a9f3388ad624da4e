#include "web/WebPage.h"

#include "web/VqWebController.h"

#include "foundation/VqLog.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace WebPageFile {
/// Whether path names an existing file inside folder once links and ".." are resolved.
bool liesInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}
} // namespace WebPageFile

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

WebPage::~WebPage() = default;

void WebPage::setLocalFolder(const QString &folder)
{
    m_localFolder = folder;
    if (m_keptToFolder)
        return;
    m_keptToFolder = true;
    QWebEngineSettings *pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

QString WebPage::localFolder() const
{
    return m_localFolder;
}

bool WebPage::isKeptToFolder() const
{
    return m_keptToFolder;
}

WebPage::Verdict WebPage::verdict(const QUrl &url, bool isLink, const QString &folder)
{
    if (url.isLocalFile() && !folder.isEmpty() && WebPageFile::liesInside(url.toLocalFile(), folder))
        return Verdict::Follow;
    if (isLink && VqWebController::isWebUrl(url))
        return Verdict::OpenInSystemBrowser;
    return Verdict::Refuse;
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!m_keptToFolder)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    switch (verdict(url, type == NavigationTypeLinkClicked, m_localFolder)) {
    case Verdict::Follow:
        return true;
    case Verdict::OpenInSystemBrowser:
        VqWebController::openInSystemBrowser(url);
        return false;
    case Verdict::Refuse:
        break;
    }
    qCDebug(lcApp) << "Refused navigation of a local page to" << url;
    return false;
}
