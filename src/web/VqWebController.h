#pragma once
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;
class QWebEngineView;
class QWidget;
class VqMainWindow;

/// The web mode's controller. It has what the application shell calls; the
/// browser, its tabs and the web-content capture are not built yet. Deleted
/// by VqApplication::cleanup().
class VqWebController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWebController)
public:
    /// mainWindow is not owned.
    explicit VqWebController(VqMainWindow *mainWindow);
    ~VqWebController() override;

    /// Shows the web mode's widget, handing it to the main window on first use
    /// (an empty page until the browser exists).
    void show();
    /// Switches to the web mode and opens url in a new tab there (the browser is
    /// not built yet), or with Web/UseExternalBrowser in the system's browser;
    /// only http and https URLs ever reach a browser.
    void loadUrl(const QUrl &url);
    /// Whether url is an http or https URL, the only ones handed to a browser.
    static bool isWebUrl(const QUrl &url);
    /// Hands a web URL to the system's browser (to the installed
    /// VqAnswerProvider instead, when there is one); other URLs go nowhere.
    static void openInSystemBrowser(const QUrl &url);
    /// Puts the web-channel client script and the program's asynchronous API
    /// script into view's page, run at document creation in the main world.
    static void injectScripts(QWebEngineView *view);
    /// The profile of the widgets' and tool windows' pages, made on first use
    /// and owned by the controller: pages on it must go before the controller.
    QWebEngineProfile *webProfile();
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
    VqMainWindow *m_mainWindow;          // not owned
    QPointer<QWidget> m_browserWidget;   // owned by the main window once added; null before the first show()
    QWebEngineProfile *m_profile = nullptr; // child of the controller; null before webProfile()
    // The user's answers for the run, in memory only.
    QMap<QPair<QUrl, QWebEnginePage::Feature>, int> m_featurePermissions;
};
