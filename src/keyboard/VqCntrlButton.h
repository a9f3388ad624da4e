#pragma once
#include "keyboard/VqKeyboardButton.h"

/// Backspace, tab, Enter or the space bar: types one Windows virtual key on
/// the press and leaves shift, caps lock and a pending dead key as they are.
class VqCntrlButton final : public VqKeyboardButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCntrlButton)
public:
    /// A key showing the label picture imageName.
    VqCntrlButton(VqKeyboardPalette *keyboard, qint32 virtualKey, const QString &imageName);
    /// A key showing label, or only its frame when label is empty.
    VqCntrlButton(VqKeyboardPalette *keyboard, const QString &label, qint32 virtualKey);

    QString label() const { return m_label; }
    qint32 virtualKey() const { return m_virtualKey; }

protected:
    void pressKey() override;
    void releaseKey() override;
    void drawLabel(QPainter *painter) override;

private:
    const QString m_label;
    const qint32 m_virtualKey;
};
