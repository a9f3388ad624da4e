#include "VqWebController.h"

#include "VqMainWindow.h"

#include <QWidget>

VqWebController::VqWebController(VqMainWindow *mainWindow)
    : m_mainWindow(mainWindow)
{
}

VqWebController::~VqWebController() = default;

void VqWebController::show()
{
    if (!m_browserWidget) {
        m_browserWidget = new QWidget;
        m_browserWidget->setObjectName(QStringLiteral("webWidget"));
        m_mainWindow->addWebWidget(m_browserWidget);
    }
    m_mainWindow->switchToWebWidget();
}

void VqWebController::closing()
{
}

void VqWebController::setTabsOnTop(bool onTop)
{
    m_tabsOnTop = onTop;
}

bool VqWebController::tabsOnTop() const
{
    return m_tabsOnTop;
}

void VqWebController::cut()
{
}

void VqWebController::copy()
{
}

void VqWebController::paste()
{
}
