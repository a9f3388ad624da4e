/*
 * Sends one fixed virtual key on the press; the release does nothing because sendVirtualKey()
 * already types both press and release.
 */
#include "keyboard/VqCntrlButton.h"

#include <QPainter>

VqCntrlButton::VqCntrlButton(VqKeyboardPalette *keyboard, qint32 virtualKey, const QString &imageName)
    : VqKeyboardButton(keyboard, imageName)
    , m_virtualKey(virtualKey)
{
}

VqCntrlButton::VqCntrlButton(VqKeyboardPalette *keyboard, const QString &label, qint32 virtualKey)
    : VqKeyboardButton(keyboard, QString())
    , m_label(label)
    , m_virtualKey(virtualKey)
{
}

void VqCntrlButton::pressKey()
{
    sendVirtualKey(m_virtualKey);
}

void VqCntrlButton::releaseKey()
{
}

void VqCntrlButton::drawLabel(QPainter *painter)
{
    // With no label and no picture name, as for the space bar, neither branch draws anything.
    if (!m_label.isEmpty())
        drawCentredText(painter, m_label);
    else
        drawLabelImage(painter);
}
