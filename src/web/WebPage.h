#pragma once
#include <QString>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>

class QAuthenticator;
class QWebEngineProfile;

/// The program's web page. By default it follows every navigation; with
/// setLocalFolder() it becomes a page of local content that may hold the
/// program's script objects, and keeps to that folder. It asks the user what
/// the engine needs to know (certificate errors, passwords, feature
/// permissions, protocol handlers, client certificates), through the
/// installed VqAnswerProvider when there is one; feature answers for web
/// origins are remembered for the run by the application's web controller.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPage)
public:
    /// What a page kept to a folder does with a navigation.
    enum class Verdict { Follow, OpenInSystemBrowser, Refuse };
    Q_ENUM(Verdict)

    WebPage(QWebEngineProfile *profile, QObject *parent);
    ~WebPage() override;

    /// Keeps the page to folder: it follows only local files inside it; an
    /// http or https link the user follows opens in the system's browser; the
    /// page itself may send the whole view to an http or https address, which
    /// then runs without the page's web channel (for the rest of the page's
    /// life); everything else goes nowhere. Plug-ins are off and local content cannot
    /// reach remote addresses. An empty folder refuses every navigation.
    void setLocalFolder(const QString &folder);
    /// The folder of setLocalFolder(); empty for a page that follows every navigation.
    QString localFolder() const;
    /// Whether setLocalFolder() was called.
    bool isKeptToFolder() const;

    /// What a page kept to folder does with a navigation to url; links are
    /// navigations the page's content starts (clicks, script).
    static Verdict verdict(const QUrl &url, bool isLink, const QString &folder);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private Q_SLOTS:
    void handleCertificateError(const QWebEngineCertificateError &error);
    void handleAuthenticationRequired(const QUrl &requestUrl, QAuthenticator *auth);
    void handleFeaturePermissionRequested(const QUrl &securityOrigin, QWebEnginePage::Feature feature);
    void handleProxyAuthenticationRequired(const QUrl &requestUrl, QAuthenticator *auth, const QString &proxyHost);
    void handleRegisterProtocolHandlerRequested(QWebEngineRegisterProtocolHandlerRequest request);
    void handleSelectClientCertificate(QWebEngineClientCertificateSelection clientCertSelection);
    /// Follows the engine's advice, but a visible page stays active and no page is discarded.
    void followRecommendedState(QWebEnginePage::LifecycleState recommended);

private:
    /// Loads url, a web page, without the page's channel and as no local content.
    void goOnWithoutChannel(const QUrl &url);

    QString m_localFolder;
    bool m_leftTheFolder = false; // the page went on to the web, without its channel
    bool m_keptToFolder = false; // false: follows every navigation
};
