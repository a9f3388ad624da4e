#pragma once
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

class QWebEngineView;
class QWidget;
class VqMainWindow;
class VqUserAgentInterceptor;

/// The web mode's controller. It has what the application shell calls; the
/// browser, its tabs and the web-content capture are not built yet. Deleted
/// by VqApplication::cleanup().
class VqWebController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWebController)
public:
    /// Which cookies the web profile stores (Web/CookiePolicy names a member).
    enum class CookiePolicy { DenyAll = 0, DenyThirdParty = 1, AcceptAll = 2 };
    Q_ENUM(CookiePolicy)

    /// mainWindow is not owned.
    explicit VqWebController(VqMainWindow *mainWindow);
    /// With Web/CookieAutoDelete, deletes the profile's cookies (but those of
    /// Web/CookieKeepDomains) while the profile still runs.
    ~VqWebController() override;

    /// Shows the web mode's widget, handing it to the main window on first use
    /// (an empty page until the browser exists).
    void show();
    /// Switches to the web mode and opens url in a new tab there (the browser is
    /// not built yet), or with Web/UseExternalBrowser in the system's browser;
    /// only http and https URLs ever reach a browser.
    void loadUrl(const QUrl &url);
    /// The URL of a home page typed as text: text naming its scheme as typed,
    /// the name of an existing file as its file URL, a bare name as an http
    /// address (".com" added when it has no dot).
    static QUrl urlFromUserText(const QString &text);
    /// Whether url is an http or https URL, the only ones handed to a browser.
    static bool isWebUrl(const QUrl &url);
    /// Hands a web URL to the system's browser (to the installed
    /// VqAnswerProvider instead, when there is one); other URLs go nowhere.
    static void openInSystemBrowser(const QUrl &url);
    /// Puts the web-channel client script and the program's asynchronous API
    /// script into view's page, run at document creation in the main world.
    static void injectScripts(QWebEngineView *view);
    /// The profile of every page of the program, made on first use (the engine
    /// does not start with the board) from the Web settings of that moment, and
    /// owned by the controller: pages on it must go before the controller.
    QWebEngineProfile *webProfile();
    /// Hands the profile (null when never made) to the caller, who deletes it
    /// after the controller and after every page on it. The controller's
    /// destructor still uses it for the cookie clean-up.
    QWebEngineProfile *releaseProfile();
    /// The profile widget pages and tool windows run on: the application's web
    /// controller's, else (program parts run without one) the engine's default.
    static QWebEngineProfile *widgetProfile();
    /// The policy (a QWebEnginePage::PermissionPolicy) the user gave feature
    /// for securityOrigin in this run; PermissionUnknown when none is remembered.
    int featurePermission(const QUrl &securityOrigin, QWebEnginePage::Feature feature) const;
    /// Remembers policy for the pair for the rest of the run, shared by every
    /// page; only http and https origins are remembered, so a local page asks each time.
    void setFeaturePermission(const QUrl &securityOrigin, QWebEnginePage::Feature feature, int policy);
    /// Called at application closing; does nothing.
    void closing();
    /// Browser tabs at the top (true) or at the bottom; nothing while no browser exists.
    void setTabsOnTop(bool onTop);
    /// Fits the web tool bar to the window width; nothing while no browser exists.
    void adaptToolBar();

public Q_SLOTS:
    // The active web view's standard edit actions; nothing while no view exists.
    void cut();
    void copy();
    void paste();
    /// Follows the screens being laid out again; nothing while no browser exists.
    void screenLayoutChanged();

private:
    /// Makes the profile and sets it up from the Web settings.
    void makeProfile();
    void deleteCookiesAtEnd();

    VqMainWindow *m_mainWindow;          // not owned
    QPointer<QWidget> m_browserWidget;   // owned by the main window once added; null before the first show()
    // Child of the controller until released; null before webProfile() and
    // once a released profile was deleted.
    QPointer<QWebEngineProfile> m_profile;
    VqUserAgentInterceptor *m_userAgentInterceptor = nullptr; // child of the profile
    bool m_cookieAutoDelete = false;
    QStringList m_cookieKeepDomains;
    // The user's answers for the run, in memory only.
    QMap<QPair<QUrl, QWebEnginePage::Feature>, int> m_featurePermissions;
};
