/*
 * Holds web views as tabs and lets listeners follow the current one through a single set of
 * signals. createBackgroundTab() builds a view with its page, wires its signals and adds it;
 * createTab() also makes it current. A view's signals update its own tab and are passed on when
 * that tab is the current one. After a switch, handleCurrentChanged() sends the new view's present
 * state through the same signals, so listeners need no separate query. The tab bar, the menu and a
 * page that closes itself all end in closeTab().
 */
#include "web/TabWidget.h"

#include "web/WebPage.h"
#include "web/WebView.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QTabBar>
#include <QUrl>
#include <QWebEngineProfile>

TabWidget::TabWidget(QWebEngineProfile *profile, QWidget *parent)
    : QTabWidget(parent)
    , m_profile(profile)
{
    QTabBar *bar = tabBar();
    bar->setTabsClosable(true);
    // Removing the current tab goes back to the one selected before it, where Qt's default is the
    // tab to the right.
    bar->setSelectionBehaviorOnRemove(QTabBar::SelectPreviousTab);
    bar->setMovable(true);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QTabBar::customContextMenuRequested, this, &TabWidget::handleContextMenuRequested);
    connect(bar, &QTabBar::tabCloseRequested, this, &TabWidget::closeTab);
    // Index -1 means a double click on the bar beside the tabs.
    connect(bar, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (index == -1)
            createTab();
    });

    setDocumentMode(true);
    setElideMode(Qt::ElideRight);
    // Connected while there is no tab yet, so that the first addTab(), which makes its tab
    // current, is reported too.
    connect(this, &QTabWidget::currentChanged, this, &TabWidget::handleCurrentChanged);

    if (profile->isOffTheRecord()) {
        auto *icon = new QLabel(this);
        // No tab exists yet to measure the bar by: take the height a tab's text needs.
        const int barHeight =
            bar->fontMetrics().height() + bar->style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, bar);
        const QPixmap pixmap = QPixmap(QStringLiteral(":ninja.png")).scaledToHeight(barHeight);
        icon->setPixmap(pixmap);
        // Shifts the tab bar right by the picture's width, so that the tabs do not cover the icon
        // in the left corner.
        setStyleSheet(QStringLiteral("QTabWidget::tab-bar { left: %1px; }").arg(pixmap.width()));
    }
}

TabWidget::~TabWidget() = default;

WebView *TabWidget::currentWebView() const
{
    return webView(currentIndex());
}

WebView *TabWidget::webView(int index) const
{
    // An index out of range gives a null widget, which the cast passes on as null.
    return qobject_cast<WebView *>(widget(index));
}

void TabWidget::setUrl(const QUrl &url)
{
    if (WebView *view = currentWebView()) {
        view->setUrl(url);
        view->setFocus();
    }
}

void TabWidget::triggerWebPageAction(QWebEnginePage::WebAction action)
{
    if (WebView *view = currentWebView()) {
        view->triggerPageAction(action, false);
        view->setFocus();
    }
}

WebView *TabWidget::createTab()
{
    // tabCreated has been emitted by the time this returns, so its receivers still see the old tab
    // as current, unless the new one is the first.
    WebView *view = createBackgroundTab();
    setCurrentWidget(view);
    return view;
}

WebView *TabWidget::createBackgroundTab()
{
    auto *view = new WebView;
    // The page must be set before wire(), which connects to view->page(); a page set later would
    // go unheard.
    view->setPage(new WebPage(m_profile, view));
    wire(view);
    addTab(view, view->favIcon(), tr("(Untitled)"));
    // After the addition, so that the first tab keeps its own size.
    view->resize(currentWidget()->size());
    view->show();
    Q_EMIT tabCreated(view);
    return view;
}

// Each handler looks the view's index up anew, because tabs can be moved and closed and a captured
// index would soon mean another tab. The index is -1 once the view has left the tabs, as between
// removeTab() and its deferred deletion.
void TabWidget::wire(WebView *view)
{
    connect(view, &QWebEngineView::titleChanged, this, [this, view](const QString &title) {
        const int index = indexOf(view);
        if (index != -1) {
            // A tab's text takes "&" as a shortcut mark: the title shows as written.
            setTabText(index, QString(title).replace(QLatin1Char('&'), QLatin1String("&&")));
            // A tool tip takes no shortcut marks: the title R&D goes in unchanged here, while the
            // tab's text was set to R&&D.
            setTabToolTip(index, title);
        }
        if (index == currentIndex())
            Q_EMIT titleChanged(title);
    });
    connect(view, &QWebEngineView::urlChanged, this, [this, view](const QUrl &url) {
        const int index = indexOf(view);
        if (index != -1)
            tabBar()->setTabData(index, url);
        if (index == currentIndex())
            Q_EMIT urlChanged(url);
    });
    connect(view, &QWebEngineView::loadProgress, this, [this, view](int progress) {
        if (indexOf(view) == currentIndex())
            Q_EMIT loadProgress(progress);
    });
    connect(view->page(), &QWebEnginePage::linkHovered, this, [this, view](const QString &url) {
        if (indexOf(view) == currentIndex())
            Q_EMIT linkHovered(url);
    });
    connect(view, &WebView::favIconChanged, this, [this, view](const QIcon &icon) {
        const int index = indexOf(view);
        if (index != -1)
            setTabIcon(index, icon);
        if (index == currentIndex())
            Q_EMIT favIconChanged(icon);
    });
    connect(view, &WebView::webActionEnabledChanged, this,
            [this, view](QWebEnginePage::WebAction action, bool enabled) {
                if (indexOf(view) == currentIndex())
                    Q_EMIT webActionEnabledChanged(action, enabled);
            });
    connect(view->page(), &QWebEnginePage::windowCloseRequested, this, [this, view] {
        const int index = indexOf(view);
        if (index >= 0)
            closeTab(index);
    });
    connect(view, &WebView::devToolsRequested, this, &TabWidget::devToolsRequested);
}

void TabWidget::closeTab(int index)
{
    WebView *view = webView(index);
    if (!view)
        return;
    // Sent first, while receivers can still find the view among the tabs.
    Q_EMIT tabClosing(view);
    // Noted before removeTab(), which hides the view and so takes its focus away.
    const bool hadFocus = view->hasFocus();
    removeTab(index);
    if (hadFocus && count() > 0)
        currentWebView()->setFocus();
    // By now the removal has reported the empty state through handleCurrentChanged(); the new
    // tab's state follows it.
    if (count() == 0)
        createTab();
    // removeTab() does not delete the view. The deletion is deferred because the call may come
    // from a signal of the view's own page.
    view->deleteLater();
}

// Going downwards on both sides keeps the indexes still to come valid, since a removal shifts only
// the tabs to its right. With five tabs and index 2 the order is 4, 3, 1, 0. The tab at index
// remains, so closeTab() does not open a fresh one.
void TabWidget::closeOtherTabs(int index)
{
    for (int i = count() - 1; i > index; --i)
        closeTab(i);
    for (int i = index - 1; i >= 0; --i)
        closeTab(i);
}

void TabWidget::cloneTab(int index)
{
    if (WebView *view = webView(index)) {
        const QUrl url = view->url();
        // Only the address is carried over; the new view starts a history of its own.
        createTab()->load(url);
    }
}

void TabWidget::reloadTab(int index)
{
    if (WebView *view = webView(index))
        view->reload();
}

void TabWidget::reloadAllTabs()
{
    for (int i = 0; i < count(); ++i)
        reloadTab(i);
}

void TabWidget::nextTab()
{
    // With three tabs, index 2 leads to 3, which equals count() and wraps to 0.
    int next = currentIndex() + 1;
    if (next == count())
        next = 0;
    setCurrentIndex(next);
}

void TabWidget::previousTab()
{
    // From index 0 this gives -1, which wraps to the last tab.
    int previous = currentIndex() - 1;
    if (previous < 0)
        previous = count() - 1;
    setCurrentIndex(previous);
}

void TabWidget::handleCurrentChanged(int index)
{
    WebView *view = webView(index);
    // No tab is left: blank values clear what listeners still show of the last page. Reload is the
    // one action reported as enabled.
    if (!view) {
        Q_EMIT titleChanged(QString());
        Q_EMIT loadProgress(0);
        Q_EMIT urlChanged(QUrl());
        Q_EMIT favIconChanged(QIcon());
        Q_EMIT webActionEnabledChanged(QWebEnginePage::Back, false);
        Q_EMIT webActionEnabledChanged(QWebEnginePage::Forward, false);
        Q_EMIT webActionEnabledChanged(QWebEnginePage::Stop, false);
        Q_EMIT webActionEnabledChanged(QWebEnginePage::Reload, true);
        return;
    }
    // A view without an address leaves the focus where it is, for instance in an input field.
    if (!view->url().isEmpty())
        view->setFocus();
    // The view's signals were not passed on while it was in the background, so its present values
    // are sent now.
    Q_EMIT titleChanged(view->title());
    Q_EMIT loadProgress(view->loadProgress());
    Q_EMIT urlChanged(view->url());
    Q_EMIT favIconChanged(view->favIcon());
    for (const QWebEnginePage::WebAction action :
         {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Stop, QWebEnginePage::Reload})
        Q_EMIT webActionEnabledChanged(action, view->isWebActionEnabled(action));
}

void TabWidget::handleContextMenuRequested(const QPoint &pos)
{
    QMenu menu;
    // The actions belong to the menu and vanish with it, so these shortcuts do not act once it has
    // closed.
    const auto addEntry = [&menu](const QString &text, const QKeySequence &shortcut, auto slot) {
        QAction *action = menu.addAction(text);
        action->setShortcut(shortcut);
        QObject::connect(action, &QAction::triggered, &menu, slot);
    };
    addEntry(tr("New &Tab"), QKeySequence::AddTab, [this] { createTab(); });
    // -1 means a click beside the tabs, which leaves only the entries that need no particular tab.
    const int index = tabBar()->tabAt(pos);
    if (index != -1) {
        addEntry(tr("Clone Tab"), QKeySequence(), [this, index] { cloneTab(index); });
        menu.addSeparator();
        addEntry(tr("&Close Tab"), QKeySequence::Close, [this, index] { closeTab(index); });
        addEntry(tr("Close &Other Tabs"), QKeySequence(), [this, index] { closeOtherTabs(index); });
        menu.addSeparator();
        addEntry(tr("Reload Tab"), QKeySequence::Refresh, [this, index] { reloadTab(index); });
    } else {
        menu.addSeparator();
    }
    addEntry(tr("Reload All Tabs"), QKeySequence(), [this] { reloadAllTabs(); });
    // Blocks until the menu closes; the chosen slot runs within this call, while the menu and the
    // captured index still exist.
    menu.exec(QCursor::pos());
}
