#pragma once
#include "web/VqEmbedContent.h"

#include <QList>
#include <QMap>
#include <QNetworkCookie>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

class BrowserWindow;
class DownloadManagerWidget;
class QAction;
class QMenu;
class QWebEngineView;
class QWidget;
class VqEmbedController;
class VqMainWindow;
class VqUserAgentInterceptor;
class VqWebPageCapture;
class VqWebToolsPalette;
class WebView;

/// The web mode's controller: builds the browser on the first show, ties the
/// main window's web actions and history menus to it, watches every tab for
/// embeddable content and holds the services all pages share (profile,
/// feature answers, script injection). Deleted by VqApplication::cleanup().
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

    /// Shows the web mode, building the browser on the first call; with
    /// Web/UseExternalBrowser only opens the home page in the system's browser.
    void show();
    /// Switches to the web mode and opens url in a new current tab, or with
    /// Web/UseExternalBrowser in the system's browser; only http and https URLs
    /// ever reach the system's browser.
    void loadUrl(const QUrl &url);
    /// A new current tab in the web mode; null before the browser exists.
    QWidget *createNewTab();
    /// The web view last reported active by the browser; null at first.
    QWidget *sourceWidget() const;
    /// Null before the first show.
    BrowserWindow *browserWindow() const;
    /// The embeddable contents view's parser found; empty without a parser.
    static QList<VqEmbedContent> getEmbeddedContent(QWebEngineView *view);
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
    /// Reload and stop show only while the main window is wider than 1024 pixels.
    void adaptToolBar();

public Q_SLOTS:
    /// "Show on display" is offered only while a display screen exists.
    void screenLayoutChanged();
    /// Remembers the active view and makes it the screen mirror's source.
    void setSourceWidget(QWidget *widget);
    void toogleMirroring(bool checked);
    // The current tab's standard edit actions; nothing without a tab.
    void copy();
    void paste();
    void cut();
    void aboutToShowBackMenu();
    void aboutToShowForwardMenu();
    /// Goes to the history entry the action of a history menu stands for.
    void openActionUrl(QAction *action);
    /// The current tab's whole page as one picture, emitted by imageCaptured()
    /// with pageMode true once its last stripe is drawn; nothing without a
    /// tab or while another whole-page capture runs. The capture ends without
    /// a picture when its tab closes or another tab comes to the front.
    void captureWindow();
    /// Lets the user drag out an area of a still image of the control screen
    /// and emits imageCaptured() with it, pageMode false; a cancelled
    /// selection emits nothing. Modal: returns when the selection ends.
    void customCapture();

Q_SIGNALS:
    /// A picture of web content; pageMode for a whole page, false for an area.
    void imageCaptured(const QPixmap &pCapturedPixmap, bool pageMode, const QUrl &source);
    /// The active tab's view after each change of the active page.
    void activeWebPageChanged(WebView *pWebView);

private Q_SLOTS:
    /// Gives a new tab's view its embed parser, once.
    void tabCreated(WebView *webView);
    void activePageChanged();
    void trap();
    void onEmbedParsed(QWebEngineView *view, bool hasEmbeddedContent);
    void onOpenTutorial();
    void onHintsAndTips();

private:
    /// The current tab's view; null without a browser or a tab.
    WebView *currentView() const;
    void triggerOnCurrentView(QWebEnginePage::WebAction action);
    void buildBrowser();
    /// Once: the web tools palette, its actions, its place beside the source view.
    void setupToolsPalette();
    void connectHistoryMenu(QMenu *menu, QAction *action, const QString &buttonStyle,
                            void (VqWebController::*aboutToShow)());
    /// A history menu's entry, data its distance from the current item.
    static QAction *historyAction(QMenu *menu, const QString &title, const QUrl &url, int data);
    void updateEmbedList(QWebEngineView *view);
    /// Makes the profile and sets it up from the Web settings.
    void makeProfile();
    void deleteCookiesAtEnd();
    void waitForCookieStore();
    bool isKeptCookie(const QNetworkCookie &cookie) const;

    VqMainWindow *m_mainWindow;                // not owned
    // Owned by the main window's stacked layout once added; null before the
    // first show(); deleted by the controller, before the profile goes.
    QPointer<BrowserWindow> m_browserWindow;
    // Made with the controller, without a parent; a tool window of the browser
    // once that is built. Deleted with whichever of the two goes first.
    QPointer<DownloadManagerWidget> m_downloadsPanel;
    QPointer<QWidget> m_sourceWidget;
    VqEmbedController *m_embedController = nullptr; // child of the browser window
    QPointer<VqWebToolsPalette> m_webToolsPalette;  // child of the main window
    QPointer<VqWebPageCapture> m_pageCapture;        // child, while a whole-page capture runs
    QMenu *m_backMenu = nullptr;                     // children of the main window
    QMenu *m_forwardMenu = nullptr;
    QUrl m_homeUrl; // of the last show(), which actionHome opens
    bool m_openingUrl = false; // within loadUrl()
    // Child of the controller until released; null before webProfile() and
    // once a released profile was deleted.
    QPointer<QWebEngineProfile> m_profile;
    VqUserAgentInterceptor *m_userAgentInterceptor = nullptr; // child of the profile
    bool m_cookieAutoDelete = false;
    QStringList m_cookieKeepDomains;
    // The user's answers for the run, in memory only.
    QMap<QPair<QUrl, QWebEnginePage::Feature>, int> m_featurePermissions;
};
