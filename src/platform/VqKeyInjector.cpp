#include "platform/VqKeyInjector.h"

#include "platform/VqFocusKeyInjector.h"
#include "platform/VqXTestKeyInjector.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <memory>

namespace VqKeyInjectorDetail {
VqKeyInjector *installed = nullptr;
std::unique_ptr<VqKeyInjector> platformInjector;

std::unique_ptr<VqKeyInjector> createForPlatform()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<VqXTestKeyInjector>();
    return std::make_unique<VqFocusKeyInjector>();
}

// The platform's injector may hold on to the application's display
// connection: it goes with the application, before the connection closes.
void releasePlatformInjector()
{
    platformInjector.reset();
}
} // namespace VqKeyInjectorDetail

VqKeyInjector::~VqKeyInjector() = default;

VqKeyInjector &VqKeyInjector::instance()
{
    using namespace VqKeyInjectorDetail;
    if (installed)
        return *installed;
    if (!platformInjector) {
        platformInjector = createForPlatform();
        qAddPostRoutine(releasePlatformInjector);
    }
    return *platformInjector;
}

void VqKeyInjector::setInstance(VqKeyInjector *injector)
{
    VqKeyInjectorDetail::installed = injector;
}
