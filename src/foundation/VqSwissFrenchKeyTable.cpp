#include "foundation/VqKeyTables.h"

// Swiss French QWERTZ. Caps lock shifts the 26 letters a to z only. Dead keys:
// 1 circumflex and 2 grave (key 12), 3 diaeresis (key 24, unshifted).
const VqKeyboardKey swissFrenchKeyTable[48] = {
    // Row 1
    VqKeyboardKey::plain(u'\u00A7', u'\u00B0', false), // § section sign, ° degree sign
    VqKeyboardKey::plain(u'1', u'+', false),
    VqKeyboardKey::plain(u'2', u'"', false),
    VqKeyboardKey::plain(u'3', u'*', false),
    VqKeyboardKey::plain(u'4', u'\u00E7', false), // ç
    VqKeyboardKey::plain(u'5', u'%', false),
    VqKeyboardKey::plain(u'6', u'&', false),
    VqKeyboardKey::plain(u'7', u'/', false),
    VqKeyboardKey::plain(u'8', u'(', false),
    VqKeyboardKey::plain(u'9', u')', false),
    VqKeyboardKey::plain(u'0', u'=', false),
    VqKeyboardKey::plain(u'\'', u'?', false),
    VqKeyboardKey::deadKey(u'^', u'`', false, 1, 2),
    // Row 2; combinations: circumflex, grave, diaeresis, each unshifted then shifted
    VqKeyboardKey::plain(u'q', u'Q', true),
    VqKeyboardKey::plain(u'w', u'W', true),
    VqKeyboardKey::combining(u'e', u'E', true, u'\u00EA', u'\u00CA', u'\u00E8', u'\u00C8', u'\u00EB',
                             u'\u00CB'), // ê Ê è È ë Ë
    VqKeyboardKey::plain(u'r', u'R', true),
    VqKeyboardKey::plain(u't', u'T', true),
    VqKeyboardKey::plain(u'z', u'Z', true),
    VqKeyboardKey::combining(u'u', u'U', true, u'\u00FB', u'\u00DB', u'\u00F9', u'\u00D9', u'\u00FC',
                             u'\u00DC'), // û Û ù Ù ü Ü
    VqKeyboardKey::combining(u'i', u'I', true, u'\u00EE', u'\u00CE', u'\u00EC', u'\u00CC', u'\u00EF',
                             u'\u00CF'), // î Î ì Ì ï Ï
    VqKeyboardKey::combining(u'o', u'O', true, u'\u00F4', u'\u00D4', u'\u00F2', u'\u00D2', u'\u00F6',
                             u'\u00D6'), // ô Ô ò Ò ö Ö
    VqKeyboardKey::plain(u'p', u'P', true),
    VqKeyboardKey::plain(u'\u00E8', u'\u00FC', false), // è ü
    VqKeyboardKey::deadKey(u'\u00A8', u'!', false, 3, 0), // ¨ diaeresis
    // Row 3
    VqKeyboardKey::combining(u'a', u'A', true, u'\u00E2', u'\u00C2', u'\u00E0', u'\u00C0', u'\u00E4',
                             u'\u00C4'), // â Â à À ä Ä
    VqKeyboardKey::plain(u's', u'S', true),
    VqKeyboardKey::plain(u'd', u'D', true),
    VqKeyboardKey::plain(u'f', u'F', true),
    VqKeyboardKey::plain(u'g', u'G', true),
    VqKeyboardKey::plain(u'h', u'H', true),
    VqKeyboardKey::plain(u'j', u'J', true),
    VqKeyboardKey::plain(u'k', u'K', true),
    VqKeyboardKey::plain(u'l', u'L', true),
    VqKeyboardKey::plain(u'\u00E9', u'\u00F6', false), // é ö
    VqKeyboardKey::plain(u'\u00E0', u'\u00E4', false), // à ä
    VqKeyboardKey::plain(u'$', u'\u00A3', false),      // £ pound sign
    // Row 4
    VqKeyboardKey::plain(u'<', u'>', false),
    VqKeyboardKey::combining(u'y', u'Y', true, 0, 0, 0, 0, u'\u00FF', 0), // ÿ alone
    VqKeyboardKey::plain(u'x', u'X', true),
    VqKeyboardKey::plain(u'c', u'C', true),
    VqKeyboardKey::plain(u'v', u'V', true),
    VqKeyboardKey::plain(u'b', u'B', true),
    VqKeyboardKey::plain(u'n', u'N', true),
    VqKeyboardKey::plain(u'm', u'M', true),
    VqKeyboardKey::plain(u',', u';', false),
    VqKeyboardKey::plain(u'.', u':', false),
    // Bound to no key: the palette shows records 0 to 46 only.
    VqKeyboardKey::plain(u'-', u'_', false),
};
