/*
 * Stores the locale code, which also serves as display name.
 */
#include "keyboard/VqKeyboardLayout.h"

VqKeyboardLayout::VqKeyboardLayout(const QString &localeCode)
    : m_localeCode(localeCode)
{
}
