#include "widgets/VqWebEngineView.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include <QMainWindow>
#include <QRect>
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
    // The user may close the window by hand: the inspection ends with it.
    connect(m_inspector, &QObject::destroyed, this, [this] { page()->setDevToolsPage(nullptr); });
}

void VqWebEngineView::closeInspector()
{
    if (!m_inspector)
        return;
    page()->setDevToolsPage(nullptr);
    m_inspector->close();
    m_inspector->deleteLater();
    m_inspector = nullptr;
}
