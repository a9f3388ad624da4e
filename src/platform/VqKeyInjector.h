#pragma once
#include <QtGlobal>

/// Types into the window that has the keyboard focus, as if the user had
/// typed: each call is one press immediately followed by its release, never
/// a modifier. Chosen by the Qt platform: XTest under xcb, a key event sent
/// to the focus object elsewhere; tests install a recording injector.
class VqKeyInjector
{
public:
    virtual ~VqKeyInjector();

    /// Types one UTF-16 code unit whatever the system layout. Returns the
    /// number of events inserted: 2, or 0 when nothing could be typed.
    virtual quint32 sendCharacter(char16_t codeUnit) = 0;
    /// Types one Windows virtual key (8 backspace, 9 tab, 13 enter, 32 space).
    /// Returns 2 or 0 as sendCharacter() does.
    virtual quint32 sendVirtualKey(quint16 virtualKey) = 0;

    /// The injector in use; made for the platform on first use, and dropped
    /// with the application object.
    static VqKeyInjector &instance();
    /// Replaces the injector in use (tests); nullptr returns to the platform's.
    /// The caller keeps ownership.
    static void setInstance(VqKeyInjector *injector);

protected:
    VqKeyInjector() = default;
    Q_DISABLE_COPY_MOVE(VqKeyInjector)
};
