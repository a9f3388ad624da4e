#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>

class QEvent;
class QMouseEvent;
class QPoint;
class QWidget;
class VqKeyboardButton;
class VqKeyboardPalette;

/// Keeps the keyboard palette typing while a pop-up of the program is open (a
/// completer's list, a menu): no pop-up lies over the shown palette, and a
/// press on one of its keys types that key, where the open pop-up would
/// otherwise take the press and close. Watches the application's events
/// while the palette shows.
class VqKeyboardPopupGuard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqKeyboardPopupGuard)
public:
    /// A child of palette.
    explicit VqKeyboardPopupGuard(VqKeyboardPalette *palette);
    ~VqKeyboardPopupGuard() override;

    /// Where a pop-up at popup goes so as to stay off palette, within screen
    /// (all global). Unchanged when apart. A list (scrolls) keeps its place and
    /// the taller of its parts above and below the palette when that part is
    /// at least half of it; anything else moves whole to the nearest side of
    /// the palette that screen holds. Where no side holds it, it is cut to the
    /// taller of the bands of screen above and below the palette.
    static QRect placeApart(const QRect &popup, const QRect &palette, const QRect &screen, bool scrolls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Moves popup off the palette when it lies over it.
    void keepOffPalette(QWidget *popup) const;
    /// Hands a press that the open pop-up took outside itself to the key at
    /// that place, and later its release; true when the key took it.
    bool passToKey(QWidget *receiver, QMouseEvent *event);
    /// Whether popup is the palette's own (a layout key's menu), which opens
    /// over it and closes at a press outside as any pop-up does.
    bool isPalettesOwn(const QWidget *popup) const;
    /// The palette's key at a global position; null when none is there.
    VqKeyboardButton *keyAt(const QPoint &globalPosition) const;

    VqKeyboardPalette *const m_palette;      // the parent
    QPointer<VqKeyboardButton> m_pressedKey; // pressed through a pop-up, until its release
};
