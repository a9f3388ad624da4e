#pragma once
#include "keyboard/VqKeyboardButton.h"

/// Switches the palette's caps lock; sends nothing. Drawn pressed while caps
/// lock is on.
class VqCapsLockButton final : public VqKeyboardButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCapsLockButton)
public:
    VqCapsLockButton(VqKeyboardPalette *keyboard, const QString &imageName);

protected:
    void pressKey() override;
    void releaseKey() override;
    void drawLabel(QPainter *painter) override;
    bool showsPressed() override;
};
