#pragma once
#include "foundation/VqKeyboardKey.h"

// The key tables of the five layouts, record i bound to character key i.
// Filled before main and never written afterwards.
inline constexpr int keyboardCharacterKeyCount = 47;

extern const VqKeyboardKey englishKeyTable[keyboardCharacterKeyCount];
extern const VqKeyboardKey russianKeyTable[keyboardCharacterKeyCount];
extern const VqKeyboardKey frenchKeyTable[keyboardCharacterKeyCount];
extern const VqKeyboardKey swissFrenchKeyTable[48];
extern const VqKeyboardKey germanKeyTable[keyboardCharacterKeyCount];
