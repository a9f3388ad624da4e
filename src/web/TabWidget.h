#pragma once
#include <QIcon>
#include <QTabWidget>
#include <QWebEnginePage>

class QPoint;
class QUrl;
class QWebEngineProfile;
class WebView;

/// The browser window's tabs, one WebView each, all pages on one profile.
/// Keeps each tab's text, tool tip, icon and URL (tab data) up to date and
/// republishes the signals of the current tab only. Closing the last tab
/// opens a fresh one: the browser never stays without a tab.
class TabWidget final : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabWidget)
public:
    /// profile is not owned.
    TabWidget(QWebEngineProfile *profile, QWidget *parent);
    ~TabWidget() override;

    /// Null when there is no tab.
    WebView *currentWebView() const;
    /// Null for an index without a tab.
    WebView *webView(int index) const;

public Q_SLOTS:
    /// The current tab loads url and takes the focus; nothing without a tab.
    void setUrl(const QUrl &url);
    void triggerWebPageAction(QWebEnginePage::WebAction action);
    /// A new tab, made current.
    WebView *createTab();
    /// A new tab left behind the current one (current only when it is the first).
    WebView *createBackgroundTab();
    void closeTab(int index);
    void nextTab();
    void previousTab();

Q_SIGNALS:
    void linkHovered(const QString &link);
    void loadProgress(int progress);
    void titleChanged(const QString &title);
    void urlChanged(const QUrl &url);
    void favIconChanged(const QIcon &icon);
    void webActionEnabledChanged(QWebEnginePage::WebAction action, bool enabled);
    /// From any tab, current or not.
    void devToolsRequested(QWebEnginePage *source);
    void tabCreated(WebView *webView);
    /// Before the tab is removed.
    void tabClosing(WebView *webView);

private Q_SLOTS:
    void handleCurrentChanged(int index);
    void handleContextMenuRequested(const QPoint &pos);
    void cloneTab(int index);
    void closeOtherTabs(int index);
    void reloadAllTabs();
    void reloadTab(int index);

private:
    void wire(WebView *view);

    QWebEngineProfile *m_profile; // not owned
};
