#pragma once
#include "keyboard/VqKeyboardButton.h"

/// Switches the palette's one-shot shift; sends nothing. Drawn pressed while
/// shift is on, so both shift keys always look alike.
class VqShiftButton final : public VqKeyboardButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqShiftButton)
public:
    VqShiftButton(VqKeyboardPalette *keyboard, const QString &imageName);

protected:
    void pressKey() override;
    void releaseKey() override;
    void drawLabel(QPainter *painter) override;
    bool showsPressed() override;
};
