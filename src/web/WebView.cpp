/*
 * Turns the engine's load signals into a progress number and a fallback icon, and passes on what
 * pages ask for: new windows, board downloads, history entries and a reload after the render
 * process ends. The load handlers write m_loadProgress and favIcon() reads it. createWindow() and
 * recordVisit() depend on browserWindow(), so a view outside a BrowserWindow opens no windows and
 * records no visits.
 */
#include "web/WebView.h"

#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebController.h"
#include "web/WBHistoryManager.h"
#include "web/WebPage.h"
#include "web/WebPopupWindow.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "board/VqBoardController.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointF>
#include <QSize>
#include <QTimer>
#include <QUrl>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

namespace {

// Tests only the end of the text: "/a/Report.PDF" matches, "/a/report.pdf/view" does not.
bool namesPdf(const QString &text)
{
    return text.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

} // namespace

WebView::WebView(QWidget *parent)
    : QWebEngineView(parent)
{
    // The progress is stored before the signal goes out because favIcon() reads it. For a page
    // without an icon, 0 gives the loading image here; when the load ends, 100 gives the page
    // image and -1 the error image.
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_loadProgress = 0;
        Q_EMIT favIconChanged(favIcon());
    });
    connect(this, &QWebEngineView::loadProgress, this, [this](int progress) { m_loadProgress = progress; });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loadProgress = ok ? 100 : -1;
        Q_EMIT favIconChanged(favIcon());
    });
    connect(this, &QWebEngineView::iconChanged, this, [this] { Q_EMIT favIconChanged(favIcon()); });
    connect(this, &QWebEngineView::urlChanged, this, &WebView::recordVisit);
    connect(this, &QWebEngineView::renderProcessTerminated, this, &WebView::askToReload);
}

WebView::~WebView() = default;

void WebView::setPage(WebPage *page)
{
    // The actions belong to the page, so each new page needs its own connections. The base's
    // setPage() is not virtual: calling it through a QWebEngineView pointer skips them. The page
    // must not be null.
    for (const QWebEnginePage::WebAction webAction :
         {QWebEnginePage::Forward, QWebEnginePage::Back, QWebEnginePage::Reload, QWebEnginePage::Stop}) {
        QAction *action = page->action(webAction);
        // QAction::changed also reports changes of text or icon, so receivers may get the same
        // enabled state more than once.
        connect(action, &QAction::changed, this, [this, action, webAction] {
            Q_EMIT webActionEnabledChanged(webAction, action->isEnabled());
        });
    }
    QWebEngineView::setPage(page);
}

int WebView::loadProgress() const
{
    return m_loadProgress;
}

QIcon WebView::favIcon() const
{
    const QIcon pageIcon = icon();
    if (!pageIcon.isNull())
        return pageIcon;
    static const QIcon errorIcon(QStringLiteral(":dialog-error.png"));
    static const QIcon loadingIcon(QStringLiteral(":view-refresh.png"));
    static const QIcon defaultIcon(QStringLiteral(":text-html.png"));
    if (m_loadProgress < 0)
        return errorIcon;
    if (m_loadProgress >= 100)
        return defaultIcon;
    return loadingIcon;
}

bool WebView::isWebActionEnabled(QWebEnginePage::WebAction webAction) const
{
    return page()->action(webAction)->isEnabled();
}

QUrl WebView::boardAddress(const QUrl &pageUrl, const QUrl &linkUrl, bool onImage, const QUrl &mediaUrl)
{
    // The viewer's whole query is read as the PDF's address. A query that does not end in ".pdf"
    // falls through to the checks below.
    if (pageUrl.scheme() == QLatin1String("chrome-extension") && namesPdf(pageUrl.query(QUrl::PrettyDecoded)))
        return QUrl(pageUrl.query(QUrl::PrettyDecoded));
    // Only the path counts, so an address ending in "/a.pdf?page=2" still matches.
    if (namesPdf(pageUrl.path(QUrl::FullyDecoded)))
        return pageUrl;
    if (namesPdf(linkUrl.path(QUrl::FullyDecoded)))
        return linkUrl;
    if (onImage)
        return mediaUrl;
    return QUrl();
}

void WebView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu is made afresh on every click: it must not pile up under the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QAction *> actions = menu->actions();
    QAction *inspectElement = page()->action(QWebEnginePage::InspectElement);
    // A standard menu without an inspect entry gets one that asks for the tools through
    // devToolsRequested(). It joins the group of the view-source entry when there is one, else it
    // starts a group of its own. An existing entry is only renamed.
    if (!actions.contains(inspectElement)) {
        if (!actions.contains(page()->action(QWebEnginePage::ViewSource)))
            menu->addSeparator();
        auto *inspector = new QAction(tr("Open Web Inspector in new window"), menu);
        connect(inspector, &QAction::triggered, this, [this] { Q_EMIT devToolsRequested(page()); });
        menu->addAction(inspector);
    } else {
        inspectElement->setText(tr("Inspect element"));
    }

    // Without a request there is no link or image to look at, so only the page's own address can
    // qualify.
    const QWebEngineContextMenuRequest *request = lastContextMenuRequest();
    const QUrl address = request ? boardAddress(url(), request->linkUrl(),
                                                request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage,
                                                request->mediaUrl())
                                 : boardAddress(url(), QUrl(), false, QUrl());
    if (address.isValid()) {
        menu->addSeparator();
        auto *addToBoard = new QAction(tr("Add to board"), menu);
        // The address is captured by value: popup() returns at once, and the entry is chosen after
        // this function has ended.
        connect(addToBoard, &QAction::triggered, this, [address] {
            if (VqApplication::applicationController)
                VqApplication::applicationController->showBoard();
            // Web content names web addresses only: never a local file of the user.
            if (VqApplication::boardController)
                VqApplication::boardController->downloadURL(address, QString(), QPointF(), QSize(), false, false,
                                                            false);
        });
        menu->addAction(addToBoard);
    }
    menu->popup(event->globalPos());
}

QWebEngineView *WebView::createWindow(QWebEnginePage::WebWindowType type)
{
    // Looked up first, so it applies to every window type. A WebPopupWindow is created without a
    // parent, so a page inside one gets null here, even for a dialog.
    BrowserWindow *window = browserWindow();
    if (!window)
        return nullptr;
    switch (type) {
    case QWebEnginePage::WebBrowserTab:
        return window->tabWidget()->createTab();
    case QWebEnginePage::WebBrowserBackgroundTab:
        return window->tabWidget()->createBackgroundTab();
    case QWebEnginePage::WebDialog: {
        // Uses this page's profile, so the dialog shares its session. Requests for developer tools
        // are forwarded through this view, whose listeners then serve the popup too.
        auto *popup = new WebPopupWindow(page()->profile());
        connect(popup->view(), &WebView::devToolsRequested, this, &WebView::devToolsRequested);
        return popup->view();
    }
    case QWebEnginePage::WebBrowserWindow: {
        // The browser keeps to one window: the page goes to the system's browser
        // once the engine has told its address to this hidden carrier.
        auto *carrier = new WebPopupWindow(page()->profile());
        carrier->hide();
        // An empty address is skipped and the carrier waits for the next one. After the first real
        // address the view is disconnected from the carrier, so a later change, such as a
        // redirect, cannot open the system's browser twice. Deletion is deferred because the
        // carrier's own view is still emitting this signal.
        connect(carrier->view(), &QWebEngineView::urlChanged, carrier, [carrier](const QUrl &url) {
            if (url.isEmpty())
                return;
            VqWebController::openInSystemBrowser(url);
            carrier->view()->disconnect(carrier);
            carrier->deleteLater();
        });
        return carrier->view();
    }
    }
    return nullptr;
}

BrowserWindow *WebView::browserWindow() const
{
    // Walks up from the view itself on every call, so a view moved to another parent finds its new
    // window. The const_cast only lets the walk start at this object.
    for (QWidget *widget = const_cast<WebView *>(this); widget; widget = widget->parentWidget()) {
        if (auto *window = qobject_cast<BrowserWindow *>(widget))
            return window;
    }
    return nullptr;
}

void WebView::recordVisit(const QUrl &url)
{
    BrowserWindow *window = browserWindow();
    // Pages on an off-the-record profile leave no history.
    if (window && page() && !page()->profile()->isOffTheRecord())
        window->historyManager()->recordVisit(url);
}

void WebView::askToReload(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    QString title;
    // The status only chooses the title; the question and the reload are the same for each kind of
    // ending, a normal exit included.
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        title = tr("Render process normal exit");
        break;
    case QWebEnginePage::AbnormalTerminationStatus:
        title = tr("Render process abnormal exit");
        break;
    case QWebEnginePage::CrashedTerminationStatus:
        title = tr("Render process crashed");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        title = tr("Render process killed");
        break;
    }
    const QString text = tr("Render process exited with code: %1\nDo you want to reload the page ?").arg(exitCode);
    bool yes = false;
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        yes = answers->answer(VqAnswerProvider::BoxKind::Question, title, text).toBool();
    else
        yes = QMessageBox::question(window(), title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    // The engine is still inside its report of the ended process: reload after it returns.
    if (yes)
        QTimer::singleShot(0, this, [this] { reload(); });
}
