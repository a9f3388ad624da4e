/*
 * Ties a layout's name, code and flag to a static key table, which it reads in place.
 */
#include "foundation/VqKeyboardLayout.h"

#include "foundation/VqKeyTables.h"

#include <QIcon>

VqKeyboardLayout::VqKeyboardLayout(const QString &displayName, const QString &localeCode,
                                   std::unique_ptr<QIcon> flagIcon, const VqKeyboardKey *keyTable)
    : m_displayName(displayName)
    , m_localeCode(localeCode)
    , m_flagIcon(std::move(flagIcon))
    , m_keyTable(keyTable)
{
}

// Defined here because unique_ptr needs the complete QIcon to delete it; the header only declares
// it.
VqKeyboardLayout::~VqKeyboardLayout() = default;

const VqKeyboardKey &VqKeyboardLayout::keyAt(int index) const
{
    // Index 47 fails even for the 48-record Swiss French table.
    Q_ASSERT(index >= 0 && index < keyboardCharacterKeyCount);
    return m_keyTable[index];
}
