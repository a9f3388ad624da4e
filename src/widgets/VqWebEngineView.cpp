#include "widgets/VqWebEngineView.h"

#include "web/VqWebController.h"
#include "web/WebPage.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include <QAction>
#include <QBrush>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QRect>
#include <QUrl>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>

VqWebEngineView::VqWebEngineView(QWidget *parent)
    : QWebEngineView(parent)
{
}

VqWebEngineView::~VqWebEngineView() = default;

void VqWebEngineView::inspectPage()
{
    if (m_inspector) {
        m_inspector->activateWindow();
        return;
    }
    const QRect screen = VqApplication::displayManager
                             ? VqApplication::displayManager->screenGeometry(VqDisplayManager::ScreenRole::Control)
                             : QRect();
    m_inspector = new QMainWindow;
    m_inspector->setAttribute(Qt::WA_DeleteOnClose);
    m_inspector->setFocusPolicy(Qt::ClickFocus);
    auto *inspectorView = new QWebEngineView;
    m_inspector->setCentralWidget(inspectorView);
    m_inspector->setGeometry(screen.left() + 50, screen.top() + 50, screen.width() / 2, screen.height() / 2);
    m_inspector->show();
    page()->setDevToolsPage(inspectorView->page());
    // The user may close the window by hand: the inspection ends with it, and
    // the pointer to it has already let go.
    connect(m_inspector, &QObject::destroyed, this, [this] { page()->setDevToolsPage(nullptr); });
}

void VqWebEngineView::closeInspector()
{
    if (!m_inspector)
        return;
    // The window dies later: its end must not end the inspection of a window opened before then.
    disconnect(m_inspector, &QObject::destroyed, this, nullptr);
    page()->setDevToolsPage(nullptr);
    m_inspector->close();
    m_inspector->deleteLater();
    m_inspector = nullptr;
}

void VqWebEngineView::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a request of the engine behind the event there is no standard menu.
    QMenu *menu = lastContextMenuRequest() ? createStandardContextMenu() : new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QWebEnginePage::WebAction removed[] = {QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
                                                 QWebEnginePage::OpenLinkInNewBackgroundTab,
                                                 QWebEnginePage::InspectElement, QWebEnginePage::ViewSource};
    for (const QWebEnginePage::WebAction webAction : removed)
        menu->removeAction(page()->action(webAction));

    auto *inspectAction = new QAction(tr("Open Web Inspector"), menu);
    connect(inspectAction, &QAction::triggered, this, &VqWebEngineView::inspectPage);
    menu->addSeparator();
    menu->addAction(inspectAction);

    QPalette palette = menu->palette();
    palette.setBrush(QPalette::Window, QBrush(Qt::white));
    menu->setPalette(palette);
    menu->setBackgroundRole(QPalette::Window);
    menu->setAutoFillBackground(true);
    menu->popup(event->globalPos());
}

QWebEngineView *VqWebEngineView::createWindow(QWebEnginePage::WebWindowType type)
{
    if (type != QWebEnginePage::WebBrowserTab)
        return nullptr;
    // A child, so that a tab that never navigates goes with this view, and its
    // page before the profile. The engine adopts only pages of the opener's profile.
    auto *tab = new QWebEngineView(this);
    tab->hide();
    auto *tabPage = new QWebEnginePage(page()->profile(), tab);
    tab->setPage(tabPage);
    // The tab never loads anything itself: its first navigation moves here.
    connect(
        tabPage, &QWebEnginePage::navigationRequested, this,
        [this, tab](QWebEngineNavigationRequest &request) {
            request.reject();
            openHere(request.url());
            tab->deleteLater();
        },
        Qt::SingleShotConnection);
    return tab;
}

void VqWebEngineView::openHere(const QUrl &url)
{
    const auto *keptPage = qobject_cast<const WebPage *>(page());
    if (!keptPage || !keptPage->isKeptToFolder()) {
        load(url);
        return;
    }
    switch (WebPage::verdict(url, true, keptPage->localFolder())) {
    case WebPage::Verdict::Follow:
        load(url);
        break;
    case WebPage::Verdict::OpenInSystemBrowser:
        VqWebController::openInSystemBrowser(url);
        break;
    case WebPage::Verdict::Refuse:
        break;
    }
}
