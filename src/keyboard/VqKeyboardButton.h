#pragma once
#include "foundation/VqKeyStroke.h"

#include <QString>
#include <QWidget>

#include <memory>

class QEnterEvent;
class QEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class VqKeyLabelImage;
class VqKeyboardPalette;

/// A key of the on-screen keyboard: acts when a mouse button goes down on it
/// and draws a frame from the palette's key pictures with its label over it.
/// Keys never take the keyboard focus, so typing reaches the focused window.
class VqKeyboardButton : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqKeyboardButton)
public:
    /// A child of keyboard; imageName names the key's label picture in the
    /// palette's picture folder, empty for none.
    VqKeyboardButton(VqKeyboardPalette *keyboard, const QString &imageName);
    ~VqKeyboardButton() override;

    /// Types the low 16 bits of the stroke's character as one press and its
    /// release. Returns the number of events inserted.
    quint32 sendCharacterKey(VqKeyStroke stroke);
    /// Types a Windows virtual key (8, 9, 13, 32) as one press and its
    /// release, its low 16 bits only. Returns the number of events inserted.
    quint32 sendVirtualKey(qint32 virtualKey);

protected:
    virtual void pressKey() = 0;
    virtual void releaseKey() = 0;
    /// Draws the label over the frame already painted.
    virtual void drawLabel(QPainter *painter) = 0;
    /// Whether the frame is drawn pressed.
    virtual bool showsPressed();

    /// Draws the label picture centred at its own size; false when the key
    /// has none.
    bool drawLabelImage(QPainter *painter);
    /// Draws text centred in the whole key.
    void drawCentredText(QPainter *painter, const QString &text);
    /// The label picture, or "^" for a key without a picture name (caps
    /// lock and shift). A picture that cannot be read draws nothing.
    void drawLabelImageOrCaret(QPainter *painter);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    VqKeyboardPalette *keyboard() const { return m_keyboard; }

private:
    /// Makes the label picture for the palette's current key height.
    void refreshLabelImage();

    std::unique_ptr<VqKeyLabelImage> m_labelImage; // made at the first paint that needs it
    const QString m_imageName;
    VqKeyboardPalette *const m_keyboard; // the parent
    bool m_pressed = false;
};
