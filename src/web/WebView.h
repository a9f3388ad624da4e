#pragma once
#include <QIcon>
#include <QWebEnginePage>
#include <QWebEngineView>

class QContextMenuEvent;
class QUrl;
class QWidget;
class BrowserWindow;
class WebPage;

/// The view of every browser tab and popup window. It keeps the last load's
/// progress and derives a favicon from it, sends the windows pages ask for to
/// a tab, a popup window or the system's browser, records visits in its
/// browser window's history and offers to reload after the render process ends.
class WebView final : public QWebEngineView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebView)
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    /// Sets page (not yet owned: give it this view as parent) and follows
    /// the enabled state of its Back, Forward, Reload and Stop actions.
    void setPage(WebPage *page);
    /// 100 when idle or loaded, 0 to 99 while loading, -1 after a failed load.
    int loadProgress() const;
    /// The page's icon, else an image of the load state: error, loading or page.
    QIcon favIcon() const;
    bool isWebActionEnabled(QWebEnginePage::WebAction webAction) const;
    /// The address "Add to board" offers, first match: the PDF a viewer page
    /// (chrome-extension) shows, a PDF page, a link to a PDF, the image under
    /// the pointer; invalid when none.
    static QUrl boardAddress(const QUrl &pageUrl, const QUrl &linkUrl, bool onImage, const QUrl &mediaUrl);

Q_SIGNALS:
    void webActionEnabledChanged(QWebEnginePage::WebAction webAction, bool enabled);
    void favIconChanged(const QIcon &icon);
    void devToolsRequested(QWebEnginePage *source);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    /// A tab of the browser window for tab requests, a popup window for
    /// dialogs, a hidden carrier to the system's browser for browser windows;
    /// null without a browser window among the ancestors.
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    BrowserWindow *browserWindow() const;
    void recordVisit(const QUrl &url);
    void askToReload(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    int m_loadProgress = 100;
};
