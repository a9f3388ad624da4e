/*
 * Turns a press into typed characters from the bound record. Label and stroke both take their
 * level from useShiftedSymbol(), while shift and the pending dead key live in the palette, so a
 * press on one key can change what the next one types.
 */
#include "keyboard/VqKeyButton.h"

#include "foundation/VqKeyboardKey.h"
#include "keyboard/VqKeyboardPalette.h"

#include <QPainter>
#include <QRect>
#include <QString>

VqKeyButton::VqKeyButton(VqKeyboardPalette *keyboard)
    : VqKeyboardButton(keyboard, QString())
{
}

bool VqKeyButton::useShiftedSymbol() const
{
    const bool capsShifts = keyboard()->isCapsLockOn() && m_key->capsLockShifts;
    // Shift and caps lock cancel out: with both on, a key that caps lock shifts is back on level
    // 0.
    return keyboard()->isShiftOn() != capsShifts;
}

void VqKeyButton::pressKey()
{
    if (m_key)
        typeBoundKey();
    // Only after typing, which reads the shift flag to choose the level.
    keyboard()->releaseShift();
}

void VqKeyButton::typeBoundKey()
{
    VqKeyboardPalette *palette = keyboard();
    const int level = useShiftedSymbol() ? 1 : 0;
    const int pending = palette->deadKey();
    // Dead key 2 on the shifted level picks stroke 2 * 2 + 1 = 5.
    if (pending != 0) {
        // A dead key pressed now types like any key: its own dead key is not read.
        const VqKeyStroke combined = m_key->strokes[2 * pending + level];
        if (!combined.isEmpty()) {
            sendCharacterKey(combined);
        } else {
            // No combined character exists, so the dead key's own stroke goes first, then this
            // key's.
            sendCharacterKey(palette->deadKeyStroke());
            sendCharacterKey(m_key->strokes[level]);
        }
        palette->setDeadKey(0);
        return;
    }
    const int deadKey = level ? m_key->shiftedDeadKey : m_key->normalDeadKey;
    if (deadKey != 0) {
        palette->setDeadKey(deadKey);
        // Saved in the palette because the key pressed next cannot see this record.
        palette->setDeadKeyStroke(m_key->strokes[level]);
        return;
    }
    sendCharacterKey(m_key->strokes[level]);
}

void VqKeyButton::releaseKey()
{
}

void VqKeyButton::drawLabel(QPainter *painter)
{
    if (!m_key)
        return;
    const QChar symbol = useShiftedSymbol() ? m_key->shiftedSymbol : m_key->normalSymbol;
    painter->drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter, QString(symbol));
}
