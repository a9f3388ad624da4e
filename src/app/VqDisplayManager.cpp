#include "VqDisplayManager.h"

#include "ui_BlackoutWidget.h"

#include "VqBlackoutWidget.h"

#include "VqPlatformUtils.h"

VqDisplayManager::VqDisplayManager(QObject *parent)
    : QObject(parent)
{
    // to be implemented
}

VqDisplayManager::~VqDisplayManager()
{
    // to be implemented
}

int VqDisplayManager::numScreens() const
{
    return 0; // to be implemented
}

QList<QScreen *> VqDisplayManager::availableScreens() const
{
    return {}; // to be implemented
}

int VqDisplayManager::numPreviousViews() const
{
    return 0; // to be implemented
}

QScreen *VqDisplayManager::screen(ScreenRole role) const
{
    return m_screensByRole.value(role);
}

QWidget *VqDisplayManager::widget(ScreenRole role) const
{
    return m_widgetsByRole.value(role);
}

QSize VqDisplayManager::screenSize(ScreenRole role) const
{
    Q_UNUSED(role) // to be implemented
    return QSize();
}

QRect VqDisplayManager::screenGeometry(ScreenRole role) const
{
    Q_UNUSED(role) // to be implemented
    return QRect();
}

double VqDisplayManager::logicalDpi(ScreenRole role) const
{
    Q_UNUSED(role) // to be implemented
    return 96;
}

QPixmap VqDisplayManager::grabScreen(ScreenRole role, const QRect &rect) const
{
    Q_UNUSED(role) Q_UNUSED(rect) // to be implemented
    return QPixmap();
}

bool VqDisplayManager::hasDisplay() const
{
    return false; // to be implemented
}

void VqDisplayManager::setControlWidget(QWidget *widget)
{
    if (widget)
        m_widgetsByRole[ScreenRole::Control] = widget;
}

void VqDisplayManager::setDesktopWidget(QWidget *widget)
{
    if (widget)
        m_widgetsByRole[ScreenRole::Desktop] = widget;
}

void VqDisplayManager::setDisplayWidget(QWidget *widget)
{
    QWidget *former = m_widgetsByRole.value(ScreenRole::Display);
    if (!widget || widget == former)
        return;
    if (former) {
        former->hide();
        widget->setGeometry(former->geometry());
        widget->setWindowFlags(former->windowFlags());
    }
    m_widgetsByRole[ScreenRole::Display] = widget;
    if (QScreen *displayScreen = screen(ScreenRole::Display)) {
        widget->setGeometry(displayScreen->geometry());
        VqPlatformUtils::showFullScreen(widget);
    }
}

void VqDisplayManager::setPreviousDisplaysWidgets(const QList<QWidget *> &widgets)
{
    Q_UNUSED(widgets) // to be implemented
}

bool VqDisplayManager::useMultiScreen() const
{
    return m_useMultiScreen;
}

void VqDisplayManager::setUseMultiScreen(bool use)
{
    m_useMultiScreen = use;
}

void VqDisplayManager::assignDefaultRoles()
{
    // to be implemented
}

void VqDisplayManager::assignRoles()
{
    // to be implemented
}

void VqDisplayManager::positionScreens()
{
    // to be implemented
}

void VqDisplayManager::updateAvailableScreens()
{
    // to be implemented
}

void VqDisplayManager::blackout()
{
    // to be implemented
}

void VqDisplayManager::unBlackout()
{
    // to be implemented
}

void VqDisplayManager::addOrRemoveScreen(QScreen *screen)
{
    Q_UNUSED(screen) // to be implemented
}
