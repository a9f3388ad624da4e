#pragma once
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QCompleter;
class QLineEdit;
class QMainWindow;
class QProgressBar;
class QStatusBar;
class QString;
class QToolBar;
class QWebEnginePage;
class QWebEngineProfile;
class TabWidget;
class WBHistoryManager;
class WebView;

/// The web mode's browser: a thin load-progress bar above the tabs, a
/// navigation tool bar for the caller to place (address line with history
/// completion, "Show downloads"), a status line of hovered links while it
/// shows, the tab keys wherever its window has the focus, page zoom, one
/// developer-tools window and the browsing history. Set up in the order
/// constructor, createToolBar(), init().
class BrowserWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserWindow)
public:
    /// profile is not owned; without a progress bar, progress is not shown.
    BrowserWindow(QWidget *parent, QWebEngineProfile *profile, bool withoutProgressBar = false);
    ~BrowserWindow() override;

    /// A new navigation tool bar, owned by the caller; owner parents the
    /// address line and its actions. Call before init().
    QToolBar *createToolBar(QWidget *owner);
    /// Makes the connections and opens the first tab, which it returns.
    WebView *init();

    TabWidget *tabWidget() const;
    /// Null when there is no tab.
    WebView *currentWebView() const;
    /// The browsing history, made on first use (a child of the window).
    WBHistoryManager *historyManager();

    QSize sizeHint() const override;

public Q_SLOTS:
    /// The current view's zoom factor plus or minus 0.1; nothing without a view.
    void zoomIn();
    void zoomOut();

Q_SIGNALS:
    /// The widget of the new current tab; null when no tab remains.
    void activeViewChange(QWidget *view);
    void activeViewPageChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private Q_SLOTS:
    void handleWebViewLoadProgress(int progress);
    void handleWebViewTitleChanged(const QString &title);
    void handleDevToolsRequested(QWebEnginePage *source);
    void handleTabClosing(WebView *webView);
    void handleReturnPressed();

private:
    void showDownloads();
    void placeStatusLine();
    /// An action of the window that runs slot on any of keys.
    void addShortcut(const QList<QKeySequence> &keys, const std::function<void()> &slot);

    TabWidget *m_tabWidget;                    // child
    QProgressBar *m_progressBar = nullptr;     // child; null when asked for none
    QStatusBar *m_statusBar = nullptr;         // child, a tool-tip window; made by init()
    QLineEdit *m_urlLineEdit = nullptr;        // child of the tool bar's owner
    QCompleter *m_completer = nullptr;         // child
    QAction *m_favAction = nullptr;            // child of the tool bar's owner
    QPointer<QMainWindow> m_devToolsWindow;    // top-level, deletes itself when closed
    WBHistoryManager *m_historyManager = nullptr; // child; made on first use
    bool m_offTheRecord;
};
