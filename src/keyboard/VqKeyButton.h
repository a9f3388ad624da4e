#pragma once
#include "keyboard/VqKeyboardButton.h"

class VqKeyboardKey;

/// A character key: shows and types the record of the current layout bound
/// to it, with the palette's caps lock, one-shot shift and pending dead key.
class VqKeyButton final : public VqKeyboardButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqKeyButton)
public:
    explicit VqKeyButton(VqKeyboardPalette *keyboard);

    /// Binds a record of a static key table (not owned); no repaint.
    void setKey(const VqKeyboardKey *key) { m_key = key; }
    const VqKeyboardKey *key() const { return m_key; }
    /// Whether the bound record is shown and typed on its shifted level: the
    /// palette's shift, inverted by caps lock for records that caps lock shifts.
    bool useShiftedSymbol() const;

protected:
    void pressKey() override;
    void releaseKey() override;
    void drawLabel(QPainter *painter) override;

private:
    /// Types the record's stroke, combining it with a pending dead key, or
    /// makes the key's own dead key pending.
    void typeBoundKey();

    const VqKeyboardKey *m_key = nullptr; // null until a layout is bound
};
