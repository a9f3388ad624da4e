/*
 * Flips the palette's shift state at the press and reads that state back when drawn, keeping no
 * copy of its own; the release does nothing.
 */
#include "keyboard/VqShiftButton.h"

#include "keyboard/VqKeyboardPalette.h"

VqShiftButton::VqShiftButton(VqKeyboardPalette *keyboard, const QString &imageName)
    : VqKeyboardButton(keyboard, imageName)
{
}

void VqShiftButton::pressKey()
{
    keyboard()->setShiftOn(!keyboard()->isShiftOn());
}

void VqShiftButton::releaseKey()
{
}

void VqShiftButton::drawLabel(QPainter *painter)
{
    drawLabelImageOrCaret(painter);
}

bool VqShiftButton::showsPressed()
{
    return keyboard()->isShiftOn();
}
