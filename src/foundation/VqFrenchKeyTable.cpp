#include "foundation/VqKeyTables.h"

// French AZERTY. Caps lock shifts every key. Key 23 is the one dead key:
// 1 circumflex (unshifted), 2 diaeresis (shifted).
const VqKeyboardKey frenchKeyTable[keyboardCharacterKeyCount] = {
    // Row 1: symbols below, digits above
    VqKeyboardKey::plain(u'\u00B2', u'\u00B2', true), // ² on both levels
    VqKeyboardKey::plain(u'&', u'1', true),
    VqKeyboardKey::plain(u'\u00E9', u'2', true), // é
    VqKeyboardKey::plain(u'"', u'3', true),
    VqKeyboardKey::plain(u'\'', u'4', true),
    VqKeyboardKey::plain(u'(', u'5', true),
    VqKeyboardKey::plain(u'-', u'6', true),
    VqKeyboardKey::plain(u'\u00E8', u'7', true), // è
    VqKeyboardKey::plain(u'_', u'8', true),
    VqKeyboardKey::plain(u'\u00E7', u'9', true), // ç
    VqKeyboardKey::plain(u'\u00E0', u'0', true), // à
    VqKeyboardKey::plain(u')', u'\u00B0', true), // ° degree sign
    VqKeyboardKey::plain(u'=', u'+', true),
    // Row 2; combinations: circumflex unshifted and shifted, then diaeresis
    VqKeyboardKey::combining(u'a', u'A', true, u'\u00E2', u'\u00C2', u'\u00E4', u'\u00C4', 0, 0), // â Â ä Ä
    VqKeyboardKey::plain(u'z', u'Z', true),
    VqKeyboardKey::combining(u'e', u'E', true, u'\u00EA', u'\u00CA', u'\u00EB', u'\u00CB', 0, 0), // ê Ê ë Ë
    VqKeyboardKey::plain(u'r', u'R', true),
    VqKeyboardKey::plain(u't', u'T', true),
    VqKeyboardKey::combining(u'y', u'Y', true, 0, 0, u'\u00FF', 0, 0, 0), // ÿ alone
    VqKeyboardKey::combining(u'u', u'U', true, u'\u00FB', u'\u00DB', u'\u00FC', u'\u00DC', 0, 0), // û Û ü Ü
    VqKeyboardKey::combining(u'i', u'I', true, u'\u00EE', u'\u00CE', u'\u00EF', u'\u00CF', 0, 0), // î Î ï Ï
    VqKeyboardKey::combining(u'o', u'O', true, u'\u00F4', u'\u00D4', u'\u00F6', u'\u00D6', 0, 0), // ô Ô ö Ö
    VqKeyboardKey::plain(u'p', u'P', true),
    VqKeyboardKey::deadKey(u'^', u'\u00A8', true, 1, 2), // ^ circumflex, ¨ diaeresis
    VqKeyboardKey::plain(u'$', u'\u00A3', true),        // £ pound sign
    // Row 3
    VqKeyboardKey::plain(u'q', u'Q', true),
    VqKeyboardKey::plain(u's', u'S', true),
    VqKeyboardKey::plain(u'd', u'D', true),
    VqKeyboardKey::plain(u'f', u'F', true),
    VqKeyboardKey::plain(u'g', u'G', true),
    VqKeyboardKey::plain(u'h', u'H', true),
    VqKeyboardKey::plain(u'j', u'J', true),
    VqKeyboardKey::plain(u'k', u'K', true),
    VqKeyboardKey::plain(u'l', u'L', true),
    VqKeyboardKey::plain(u'm', u'M', true),
    VqKeyboardKey::plain(u'\u00F9', u'%', true), // ù
    VqKeyboardKey::plain(u'*', u'\u00B5', true), // µ micro sign
    // Row 4
    VqKeyboardKey::plain(u'w', u'W', true),
    VqKeyboardKey::plain(u'x', u'X', true),
    VqKeyboardKey::plain(u'c', u'C', true),
    VqKeyboardKey::plain(u'v', u'V', true),
    VqKeyboardKey::plain(u'b', u'B', true),
    VqKeyboardKey::plain(u'n', u'N', true),
    VqKeyboardKey::plain(u',', u'?', true),
    VqKeyboardKey::plain(u';', u'.', true),
    VqKeyboardKey::plain(u':', u'/', true),
    VqKeyboardKey::plain(u'!', u'\u00A7', true), // § section sign
};
