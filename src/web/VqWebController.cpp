/*
 * Runs the built-in web browser: its window, tabs, tools palette, captures, history menus and the
 * engine profile they share. show() builds the window on first use and later only brings it
 * forward, unless the settings send pages to the system's browser. The active view, kept as the
 * source widget, drives mirroring and decides whose embed results count. webProfile() makes the
 * profile on demand and mirrors its cookies into the program's network manager, whose jar the
 * clean-up at the end reads. Destruction has a fixed order: pages first, then cookies, while the
 * profile still runs.
 */
#include "web/VqWebController.h"

#include "web/BrowserWindow.h"
#include "web/DownloadManagerWidget.h"
#include "web/TabWidget.h"
#include "web/VqEmbedController.h"
#include "web/VqEmbedParser.h"
#include "web/WebPopupWindow.h"
#include "web/WebView.h"
#include "web/VqCookieJar.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqUserAgentInterceptor.h"
#include "web/VqWebPageCapture.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "desktop/VqCustomCaptureWindow.h"
#include "gui/VqWebToolsPalette.h"
#include "gui/VqStartupHintsPalette.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMenu>
#include <QMetaEnum>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QPixmap>
#include <QRect>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVariant>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHistoryItem>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
// How long the end of the run waits for the engine to confirm cookie deletions.
constexpr int cookieStoreWaitMs = 3000;
} // namespace

// Neither the browser nor the profile is made here; they wait for the first show() or
// webProfile(). The downloads panel has no parent until buildBrowser() gives it one.
VqWebController::VqWebController(VqMainWindow *mainWindow)
    : m_mainWindow(mainWindow)
    , m_downloadsPanel(new DownloadManagerWidget)
{
    if (m_mainWindow) {
        connect(m_mainWindow->actionOpenTutorial, &QAction::triggered, this, &VqWebController::onOpenTutorial);
        connect(m_mainWindow->actionHintsAndTips, &QAction::triggered, this, &VqWebController::onHintsAndTips);
    }
}

VqWebController::~VqWebController()
{
    // The browser's pages (its tabs, popups and developer tools) go before
    // the profile they run on, which the application deletes last.
    delete m_browserWindow;
    // Once buildBrowser() has made the panel a child of the browser window, it went with that
    // window and the guarded pointer is null. Without a browser it is still parentless and has to
    // be deleted here.
    delete m_downloadsPanel;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<WebPopupWindow *>(window))
            delete window;
    }
    // The clean-up runs once the browser's pages are gone, so none of their
    // late requests sets a cookie again, and while the profile still runs.
    if (m_profile && m_cookieAutoDelete) {
        deleteCookiesAtEnd();
        waitForCookieStore();
    }
}

void VqWebController::show()
{
    VqSettings *settings = VqSettings::instance();
    // Read again at each showing, so a changed home page setting takes effect then. The home
    // action uses the stored value.
    m_homeUrl = urlFromUserText(settings->webHomepage->get().toString());
    if (settings->webUseExternalBrowser->get().toBool()) {
        // A page opened through loadUrl() goes there alone, without the home page beside it.
        if (!m_openingUrl)
            openInSystemBrowser(m_homeUrl);
        // In this mode no browser window, profile or palette is made by this call, so the rest of
        // the class must cope with their absence.
        return;
    }
    if (!m_browserWindow)
        buildBrowser();
    if (VqApplication::applicationController)
        VqApplication::applicationController->setMirrorSourceWidget(m_browserWindow->currentWebView());
    m_mainWindow->switchToWebWidget();
    // Must come before the palette is shown below, since the first call creates it.
    setupToolsPalette();
    screenLayoutChanged();
    // setupToolsPalette() has connected the toggled signal by now, so a change of state here
    // reaches toogleMirroring() at once. An unchanged state emits nothing.
    m_mainWindow->actionWebShowHideOnDisplay->setChecked(
        settings->webShowPageImediatelyOnMirroredScreen->get().toBool());
    m_webToolsPalette->show();
}

// Runs once, from the first show(). The window and its toolbar come first, because the history
// menus later look for the tool buttons that show the back and forward actions.
void VqWebController::buildBrowser()
{
    VqSettings *settings = VqSettings::instance();
    // webProfile() makes the profile here if nothing has asked for it before.
    m_browserWindow = new BrowserWindow(nullptr, webProfile(), false);
    m_browserWindow->setObjectName(QStringLiteral("webWidget"));
    m_mainWindow->addWebWidget(m_browserWindow);
    connect(m_browserWindow, &BrowserWindow::activeViewChange, this, &VqWebController::setSourceWidget);
    // As a tool window of the browser the panel keeps its own frame but now shares the browser's
    // lifetime.
    m_downloadsPanel->setParent(m_browserWindow, Qt::Tool);

    QToolBar *webToolBar = m_mainWindow->webToolBar;
    VqApplication::addToolbarSpacer(webToolBar, m_mainWindow->actionBoard, 32);
    webToolBar->insertWidget(m_mainWindow->actionBoard, m_browserWindow->createToolBar(webToolBar));
    VqApplication::attachMainMenu(m_mainWindow->actionMenu);
    setTabsOnTop(settings->appToolBarPositionedAtTop->get().toBool());
    adaptToolBar();

    m_embedController = new VqEmbedController(m_browserWindow);
    TabWidget *tabs = m_browserWindow->tabWidget();
    connect(m_browserWindow, &BrowserWindow::activeViewPageChanged, this, &VqWebController::activePageChanged);
    connect(tabs, &TabWidget::tabCreated, this, &VqWebController::tabCreated);
    WebView *firstView = m_browserWindow->init();
    // The first view is passed on by hand, whether or not init() signals it. A second tabCreated()
    // for the same view does no harm, since it returns when the view has a parser already.
    setSourceWidget(firstView);
    tabCreated(firstView);

    // The tab widget is the receiver of these connections, so they end with it and the captured
    // pointer is not used afterwards.
    const auto pageAction = [tabs](QAction *action, QWebEnginePage::WebAction webAction) {
        connect(action, &QAction::triggered, tabs, [tabs, webAction] { tabs->triggerWebPageAction(webAction); });
    };
    pageAction(m_mainWindow->actionWebBack, QWebEnginePage::Back);
    pageAction(m_mainWindow->actionWebForward, QWebEnginePage::Forward);
    pageAction(m_mainWindow->actionWebReload, QWebEnginePage::Reload);
    pageAction(m_mainWindow->actionStopLoading, QWebEnginePage::Stop);
    // The address is looked up at the click, so it is the one that the latest show() stored.
    connect(m_mainWindow->actionHome, &QAction::triggered, this, [this] {
        if (WebView *view = currentView())
            view->load(m_homeUrl);
    });
    connect(m_mainWindow->actionWebBigger, &QAction::triggered, m_browserWindow, &BrowserWindow::zoomIn);
    connect(m_mainWindow->actionWebSmaller, &QAction::triggered, m_browserWindow, &BrowserWindow::zoomOut);

    m_backMenu = new QMenu(m_mainWindow);
    connectHistoryMenu(m_backMenu, m_mainWindow->actionWebBack,
                       QStringLiteral("QToolButton::menu-indicator { subcontrol-position: bottom left; }"),
                       &VqWebController::aboutToShowBackMenu);
    m_forwardMenu = new QMenu(m_mainWindow);
    connectHistoryMenu(m_forwardMenu, m_mainWindow->actionWebForward,
                       QStringLiteral("QToolButton { padding-right: 8px; }"),
                       &VqWebController::aboutToShowForwardMenu);

    // Loaded only after the first view has its parser, so the home page is searched for embedded
    // content as well.
    if (WebView *view = m_browserWindow->currentWebView())
        view->load(m_homeUrl);
    tabs->tabBar()->show();
    connect(webProfile(), &QWebEngineProfile::downloadRequested, m_downloadsPanel.data(),
            &DownloadManagerWidget::handleDownloadRequest);
    connect(m_mainWindow->actionWebTools, &QAction::triggered, this, [this] {
        if (m_webToolsPalette)
            m_webToolsPalette->setVisible(m_mainWindow->actionWebTools->isChecked());
    });
}

// Fills the menu just before each showing through aboutToShow and sends a chosen entry to
// openActionUrl(), which serves both directions.
void VqWebController::connectHistoryMenu(QMenu *menu, QAction *action, const QString &buttonStyle,
                                         void (VqWebController::*aboutToShow)())
{
    connect(menu, &QMenu::aboutToShow, this, aboutToShow);
    connect(menu, &QMenu::triggered, this, &VqWebController::openActionUrl);
    // A click still goes back or forward; holding the button opens the menu.
    const QList<QObject *> shownBy = action->associatedObjects();
    for (QObject *object : shownBy) {
        // An action can be shown by objects other than tool buttons; those are passed over. So is
        // a button that has a menu already, which keeps its menu and style.
        auto *button = qobject_cast<QToolButton *>(object);
        if (!button || button->menu())
            continue;
        button->setMenu(menu);
        button->setStyleSheet(buttonStyle);
    }
}

void VqWebController::setupToolsPalette()
{
    // show() calls this each time. Without the return, the capture actions would be connected
    // again and one click would capture several times.
    if (m_webToolsPalette)
        return;
    m_webToolsPalette = new VqWebToolsPalette(m_mainWindow);
    if (VqApplication::boardController && VqApplication::boardController->paletteManager())
        VqApplication::boardController->paletteManager()->setWebToolsPalette(m_webToolsPalette);
    connect(m_mainWindow->actionCaptureWebContent, &QAction::triggered, this, &VqWebController::trap);
    connect(m_mainWindow->actionWebWindowCapture, &QAction::triggered, this, &VqWebController::captureWindow);
    connect(m_mainWindow->actionWebCustomCapture, &QAction::triggered, this, &VqWebController::customCapture);
    connect(m_mainWindow->actionWebShowHideOnDisplay, &QAction::toggled, this, &VqWebController::toogleMirroring);
    m_webToolsPalette->hide();
    // The size must be settled first, because the position below is worked out from it.
    m_webToolsPalette->adjustSizeToContents(true);
    if (m_sourceWidget) {
        m_webToolsPalette->setUserPositioned(true);
        // Places the palette 20 pixels from the right edge and centred in height. For a source of
        // 1000 by 800 and a palette of 100 by 300 this gives x = 1000 - 20 - 100 = 880 and y =
        // (800 - 300) / 2 = 250.
        m_webToolsPalette->move(m_sourceWidget->width() - 20 - m_webToolsPalette->width(),
                                (m_sourceWidget->height() - m_webToolsPalette->height()) / 2);
    }
    // Runs the slot connected in buildBrowser(), which sets the palette's visibility from the
    // action's check state.
    m_mainWindow->actionWebTools->trigger();
}

// Hands the current page to a VqWebPageCapture and returns; the picture arrives later through
// imageCaptured, with the page's address.
void VqWebController::captureWindow()
{
    WebView *view = currentView();
    // Two captures would scroll the same page in turn and mix their stripes.
    if (!view || !view->page() || m_pageCapture)
        return;
    VqWebPageCapture *capture = new VqWebPageCapture(view, this);
    m_pageCapture = capture;
    connect(capture, &VqWebPageCapture::captured, this,
            [this](const QPixmap &picture, const QUrl &source) { Q_EMIT imageCaptured(picture, true, source); });
    // Stripes of another tab would not belong to this page.
    connect(m_browserWindow, &BrowserWindow::activeViewChange, capture, [capture](QWidget *active) {
        if (active != capture->view())
            capture->abandon();
    });
    // Started after both connections, so neither a result nor a change of tab can slip past them.
    capture->start();
}

void VqWebController::customCapture()
{
    if (!m_browserWindow)
        return;
    // The palette must not show in the still image.
    if (m_webToolsPalette)
        m_webToolsPalette->hide();
    // Hiding a widget shows on the screen only after pending events have run, so they run before
    // the grab.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Grabbed before the capture window shows, which would otherwise cover the page in the image.
    const QPixmap screen = VqApplication::displayManager
        ? VqApplication::displayManager->grabScreen(VqDisplayManager::ScreenRole::Control, QRect(0, 0, -1, -1))
        : QPixmap();
    // Without a display manager the selection works on a null picture.
    VqCustomCaptureWindow captureWindow(m_browserWindow);
    if (captureWindow.runSelection(screen) == QDialog::Accepted) {
        const WebView *view = currentView();
        Q_EMIT imageCaptured(captureWindow.selectedPixmap(), false, view ? view->url() : QUrl());
    }
    // Shown again whether the selection was accepted or cancelled.
    if (m_webToolsPalette)
        m_webToolsPalette->show();
}

// Gives null until show() has built the browser; unlike loadUrl() it does not switch to the web
// view in that case.
QWidget *VqWebController::createNewTab()
{
    if (!m_browserWindow)
        return nullptr;
    if (VqApplication::applicationController)
        VqApplication::applicationController->showInternet();
    return m_browserWindow->tabWidget()->createTab();
}

QWidget *VqWebController::sourceWidget() const
{
    return m_sourceWidget;
}

// Null until show() has built the window, and it stays null while pages go to the system's
// browser.
BrowserWindow *VqWebController::browserWindow() const
{
    return m_browserWindow;
}

// Tries readings in order: an address with a scheme, an existing file, a web address without its
// scheme, and last Qt's own guess. The first valid one wins.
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
    // Comes before the guess at a web address, so a file "notes.txt" in the current directory
    // opens as a file and not as a host. The path is made absolute, since a file URL has no
    // current directory.
    if (QFile::exists(trimmed))
        return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
    if (!namesScheme) {
        QString candidate = QStringLiteral("http://") + trimmed;
        // A bare word such as "intranet" holds no dot and gets ".com"; "example.org" stays as it
        // is. The dot may stand anywhere in the text, so "intranet/a.html" gets no ending either.
        if (!candidate.contains(QLatin1Char('.')))
            candidate += QStringLiteral(".com");
        const QUrl url = QUrl::fromEncoded(candidate.toUtf8(), QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    QUrl url = QUrl::fromUserInput(text, QString());
    // A text that Qt cannot read either yields an empty URL, which has no scheme; it is then
    // forced into an http address.
    if (url.scheme().isEmpty())
        url = QUrl::fromEncoded(QByteArrayLiteral("http://") + text.toUtf8());
    return url;
}

void VqWebController::loadUrl(const QUrl &url)
{
    if (VqApplication::applicationController) {
        // Tells a show() that runs inside the next call not to open the home page in the system's
        // browser as well. The flag returns to its former value at the end of this block.
        const QScopedValueRollback<bool> openingUrl(m_openingUrl, true);
        VqApplication::applicationController->showInternet();
    }
    if (VqSettings::instance()->webUseExternalBrowser->get().toBool()) {
        // The system's browser gets web pages only: never a local file or a script URL.
        openInSystemBrowser(url);
        return;
    }
    // Still null if the call above did not lead to show(); the address is then dropped.
    if (!m_browserWindow)
        return;
    // Opens in a new tab, so the page being viewed is not replaced.
    if (WebView *view = m_browserWindow->tabWidget()->createTab())
        view->load(url);
}

void VqWebController::closing()
{
}

// Has no effect before the browser exists; buildBrowser() applies the setting itself once the
// window is there.
void VqWebController::setTabsOnTop(bool onTop)
{
    if (m_browserWindow)
        m_browserWindow->tabWidget()->setTabPosition(onTop ? QTabWidget::North : QTabWidget::South);
}

void VqWebController::adaptToolBar()
{
    if (!m_mainWindow)
        return;
    // A window exactly 1024 wide counts as narrow and hides the reload and stop buttons.
    const bool wide = m_mainWindow->width() > 1024;
    m_mainWindow->actionWebReload->setVisible(wide);
    m_mainWindow->actionStopLoading->setVisible(wide);
}

// The mirroring action is offered only when there is a controller to carry it out and a display to
// show it on.
void VqWebController::screenLayoutChanged()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->actionWebShowHideOnDisplay->setVisible(VqApplication::applicationController
                                                         && VqApplication::displayManager
                                                         && VqApplication::displayManager->hasDisplay());
}

// The widget stored here is mirrored, and onEmbedParsed() also takes it as the mark of the tab in
// front. A view must pass through here before its parse results count.
void VqWebController::setSourceWidget(QWidget *widget)
{
    m_sourceWidget = widget;
    if (VqApplication::applicationController)
        VqApplication::applicationController->setMirrorSourceWidget(widget);
}

void VqWebController::toogleMirroring(bool checked)
{
    if (VqApplication::applicationController)
        VqApplication::applicationController->setMirroring(checked);
}

// Null before the browser is built, which callers have to check.
WebView *VqWebController::currentView() const
{
    return m_browserWindow ? m_browserWindow->currentWebView() : nullptr;
}

void VqWebController::triggerOnCurrentView(QWebEnginePage::WebAction action)
{
    if (WebView *view = currentView())
        view->pageAction(action)->trigger();
}

void VqWebController::copy()
{
    triggerOnCurrentView(QWebEnginePage::Copy);
}

void VqWebController::paste()
{
    triggerOnCurrentView(QWebEnginePage::Paste);
}

void VqWebController::cut()
{
    triggerOnCurrentView(QWebEnginePage::Cut);
}

QAction *VqWebController::historyAction(QMenu *menu, const QString &title, const QUrl &url, int data)
{
    // The menu owns its entries, so clearing it before each showing frees them.
    auto *action = new QAction(menu);
    // A page without a title is listed by its address, so that no entry is blank.
    action->setText(title.isEmpty() ? url.toString() : title);
    action->setData(data);
    return action;
}

// Refills the menu from the current tab's history, since that may have changed or belong to
// another tab since the last showing.
void VqWebController::aboutToShowBackMenu()
{
    m_backMenu->clear();
    WebView *view = currentView();
    if (!view)
        return;
    const int limit = int(VqSettings::instance()->webHistoryLimit->get().toDouble());
    // The count of the whole history is an upper bound for the items behind, so this asks for all
    // of them. They come oldest first.
    const QList<QWebEngineHistoryItem> back = view->history()->backItems(view->history()->count());
    // With 5 items behind and a limit of 3, the loop takes the indexes 4, 3 and 2 and gives them
    // the data -1, -2 and -3.
    const int backCount = int(back.size());
    // The nearest first, data the negative of its distance behind the current item.
    for (int i = backCount - 1; i >= std::max(0, backCount - limit); --i)
        m_backMenu->addAction(historyAction(m_backMenu, back.at(i).title(), back.at(i).url(), i - backCount));
}

// The counterpart of the back menu. Qt lists the forward items nearest first, so no reversal is
// needed.
void VqWebController::aboutToShowForwardMenu()
{
    m_forwardMenu->clear();
    WebView *view = currentView();
    if (!view)
        return;
    const int limit = int(VqSettings::instance()->webHistoryLimit->get().toDouble());
    const int count = view->history()->count();
    const QList<QWebEngineHistoryItem> forward = view->history()->forwardItems(count);
    // The data below counts down from the size of the whole history. With 6 items in all and 3 of
    // them ahead, the entries get 6, 5 and 4: above zero, which tells them from the back entries.
    const int shown = std::min(int(forward.size()), limit);
    for (int i = 0; i < shown; ++i)
        m_forwardMenu->addAction(historyAction(m_forwardMenu, forward.at(i).title(), forward.at(i).url(), count - i));
}

// Turns an entry's data back into a history item by asking for just enough items that the wanted
// one is the farthest. An action without data reads as 0 and does nothing.
void VqWebController::openActionUrl(QAction *action)
{
    WebView *view = currentView();
    if (!view || !action)
        return;
    QWebEngineHistory *history = view->history();
    const int data = action->data().toInt();
    if (data < 0) {
        // For -2 this gets the two nearest items, oldest first, so the first is the one two steps
        // back.
        const QList<QWebEngineHistoryItem> back = history->backItems(-data);
        if (!back.isEmpty())
            history->goToItem(back.first());
    } else if (data > 0) {
        // Undoes the numbering of aboutToShowForwardMenu(): with 6 items in all, data 5 asks for 6
        // - 5 + 1 = 2 items, and the last of them is the second one ahead. This holds while the
        // history keeps the size it had when the menu was filled.
        const QList<QWebEngineHistoryItem> forward = history->forwardItems(history->count() - data + 1);
        if (!forward.isEmpty())
            history->goToItem(forward.last());
    }
}

// Gives a view its own parser, which searches the page's HTML each time a load reaches 100
// percent. The parser is found again by its object name, so that name must match the one in
// getEmbeddedContent().
void VqWebController::tabCreated(WebView *webView)
{
    if (!webView || webView->findChild<VqEmbedParser *>(QStringLiteral("VqEmbedParser")))
        return;
    auto *parser = new VqEmbedParser(webView, "VqEmbedParser");
    connect(webView, &QWebEngineView::loadProgress, parser, [webView, parser](int progress) {
        if (progress != 100)
            return;
        qCDebug(lcWeb) << "loadFinished";
        // The engine delivers the HTML later, when the tab and its parser may be gone, hence the
        // guarded pointer.
        webView->page()->toHtml([parser = QPointer<VqEmbedParser>(parser)](const QString &html) {
            if (parser)
                parser->parse(html);
        });
    });
    // The view travels with the result so that onEmbedParsed() can tell which tab it belongs to.
    connect(parser, &VqEmbedParser::parseResult, this,
            [this, webView](bool hasEmbeddedContent) { onEmbedParsed(webView, hasEmbeddedContent); });
}

void VqWebController::onEmbedParsed(QWebEngineView *view, bool hasEmbeddedContent)
{
    // Results of tabs in the background change nothing.
    if (view != m_sourceWidget)
        return;
    // Results that were passed over above stay in their parser, where activePageChanged() fetches
    // them once that tab is in front.
    m_mainWindow->actionWebOEmbed->setEnabled(hasEmbeddedContent);
    updateEmbedList(view);
}

void VqWebController::updateEmbedList(QWebEngineView *view)
{
    if (m_embedController)
        m_embedController->updateEmbeddedContentList(getEmbeddedContent(view));
}

// Gives an empty list for a null view or one without a parser, which clears the list shown rather
// than leaving another page's entries in it.
QList<VqEmbedContent> VqWebController::getEmbeddedContent(QWebEngineView *view)
{
    const VqEmbedParser *parser = view ? view->findChild<VqEmbedParser *>(QStringLiteral("VqEmbedParser")) : nullptr;
    return parser ? parser->embeddedContent() : QList<VqEmbedContent>();
}

void VqWebController::activePageChanged()
{
    WebView *view = currentView();
    if (!view)
        return;
    updateEmbedList(view);
    if (m_embedController) {
        // Address and title are handed over directly, because the view's signals tell only of
        // later changes and the page may have loaded long ago.
        m_embedController->pageUrlChanged(view->url());
        m_embedController->pageTitleChanged(view->title());
        connect(view, &QWebEngineView::urlChanged, m_embedController, &VqEmbedController::pageUrlChanged);
        connect(view, &QWebEngineView::titleChanged, m_embedController, &VqEmbedController::pageTitleChanged);
    }
    emit activeWebPageChanged(view);
}

void VqWebController::trap()
{
    if (m_embedController)
        m_embedController->showEmbedDialog();
    activePageChanged();
}

// Goes through loadUrl(), so the choice between built-in and system browser applies to the
// tutorial too.
void VqWebController::onOpenTutorial()
{
    loadUrl(QUrl(VqSettings::instance()->appTutorialUrl->get().toString(), QUrl::TolerantMode));
}

void VqWebController::onHintsAndTips()
{
    if (VqApplication::boardController && VqApplication::boardController->paletteManager()) {
        if (VqStartupHintsPalette *hints = VqApplication::boardController->paletteManager()->startupHintsPalette())
            hints->show();
    }
}

// QUrl keeps schemes in lower case, so a plain comparison is enough for "HTTP" as well.
bool VqWebController::isWebUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

void VqWebController::openInSystemBrowser(const QUrl &url)
{
    if (!isWebUrl(url))
        return;
    // An installed answer provider receives the address in place of the system's browser, which
    // then does not open.
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        answers->acknowledge(VqAnswerProvider::BoxKind::SystemBrowser, QString(), url.toString());
    else
        QDesktopServices::openUrl(url);
}

// Joins two scripts into one that the page runs at each load. Without qwebchannel.js nothing is
// injected, while asyncAPI.js is optional.
void VqWebController::injectScripts(QWebEngineView *view)
{
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelScript.open(QIODevice::ReadOnly))
        return;
    qCDebug(lcApp) << "Injecting qwebchannel.js";
    // The channel script stands first in the joint source, so what it defines exists when
    // asyncAPI.js runs.
    QString source = QString::fromUtf8(channelScript.readAll());
    QFile apiScript(VqPlatformUtils::applicationTemplateDirectory() + QStringLiteral("/asyncAPI.js"));
    if (apiScript.open(QIODevice::ReadOnly))
        source += QString::fromUtf8(apiScript.readAll());

    QWebEngineScript script;
    script.setName(QStringLiteral("qwebchannel"));
    // Runs before the page's own scripts, and in their world, so that they can use what it
    // defines.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(source);
    view->page()->scripts().insert(script);
}

// The settings that makeProfile() reads count as they stand at the first call; later calls return
// the same profile.
QWebEngineProfile *VqWebController::webProfile()
{
    if (!m_profile)
        makeProfile();
    return m_profile;
}

// Hands ownership to the caller: without a parent the profile outlives this controller. The
// pointer is kept, because the destructor still cleans cookies through it. Null means that no
// profile was ever made.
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
        // A profile without a name keeps its data in memory only, which makes the browsing
        // private; the named one below stores to disk.
        m_profile = new QWebEngineProfile(this);
    } else {
        m_profile = new QWebEngineProfile(QStringLiteral("Default"), this);
        m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    }

    // The alternative agent takes the platform part of the engine's own agent:
    // "(first; second)", second keeping its leading blank.
    static const QRegularExpression platformPart(QStringLiteral("\\(([^;]*);([^)]*)\\)"));
    // From "(X11; Linux x86_64)" this takes "X11" and " Linux x86_64". With "(Windows NT 10.0;
    // Win64; x64)" the second part runs up to the bracket and is " Win64; x64". Without a match
    // both parts stay empty.
    const QRegularExpressionMatch platform = platformPart.match(m_profile->httpUserAgent());
    const QString first = platform.hasMatch() ? platform.captured(1) : QString();
    const QString second = platform.hasMatch() ? platform.captured(2) : QString();
    const QString userAgent = settings->webAlternativeUserAgent->get().toString().arg(first).arg(second);
    // The profile does not take ownership of an interceptor set on it, so it is made the parent to
    // give both the same lifetime.
    m_userAgentInterceptor = new VqUserAgentInterceptor(userAgent.toUtf8(), m_profile);
    m_profile->setUrlRequestInterceptor(m_userAgentInterceptor);

    // Local content reaching remote URLs is left to the pages that need it.
    QWebEngineSettings *engineSettings = m_profile->settings();
    engineSettings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    engineSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    engineSettings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);

    const QByteArray policyName = settings->webCookiePolicy->get().toByteArray();
    bool known = false;
    // The setting must spell an enumerator's name exactly. Anything else, an empty text included,
    // falls back to denying third-party cookies.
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
    // These connections also feed the clean-up at the end, which reads the jar. They must stand
    // before loadAllCookies() below, whose cookies arrive through the same signal.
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

// With an empty list no cookie is kept. waitForCookieStore() relies on this to delete late cookies
// when no domains are named.
bool VqWebController::isKeptCookie(const QNetworkCookie &cookie) const
{
    const QString domain = cookie.domain();
    // ".d" keeps d's sub-domains (and ".d") but not "d"; "d" keeps "d" only.
    return std::any_of(m_cookieKeepDomains.cbegin(), m_cookieKeepDomains.cend(), [&domain](const QString &keepDomain) {
        return (keepDomain.startsWith(QLatin1Char('.')) && domain.endsWith(keepDomain)) || keepDomain == domain;
    });
}

void VqWebController::deleteCookiesAtEnd()
{
    QWebEngineCookieStore *store = m_profile->cookieStore();
    // With nothing to keep the engine clears its store itself and the jar is not needed.
    if (m_cookieKeepDomains.isEmpty()) {
        store->deleteAllCookies();
        return;
    }
    // Qt's base class keeps its list of cookies protected, so the jar has to be the program's own
    // class.
    auto *jar = qobject_cast<VqCookieJar *>(VqNetworkAccessManager::instance()->cookieJar());
    if (!jar)
        return;
    const QList<QNetworkCookie> cookies = jar->allCookies();
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie &cookie : cookies) {
        if (isKeptCookie(cookie))
            kept.append(cookie);
        else
            store->deleteCookie(cookie, QUrl());
    }
    // The engine deletes by name every cookie that its URL would receive, so
    // deleting "d"'s own cookie also takes ".d"'s: the kept ones are set again.
    for (QNetworkCookie cookie : std::as_const(kept)) {
        QUrl origin;
        // Setting a cookie needs an address that could have sent it. A secure cookie of
        // ".example.org" gets the https scheme and the host "example.org".
        origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
        origin.setHost(cookie.domain().startsWith(QLatin1Char('.')) ? cookie.domain().mid(1) : cookie.domain());
        // A cookie of its host alone has no domain attribute.
        if (!cookie.domain().startsWith(QLatin1Char('.')))
            cookie.setDomain(QString());
        store->setCookie(cookie, origin);
    }
}

void VqWebController::waitForCookieStore()
{
    // The deletions travel to the engine's network service, which stops with
    // the profile and may drop what it has not done yet. A marker cookie set
    // after them, and deleted once it is reported, is reported gone only when
    // everything before it is done: wait (bounded) for that. A response still
    // on its way when the pages went may set a cookie meanwhile: it goes too.
    QWebEngineCookieStore *store = m_profile->cookieStore();
    const QNetworkCookie marker(QByteArrayLiteral("veltroCookieStoreMarker"), QByteArrayLiteral("1"));
    const QUrl markerOrigin(QStringLiteral("http://veltro.invalid/"));
    bool markerGone = false;
    // Deletions asked for below and not yet confirmed.
    int lateCookies = 0;
    QEventLoop loop;
    // The loop is the context of both connections and is declared after the locals that the
    // lambdas capture by reference. It is destroyed first, so no late signal reaches a dead
    // variable.
    connect(store, &QWebEngineCookieStore::cookieAdded, &loop, [&](const QNetworkCookie &cookie) {
        if (cookie.name() == marker.name()) {
            store->deleteCookie(marker, markerOrigin);
        } else if (!isKeptCookie(cookie)) {
            ++lateCookies;
            store->deleteCookie(cookie, QUrl());
        }
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, &loop, [&](const QNetworkCookie &cookie) {
        if (cookie.name() == marker.name())
            markerGone = true;
        else if (lateCookies > 0 && !isKeptCookie(cookie))
            --lateCookies;
        // Both conditions are needed. If a late cookie comes before the marker is gone, the count
        // is 1 and the wait goes on until its removal brings it back to 0. Removals asked for by
        // deleteCookiesAtEnd() are reported here too; the test above for a positive count keeps
        // them from taking it below zero.
        if (markerGone && lateCookies == 0)
            loop.quit();
    });
    // Ends the wait even if the engine does not answer.
    QTimer::singleShot(cookieStoreWaitMs, &loop, &QEventLoop::quit);
    // Set only after the connections stand, so that its report cannot be missed.
    store->setCookie(marker, markerOrigin);
    // Clicks and keys are held back, so the user cannot start anything in the middle of the
    // shutdown.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Views that use this share the browser's cookies, cache and user agent. Without a controller they
// get Qt's default profile, which has none of the set-up of makeProfile().
QWebEngineProfile *VqWebController::widgetProfile()
{
    return VqApplication::webController ? VqApplication::webController->webProfile()
                                        : QWebEngineProfile::defaultProfile();
}

// PermissionUnknown means that no answer is stored for this pair of origin and feature, which is
// also what local pages get, since setFeaturePermission() drops their answers.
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


