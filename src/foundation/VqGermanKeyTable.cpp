#include "foundation/VqKeyTables.h"

// German QWERTZ. Caps lock shifts every key but both ends of row 1 and the
// last key of row 4. No dead keys: the accents are plain characters.
const VqKeyboardKey germanKeyTable[keyboardCharacterKeyCount] = {
    // Row 1
    VqKeyboardKey::plain(u'^', u'\u00B0', false), // ° degree sign
    VqKeyboardKey::plain(u'1', u'!', true),
    VqKeyboardKey::plain(u'2', u'"', true),
    VqKeyboardKey::plain(u'3', u'\u00A7', true), // § section sign
    VqKeyboardKey::plain(u'4', u'$', true),
    VqKeyboardKey::plain(u'5', u'%', true),
    VqKeyboardKey::plain(u'6', u'&', true),
    VqKeyboardKey::plain(u'7', u'/', true),
    VqKeyboardKey::plain(u'8', u'(', true),
    VqKeyboardKey::plain(u'9', u')', true),
    VqKeyboardKey::plain(u'0', u'=', true),
    VqKeyboardKey::plain(u'\u00DF', u'?', true), // ß
    VqKeyboardKey::plain(u'\u00B4', u'`', false), // ´ acute accent
    // Row 2
    VqKeyboardKey::plain(u'q', u'Q', true),
    VqKeyboardKey::plain(u'w', u'W', true),
    VqKeyboardKey::plain(u'e', u'E', true),
    VqKeyboardKey::plain(u'r', u'R', true),
    VqKeyboardKey::plain(u't', u'T', true),
    VqKeyboardKey::plain(u'z', u'Z', true),
    VqKeyboardKey::plain(u'u', u'U', true),
    VqKeyboardKey::plain(u'i', u'I', true),
    VqKeyboardKey::plain(u'o', u'O', true),
    VqKeyboardKey::plain(u'p', u'P', true),
    VqKeyboardKey::plain(u'\u00FC', u'\u00DC', true), // ü Ü
    VqKeyboardKey::plain(u'+', u'*', true),
    // Row 3
    VqKeyboardKey::plain(u'a', u'A', true),
    VqKeyboardKey::plain(u's', u'S', true),
    VqKeyboardKey::plain(u'd', u'D', true),
    VqKeyboardKey::plain(u'f', u'F', true),
    VqKeyboardKey::plain(u'g', u'G', true),
    VqKeyboardKey::plain(u'h', u'H', true),
    VqKeyboardKey::plain(u'j', u'J', true),
    VqKeyboardKey::plain(u'k', u'K', true),
    VqKeyboardKey::plain(u'l', u'L', true),
    VqKeyboardKey::plain(u'\u00F6', u'\u00D6', true), // ö Ö
    VqKeyboardKey::plain(u'\u00E4', u'\u00C4', true), // ä Ä
    VqKeyboardKey::plain(u'#', u'\'', true),
    // Row 4
    VqKeyboardKey::plain(u'y', u'Y', true),
    VqKeyboardKey::plain(u'x', u'X', true),
    VqKeyboardKey::plain(u'c', u'C', true),
    VqKeyboardKey::plain(u'v', u'V', true),
    VqKeyboardKey::plain(u'b', u'B', true),
    VqKeyboardKey::plain(u'n', u'N', true),
    VqKeyboardKey::plain(u'm', u'M', true),
    VqKeyboardKey::plain(u',', u';', true),
    VqKeyboardKey::plain(u'.', u':', true),
    VqKeyboardKey::plain(u'-', u'_', false),
};
