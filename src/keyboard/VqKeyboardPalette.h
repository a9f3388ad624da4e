#pragma once
#include "gui/VqFloatingPalette.h"

class QWidget;

/// The board's on-screen keyboard palette, as far as the board drives it:
/// shown and hidden with setVisible(), moved between the modes' windows by
/// the palette manager. The keys themselves are not built yet.
class VqKeyboardPalette final : public VqFloatingPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqKeyboardPalette)
public:
    explicit VqKeyboardPalette(QWidget *parent = nullptr);
    ~VqKeyboardPalette() override;

    /// The visibility last asked for, kept while the palette changes parent
    /// (a widget given a new parent is hidden by Qt).
    bool isVisibleFlag() const { return m_visible; }
    void setVisible(bool visible) override;
    /// Whether showKeyboard() last asked for the keyboard.
    bool isShown() const { return m_shown; }
    /// Takes the preferred size keeping the horizontal centre and the bottom edge.
    void adjustSizeToContents(bool keepBottomOnGrow = false) override;

public Q_SLOTS:
    void showKeyboard(bool show);

Q_SIGNALS:
    void keyboardActivated(bool activated);

private:
    bool m_visible = false;
    bool m_shown = false;
};
