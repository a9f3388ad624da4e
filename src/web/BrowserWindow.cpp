/*
 * Runs a tabbed web browser as one widget: a tab widget under an optional progress line, an
 * address line with history completion, a floating line for hovered links and a separate developer
 * tools window. Signals of the tab widget drive the title, address, icon and progress; the address
 * line and the shortcuts send commands back to it. After construction, createToolBar() has to run
 * before init(), because init() connects the address line and icon action made there. init() then
 * opens the first tab and returns its view.
 */
#include "web/BrowserWindow.h"

#include "web/TabWidget.h"
#include "web/WBHistoryCompletionModel.h"
#include "web/WBHistoryFilterModel.h"
#include "web/WBHistoryManager.h"
#include "web/WebView.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QProgressBar>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The screen sizeHint() and the developer tools window are measured against. Without a display
// manager the primary screen stands in, and without any screen the rectangle is null, which makes
// the size hint 0 x 0.
QRect controlScreenGeometry()
{
    if (VqApplication::displayManager)
        return VqApplication::displayManager->screenGeometry(VqDisplayManager::ScreenRole::Control);
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

// The profile is read at once for its off-the-record state, so it must not be null. Closing the
// widget deletes it, so owners must not keep a plain pointer past close().
BrowserWindow::BrowserWindow(QWidget *parent, QWebEngineProfile *profile, bool withoutProgressBar)
    : QWidget(parent)
    , m_tabWidget(new TabWidget(profile, this))
    , m_offTheRecord(profile->isOffTheRecord())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);

    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!withoutProgressBar) {
        m_progressBar = new QProgressBar(this);
        m_progressBar->setMaximumHeight(1);
        m_progressBar->setTextVisible(false);
        m_progressBar->setStyleSheet(
            QStringLiteral("QProgressBar {border: 0px} QProgressBar::chunk {background-color: #da4453}"));
        layout->addWidget(m_progressBar);
    }
    layout->addWidget(m_tabWidget);
    setLayout(layout);
}

BrowserWindow::~BrowserWindow()
{
    // The developer tools window is created without a parent, so no parent deletes it along with
    // the browser.
    if (m_devToolsWindow)
        delete m_devToolsWindow;
}

QToolBar *BrowserWindow::createToolBar(QWidget *owner)
{
    auto *toolBar = new QToolBar(tr("Navigation"));
    toolBar->setMovable(false);
    // Disabled so that the toggle entry a main window offers in its context menu cannot hide the
    // address line.
    toolBar->toggleViewAction()->setEnabled(false);

    m_urlLineEdit = new QLineEdit(owner);
    m_favAction = new QAction(owner);
    m_urlLineEdit->addAction(m_favAction, QLineEdit::LeadingPosition);
    m_urlLineEdit->setClearButtonEnabled(true);
    toolBar->addWidget(m_urlLineEdit);

    auto *completionModel = new WBHistoryCompletionModel(this);
    // Creates the history manager if this is its first use; the completer thus reads the same
    // history that title changes update.
    completionModel->setSourceModel(historyManager()->filterModel());
    m_completer = new QCompleter(completionModel, this);
    m_completer->setFilterMode(Qt::MatchContains);
    if (auto *popup = qobject_cast<QListView *>(m_completer->popup()))
        popup->setUniformItemSizes(true);
    m_urlLineEdit->setCompleter(m_completer);

    auto *downloads = new QAction(QIcon(QStringLiteral(":webbrowser/go-bottom.png")), QString(), owner);
    downloads->setToolTip(tr("Show downloads"));
    connect(downloads, &QAction::triggered, this, &BrowserWindow::showDownloads);
    toolBar->addAction(downloads);
    return toolBar;
}

WebView *BrowserWindow::init()
{
    m_statusBar = new QStatusBar(this);
    // Turns the status bar into a window of its own that floats over the page, though this widget
    // still owns it. Its geometry is therefore in screen coordinates, see placeStatusLine().
    m_statusBar->setWindowFlags(Qt::ToolTip);

    connect(m_tabWidget, &TabWidget::titleChanged, this, &BrowserWindow::handleWebViewTitleChanged);
    connect(m_tabWidget, &TabWidget::linkHovered, this, [this](const QString &link) {
        m_statusBar->showMessage(link);
        // A window of its own: it would stay over the other modes if a hover
        // reported late showed it while the browser is hidden.
        m_statusBar->setVisible(isVisible() && !link.isEmpty());
    });
    connect(m_tabWidget, &TabWidget::loadProgress, this, &BrowserWindow::handleWebViewLoadProgress);
    connect(m_tabWidget, &TabWidget::urlChanged, this,
            [this](const QUrl &url) { m_urlLineEdit->setText(url.toDisplayString()); });
    connect(m_tabWidget, &TabWidget::favIconChanged, m_favAction, &QAction::setIcon);
    connect(m_tabWidget, &TabWidget::devToolsRequested, this, &BrowserWindow::handleDevToolsRequested);
    connect(m_urlLineEdit, &QLineEdit::returnPressed, this, &BrowserWindow::handleReturnPressed);

    addShortcut({Qt::CTRL | Qt::Key_L}, [this] { m_urlLineEdit->setFocus(Qt::ShortcutFocusReason); });
    // The keys the tab menu shows, for the current tab.
    addShortcut(QKeySequence::keyBindings(QKeySequence::AddTab), [this] { m_tabWidget->createTab(); });
    addShortcut(QKeySequence::keyBindings(QKeySequence::Close),
                [this] { m_tabWidget->closeTab(m_tabWidget->currentIndex()); });
    addShortcut(QKeySequence::keyBindings(QKeySequence::Refresh),
                [this] { m_tabWidget->triggerWebPageAction(QWebEnginePage::Reload); });

    handleWebViewTitleChanged(QString());
    // Connected before the first createTab() below, so that tab's becoming current is announced
    // too. After the last tab goes, index is -1 and activeViewChange carries null.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        Q_EMIT activeViewChange(m_tabWidget->widget(index));
        Q_EMIT activeViewPageChanged();
    });
    connect(m_tabWidget, &TabWidget::tabClosing, this, &BrowserWindow::handleTabClosing);
    return m_tabWidget->createTab();
}

TabWidget *BrowserWindow::tabWidget() const
{
    return m_tabWidget;
}

WebView *BrowserWindow::currentWebView() const
{
    return m_tabWidget->currentWebView();
}

WBHistoryManager *BrowserWindow::historyManager()
{
    if (!m_historyManager)
        m_historyManager = new WBHistoryManager(this);
    return m_historyManager;
}

QSize BrowserWindow::sizeHint() const
{
    const QSize screen = controlScreenGeometry().size();
    // Nine tenths of the screen each way: 1920 x 1080 gives 1728 x 972.
    return QSize(qRound(screen.width() * 0.9), qRound(screen.height() * 0.9));
}

void BrowserWindow::zoomIn()
{
    if (WebView *view = currentWebView())
        view->setZoomFactor(view->zoomFactor() + 0.1);
}

void BrowserWindow::zoomOut()
{
    if (WebView *view = currentWebView())
        view->setZoomFactor(view->zoomFactor() - 0.1);
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeStatusLine();
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
}

void BrowserWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The link hovered now is no longer under the pointer when the browser shows again.
    if (m_statusBar) {
        m_statusBar->clearMessage();
        m_statusBar->hide();
    }
}

// Several key sequences can share one action, as the platform's standard bindings may name more
// than one; with an empty list the action exists but no key triggers it.
void BrowserWindow::addShortcut(const QList<QKeySequence> &keys, const std::function<void()> &slot)
{
    // The window's own actions: their keys work wherever the focus is in its
    // window, the address line included, while the browser shows.
    auto *action = new QAction(this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
}

void BrowserWindow::placeStatusLine()
{
    // Resize events can arrive before init() has made the status bar.
    if (!m_statusBar)
        return;
    QRect frame = geometry();
    // A window without parent stands on the screen already.
    if (QWidget *parent = parentWidget())
        frame.moveTopLeft(parent->mapToGlobal(frame.topLeft()));
    // A strip 20 high and a third of the width, at the lower left. A browser 900 x 600 at the
    // screen's origin has bottom 599, so the strip starts at y 579 and is 300 wide.
    m_statusBar->setGeometry(frame.left(), frame.bottom() - 20, frame.width() / 3, 20);
}

void BrowserWindow::handleWebViewLoadProgress(int progress)
{
    if (!m_progressBar)
        return;
    // Both 0 and 100 empty the bar, so the line vanishes when a load ends, yet the widget keeps
    // its pixel in the layout and the page does not shift; 45 shows as 45.
    m_progressBar->setValue(progress > 0 && progress < 100 ? progress : 0);
}

void BrowserWindow::handleWebViewTitleChanged(const QString &title)
{
    setWindowTitle(title);
    WebView *view = currentWebView();
    // An off-the-record profile leaves no titles in the history. The empty title passed by init(),
    // before any tab exists, stops here as well.
    if (!title.isEmpty() && view && !m_offTheRecord)
        historyManager()->updateTitle(view->url(), title);
}

// One developer tools window serves all tabs. While it is open, a request from another page moves
// its tools over to that page and raises the window; otherwise a new window is built and attached
// to source.
void BrowserWindow::handleDevToolsRequested(QWebEnginePage *source)
{
    if (m_devToolsWindow) {
        auto *tools = qobject_cast<QWebEngineView *>(m_devToolsWindow->centralWidget());
        // Attach only on a change, so asking again for the page already inspected leaves its tools
        // as they are.
        if (tools && tools->page()->inspectedPage() != source)
            source->setDevToolsPage(tools->page());
        m_devToolsWindow->activateWindow();
        return;
    }
    const QRect screen = controlScreenGeometry();
    m_devToolsWindow = new QMainWindow;
    m_devToolsWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_devToolsWindow->setFocusPolicy(Qt::ClickFocus);
    // Inset by 50 and half the screen each way: at 1920 x 1080 from the origin, 960 x 540 at (50,
    // 50).
    m_devToolsWindow->setGeometry(screen.left() + 50, screen.top() + 50, screen.width() / 2, screen.height() / 2);
    auto *tools = new QWebEngineView;
    m_devToolsWindow->setCentralWidget(tools);
    m_devToolsWindow->show();
    source->setDevToolsPage(tools->page());
    // Must follow setDevToolsPage(): the action works on the tools attached to the page.
    source->triggerAction(QWebEnginePage::InspectElement);
}

void BrowserWindow::handleTabClosing(WebView *webView)
{
    if (!m_devToolsWindow)
        return;
    auto *tools = qobject_cast<QWebEngineView *>(m_devToolsWindow->centralWidget());
    // The window goes only with the page it inspects; closing another tab leaves it open.
    if (tools && tools->page()->inspectedPage() == webView->page()) {
        m_devToolsWindow->close();
        m_devToolsWindow->deleteLater();
        // Cleared at once, since the deletion is deferred and a new request must not reuse the
        // closing window.
        m_devToolsWindow = nullptr;
    }
}

// Decides between address and search by the first word: a leading "?" or a word without a dot
// means search. "example.org" is opened, "weather paris" is searched, and so is "localhost";
// "?example.org" searches for "example.org".
void BrowserWindow::handleReturnPressed()
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    QString text = m_urlLineEdit->text().trimmed();
    const int firstBlank = text.indexOf(whiteSpace);
    const QString firstWord = firstBlank < 0 ? text : text.left(firstBlank);
    bool search = false;
    if (firstWord.startsWith(QLatin1Char('?'))) {
        search = true;
        text.remove(0, 1);
    } else {
        search = !firstWord.contains(QLatin1Char('.'));
    }
    QUrl url = QUrl::fromUserInput(text, QString());
    // Text that looked like an address but yields no valid URL falls back to a search.
    if (search || !url.isValid()) {
        const QString pattern = VqSettings::instance()->webSearchEngineUrl->get().toString();
        // The text is encoded before it enters the pattern, so its own "&" or "#" cannot split the
        // query: "a&b c" becomes "a%26b%20c".
        url = QUrl::fromUserInput(pattern.arg(QString::fromLatin1(QUrl::toPercentEncoding(text))));
    }
    m_tabWidget->setUrl(url);
}

void BrowserWindow::showDownloads()
{
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (QWidget *widget : descendants) {
        // Matched by class name through the meta-object, so the type need not be included here;
        // subclasses match too. Only the first match is shown, and without one nothing happens.
        if (widget->inherits("DownloadManagerWidget")) {
            widget->show();
            return;
        }
    }
}
