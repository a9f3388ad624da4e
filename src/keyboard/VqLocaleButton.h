#pragma once
#include "keyboard/VqKeyboardButton.h"

class QMenu;

/// A layout key: shows the current layout's code and, on the release, runs a
/// menu of all layouts; the one chosen becomes the palette's layout.
class VqLocaleButton final : public VqKeyboardButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqLocaleButton)
public:
    /// The menu lists the palette's layouts, which the palette must hold already.
    explicit VqLocaleButton(VqKeyboardPalette *keyboard);

    QMenu *menu() const { return m_menu; }

protected:
    void pressKey() override;
    void releaseKey() override;
    void drawLabel(QPainter *painter) override;

private:
    QMenu *m_menu; // child
};
