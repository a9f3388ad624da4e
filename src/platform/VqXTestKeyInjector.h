#pragma once
#include "platform/VqKeyInjector.h"

#include <cstddef>
#include <vector>

/// Types under the xcb platform by faking key events in the X server with
/// the XTest extension, so they reach whichever window has the focus, in any
/// process. A character the keymap lacks at the first level is bound for the
/// moment to a spare keycode (one without keysyms); no modifier is pressed.
class VqXTestKeyInjector final : public VqKeyInjector
{
public:
    VqXTestKeyInjector() = default;
    /// Gives the spare keycodes it bound their empty mapping back, while the
    /// application's X connection is still open.
    ~VqXTestKeyInjector() override;

    quint32 sendCharacter(char16_t codeUnit) override;
    quint32 sendVirtualKey(quint16 virtualKey) override;

    /// The keysym that types codeUnit: the code point itself for printable
    /// Latin-1 (0x20–0x7E, 0xA0–0xFF), 0x01000000 + the code point otherwise.
    static quint32 keysymForCodeUnit(char16_t codeUnit);
    /// The keysym of a Windows virtual key (8 BackSpace, 9 Tab, 13 Return,
    /// 32 space); 0, NoSymbol, for any other key.
    static quint32 keysymForVirtualKey(quint16 virtualKey);

private:
    quint32 typeKeysym(quint32 keysym);

    // Spare keycodes this injector has bound, reused in turn once there are
    // as many as it keeps.
    std::vector<quint8> m_boundKeycodes;
    std::size_t m_nextRebound = 0;
};
