#pragma once
#include "platform/VqKeyInjector.h"

/// Types by sending a key press and release to the application's focus
/// object: for platforms without a system input stream to write into
/// (offscreen, Wayland). Only this process's widgets receive the keys.
class VqFocusKeyInjector final : public VqKeyInjector
{
public:
    VqFocusKeyInjector() = default;

    quint32 sendCharacter(char16_t codeUnit) override;
    quint32 sendVirtualKey(quint16 virtualKey) override;
};
