#include "platform/VqKeyInjector.h"

#include "platform/VqFocusKeyInjector.h"

#include <memory>

namespace VqKeyInjectorDetail {
VqKeyInjector *installed = nullptr;

std::unique_ptr<VqKeyInjector> createForPlatform()
{
    return std::make_unique<VqFocusKeyInjector>();
}
} // namespace VqKeyInjectorDetail

VqKeyInjector::~VqKeyInjector() = default;

VqKeyInjector &VqKeyInjector::instance()
{
    if (VqKeyInjectorDetail::installed)
        return *VqKeyInjectorDetail::installed;
    static const std::unique_ptr<VqKeyInjector> platformInjector = VqKeyInjectorDetail::createForPlatform();
    return *platformInjector;
}

void VqKeyInjector::setInstance(VqKeyInjector *injector)
{
    VqKeyInjectorDetail::installed = injector;
}
