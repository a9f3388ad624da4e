#include "foundation/VqKeyTables.h"

// Russian ЙЦУКЕН, Cyrillic letters only (written as code points: several look
// like Latin ones). Caps lock shifts the 33 letters only; no dead keys.
const VqKeyboardKey russianKeyTable[keyboardCharacterKeyCount] = {
    // Row 1
    VqKeyboardKey::plain(u'\u0451', u'\u0401', true), // ё Ё
    VqKeyboardKey::plain(u'1', u'!', false),
    VqKeyboardKey::plain(u'2', u'"', false),
    VqKeyboardKey::plain(u'3', u'\u2116', false), // № numero sign
    VqKeyboardKey::plain(u'4', u';', false),
    VqKeyboardKey::plain(u'5', u'%', false),
    VqKeyboardKey::plain(u'6', u':', false),
    VqKeyboardKey::plain(u'7', u'?', false),
    VqKeyboardKey::plain(u'8', u'*', false),
    VqKeyboardKey::plain(u'9', u'(', false),
    VqKeyboardKey::plain(u'0', u')', false),
    VqKeyboardKey::plain(u'-', u'_', false),
    VqKeyboardKey::plain(u'=', u'+', false),
    // Row 2
    VqKeyboardKey::plain(u'\u0439', u'\u0419', true), // й Й
    VqKeyboardKey::plain(u'\u0446', u'\u0426', true), // ц Ц
    VqKeyboardKey::plain(u'\u0443', u'\u0423', true), // у У
    VqKeyboardKey::plain(u'\u043A', u'\u041A', true), // к К
    VqKeyboardKey::plain(u'\u0435', u'\u0415', true), // е Е
    VqKeyboardKey::plain(u'\u043D', u'\u041D', true), // н Н
    VqKeyboardKey::plain(u'\u0433', u'\u0413', true), // г Г
    VqKeyboardKey::plain(u'\u0448', u'\u0428', true), // ш Ш
    VqKeyboardKey::plain(u'\u0449', u'\u0429', true), // щ Щ
    VqKeyboardKey::plain(u'\u0437', u'\u0417', true), // з З
    VqKeyboardKey::plain(u'\u0445', u'\u0425', true), // х Х
    VqKeyboardKey::plain(u'\u044A', u'\u042A', true), // ъ Ъ
    // Row 3
    VqKeyboardKey::plain(u'\u0444', u'\u0424', true), // ф Ф
    VqKeyboardKey::plain(u'\u044B', u'\u042B', true), // ы Ы
    VqKeyboardKey::plain(u'\u0432', u'\u0412', true), // в В
    VqKeyboardKey::plain(u'\u0430', u'\u0410', true), // а А
    VqKeyboardKey::plain(u'\u043F', u'\u041F', true), // п П
    VqKeyboardKey::plain(u'\u0440', u'\u0420', true), // р Р
    VqKeyboardKey::plain(u'\u043E', u'\u041E', true), // о О
    VqKeyboardKey::plain(u'\u043B', u'\u041B', true), // л Л
    VqKeyboardKey::plain(u'\u0434', u'\u0414', true), // д Д
    VqKeyboardKey::plain(u'\u0436', u'\u0416', true), // ж Ж
    VqKeyboardKey::plain(u'\u044D', u'\u042D', true), // э Э
    VqKeyboardKey::plain(u'\\', u'/', false),
    // Row 4
    VqKeyboardKey::plain(u'\u044F', u'\u042F', true), // я Я
    VqKeyboardKey::plain(u'\u0447', u'\u0427', true), // ч Ч
    VqKeyboardKey::plain(u'\u0441', u'\u0421', true), // с С
    VqKeyboardKey::plain(u'\u043C', u'\u041C', true), // м М
    VqKeyboardKey::plain(u'\u0438', u'\u0418', true), // и И
    VqKeyboardKey::plain(u'\u0442', u'\u0422', true), // т Т
    VqKeyboardKey::plain(u'\u044C', u'\u042C', true), // ь Ь
    VqKeyboardKey::plain(u'\u0431', u'\u0411', true), // б Б
    VqKeyboardKey::plain(u'\u044E', u'\u042E', true), // ю Ю
    VqKeyboardKey::plain(u'.', u',', false),
};
