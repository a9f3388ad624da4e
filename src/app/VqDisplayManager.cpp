#include "VqDisplayManager.h"

VqDisplayManager::VqDisplayManager(QObject *parent)
    : QObject(parent)
{
}

QWidget *VqDisplayManager::widget(ScreenRole role) const
{
    switch (role) {
    case ScreenRole::Control:
        return m_controlWidget;
    case ScreenRole::Display:
        return m_displayWidget;
    default:
        return nullptr;
    }
}

void VqDisplayManager::setControlWidget(QWidget *widget)
{
    m_controlWidget = widget;
}

void VqDisplayManager::setDisplayWidget(QWidget *widget)
{
    m_displayWidget = widget;
}
