#include "tools/VqToolsManager.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
QPointer<VqToolsManager> s_instance;
}

VqToolsManager::VqToolsManager(QObject *parent)
    : QObject(parent)
{
}

VqToolsManager *VqToolsManager::instance()
{
    if (!s_instance)
        s_instance = new VqToolsManager(QCoreApplication::instance());
    return s_instance;
}

void VqToolsManager::destroy()
{
    delete s_instance;
}

QStringList VqToolsManager::allToolIds() const
{
    return {QStringLiteral("Veltrotool://Veltro/mask"), QStringLiteral("Veltrotool://ruler"),
            QStringLiteral("Veltrotool://axes"),        QStringLiteral("Veltrotool://compass"),
            QStringLiteral("Veltrotool://protractor"),  QStringLiteral("Veltrotool://triangle"),
            QStringLiteral("Veltrotool://magnifier"),   QStringLiteral("Veltrotool://cache")};
}
