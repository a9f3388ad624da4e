/*
 * Flips the palette's caps lock on the press and takes its frame from that shared flag, so the key
 * stays down after the mouse button is released.
 */
#include "keyboard/VqCapsLockButton.h"

#include "keyboard/VqKeyboardPalette.h"

VqCapsLockButton::VqCapsLockButton(VqKeyboardPalette *keyboard, const QString &imageName)
    : VqKeyboardButton(keyboard, imageName)
{
}

void VqCapsLockButton::pressKey()
{
    keyboard()->setCapsLockOn(!keyboard()->isCapsLockOn());
}

void VqCapsLockButton::releaseKey()
{
}

void VqCapsLockButton::drawLabel(QPainter *painter)
{
    drawLabelImageOrCaret(painter);
}

bool VqCapsLockButton::showsPressed()
{
    return keyboard()->isCapsLockOn();
}
