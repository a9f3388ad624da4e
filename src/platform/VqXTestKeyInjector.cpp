#include "platform/VqXTestKeyInjector.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <algorithm>
#include <memory>

// Xlib's macros (None, Bool, KeyPress…) clash with Qt's names: included last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace VqXTestKeyInjectorDetail {
// Several spare keycodes keep a burst of distinct characters apart while the
// target window still reads the keymap that the first of them changed.
constexpr std::size_t maxBoundKeycodes = 8;

struct VirtualKey
{
    quint16 code;
    KeySym keysym;
};

constexpr VirtualKey virtualKeys[] = {
    {8, XK_BackSpace},
    {9, XK_Tab},
    {13, XK_Return},
    {32, XK_space},
};

struct KeymapDeleter
{
    void operator()(XkbDescPtr keymap) const { XkbFreeKeyboard(keymap, 0, True); }
};
using Keymap = std::unique_ptr<XkbDescRec, KeymapDeleter>;

Display *applicationDisplay()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool hasXTest(Display *display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

// Xlib's own copy of the keymap is never refreshed in a Qt program: Qt reads
// the events that announce a change. So the server is asked every time.
Keymap currentKeymap(Display *display)
{
    return Keymap(XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd));
}

int currentGroup(Display *display)
{
    XkbStateRec state{};
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
}

KeySym firstLevelKeysym(XkbDescPtr keymap, KeyCode keycode, int group)
{
    const int groups = XkbKeyNumGroups(keymap, keycode);
    return groups == 0 ? NoSymbol : XkbKeySymEntry(keymap, keycode, 0, group % groups);
}

KeyCode keycodeAtFirstLevel(XkbDescPtr keymap, int group, KeySym keysym)
{
    for (int keycode = keymap->min_key_code; keycode <= keymap->max_key_code; ++keycode) {
        if (firstLevelKeysym(keymap, KeyCode(keycode), group) == keysym)
            return KeyCode(keycode);
    }
    return 0;
}

bool isSpare(XkbDescPtr keymap, KeyCode keycode)
{
    const KeySym *keysyms = XkbKeySymsPtr(keymap, keycode);
    return std::all_of(keysyms, keysyms + XkbKeyNumSyms(keymap, keycode),
                       [](KeySym keysym) { return keysym == NoSymbol; });
}

KeyCode spareKeycode(XkbDescPtr keymap, const std::vector<quint8> &taken)
{
    // From the top: keyboards use the low keycodes.
    for (int keycode = keymap->max_key_code; keycode >= keymap->min_key_code; --keycode) {
        if (isSpare(keymap, KeyCode(keycode)) && std::find(taken.begin(), taken.end(), keycode) == taken.end())
            return KeyCode(keycode);
    }
    return 0;
}

// A new spare keycode while fewer than the maximum are bound, else the one
// bound longest ago; 0 when there is none at all.
KeyCode keycodeToBind(XkbDescPtr keymap, std::vector<quint8> &bound, std::size_t &nextRebound)
{
    if (bound.size() < maxBoundKeycodes) {
        if (const KeyCode spare = spareKeycode(keymap, bound)) {
            bound.push_back(spare);
            return spare;
        }
    }
    if (bound.empty())
        return 0;
    nextRebound %= bound.size();
    return bound[nextRebound++];
}

void bindKeysym(Display *display, KeyCode keycode, KeySym keysym)
{
    // The keysym on both levels: the server reads a lone letter as its lower
    // case on the first level and its upper case on the second.
    KeySym keysyms[] = {keysym, keysym};
    XChangeKeyboardMapping(display, keycode, 2, keysyms, 1);
}
} // namespace VqXTestKeyInjectorDetail

VqXTestKeyInjector::~VqXTestKeyInjector()
{
    Display *display = VqXTestKeyInjectorDetail::applicationDisplay();
    if (!display || m_boundKeycodes.empty())
        return;
    for (const quint8 keycode : m_boundKeycodes) {
        KeySym noSymbol = NoSymbol;
        XChangeKeyboardMapping(display, keycode, 1, &noSymbol, 1);
    }
    XFlush(display);
}

quint32 VqXTestKeyInjector::sendCharacter(char16_t codeUnit)
{
    return typeKeysym(keysymForCodeUnit(codeUnit));
}

quint32 VqXTestKeyInjector::sendVirtualKey(quint16 virtualKey)
{
    const quint32 keysym = keysymForVirtualKey(virtualKey);
    return keysym == NoSymbol ? 0 : typeKeysym(keysym);
}

quint32 VqXTestKeyInjector::keysymForCodeUnit(char16_t codeUnit)
{
    const bool printableLatin1 = (codeUnit >= 0x20 && codeUnit <= 0x7E) || (codeUnit >= 0xA0 && codeUnit <= 0xFF);
    return printableLatin1 ? quint32(codeUnit) : 0x01000000 + quint32(codeUnit);
}

quint32 VqXTestKeyInjector::keysymForVirtualKey(quint16 virtualKey)
{
    for (const auto &entry : VqXTestKeyInjectorDetail::virtualKeys) {
        if (entry.code == virtualKey)
            return quint32(entry.keysym);
    }
    return NoSymbol;
}

quint32 VqXTestKeyInjector::typeKeysym(quint32 keysym)
{
    using namespace VqXTestKeyInjectorDetail;
    Display *display = applicationDisplay();
    if (!display || !hasXTest(display))
        return 0;
    const Keymap keymap = currentKeymap(display);
    if (!keymap)
        return 0;
    KeyCode keycode = keycodeAtFirstLevel(keymap.get(), currentGroup(display), keysym);
    if (keycode == 0) {
        keycode = keycodeToBind(keymap.get(), m_boundKeycodes, m_nextRebound);
        if (keycode == 0)
            return 0;
        bindKeysym(display, keycode, keysym);
    }
    // Back to back and with no delay, so no other input comes between them.
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XFlush(display);
    return 2;
}
