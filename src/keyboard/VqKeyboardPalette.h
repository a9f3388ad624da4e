#pragma once
#include "foundation/VqKeyStroke.h"
#include "foundation/VqKeyTables.h"
#include "gui/VqActionPalette.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

class QEnterEvent;
class QEvent;
class QHideEvent;
class QMoveEvent;
class QPaintEvent;
class QWidget;
class VqKeyButton;
class VqKeyImageSet;
class VqKeyboardButton;
class VqKeyboardLayout;

/// The on-screen keyboard: 47 character keys bound to the records of the
/// current layout and nine control keys on a grid of 15 key units by 5 rows.
/// It holds the typing state the keys share (caps lock, one-shot shift, the
/// pending dead key), follows the key-size setting and stores the layout
/// chosen in a layout menu as the next start's layout. It never takes the
/// keyboard focus; the board shows and hides it with setVisible().
class VqKeyboardPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqKeyboardPalette)
public:
    static constexpr int characterKeyCount = keyboardCharacterKeyCount;
    static constexpr int controlKeyCount = 9;

    explicit VqKeyboardPalette(QWidget *parent = nullptr);
    ~VqKeyboardPalette() override;

    /// The visibility last asked for, kept while the palette changes parent
    /// (a widget given a new parent is hidden by Qt).
    bool isVisibleFlag() const { return m_visible; }
    void setVisible(bool visible) override;
    /// Whether showKeyboard() last asked for the keyboard.
    bool isShown() const { return m_showRequested; }

    /// (15 key widths, 5 key heights) plus the contents margins.
    QSize sizeHint() const override;
    /// Takes the size hint keeping the horizontal centre and the bottom edge.
    void adjustSizeToContents(bool keepBottomOnGrow = false) override;
    /// Applies a key size "WxH" (lower-case x); other texts are ignored, a
    /// part that is not a number gives 0.
    void setKeySize(const QString &size);

    /// Binds record i of layout to character key i; null hides the palette.
    void bindLayout(VqKeyboardLayout *layout);
    /// Makes layout index current, repaints and stores it as the next start's
    /// layout, then signals localeChanged(). A pending dead key is dropped.
    void selectLayout(int index);
    /// The current layout's code, null without a layout list.
    QString currentLocaleCode() const;
    VqKeyboardLayout *const *layouts() const { return m_layouts; }
    int layoutCount() const { return m_layoutCount; }
    int layoutIndex() const { return m_layoutIndex; }

    /// The frame pictures of the current key size.
    const VqKeyImageSet &keyImageSet() const { return *m_keyImageSet; }
    VqKeyButton *keyButton(int index) const { return m_keyButtons.at(std::size_t(index)); }
    /// Backspace, tab, caps lock, Enter, left and right shift, left layout
    /// key, space bar, right layout key.
    VqKeyboardButton *controlButton(int index) const { return m_controlButtons.at(std::size_t(index)); }

    // Typing state shared by the keys; setting caps lock or shift repaints all keys.
    bool isCapsLockOn() const { return m_capsLockOn; }
    void setCapsLockOn(bool on);
    bool isShiftOn() const { return m_shiftOn; }
    void setShiftOn(bool on);
    /// Clears a set one-shot shift and repaints.
    void releaseShift();
    /// The pending dead key, 0 for none, and the stroke it types on its own.
    int deadKey() const { return m_deadKey; }
    void setDeadKey(int deadKey) { m_deadKey = deadKey; }
    VqKeyStroke deadKeyStroke() const { return m_deadKeyStroke; }
    void setDeadKeyStroke(VqKeyStroke stroke) { m_deadKeyStroke = stroke; }
    /// Set while a layout menu runs: leaving the palette then keeps it active.
    void setLayoutMenuOpen(bool open) { m_layoutMenuOpen = open; }

public Q_SLOTS:
    void showKeyboard(bool show);

Q_SIGNALS:
    void moved(QPoint position);
    void localeChanged(int index);
    /// True when the pointer enters the palette; false when it leaves it or
    /// the palette hides, however it was hidden.
    void keyboardActivated(bool activated);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private Q_SLOTS:
    void syncPosition(QPoint position);
    /// Makes a layout current without storing it or signalling.
    void syncLocale(int index);
    void keyboardPaletteButtonSizeChanged(const QVariant &size);
    void onActivated(bool activated);
    void onDeactivated();
    /// Unchecks the main window's keyboard action as a click would.
    void hideKeyboard();

private:
    void init();
    void buildControlKeys();
    /// Binds layout index and drops a pending dead key, whose number means
    /// another accent in another layout.
    void changeLayout(int index);
    /// Gives every key its place on the grid for the palette's current size.
    void placeKeys();
    void setActivated(bool activated);
    void paintHook();
    void layoutChangeHook(VqKeyboardLayout *layout);

    std::unique_ptr<VqKeyImageSet> m_keyImageSet;
    bool m_showRequested = false;
    bool m_visible = false;
    bool m_capsLockOn = false;
    bool m_shiftOn = false;
    int m_layoutIndex = 0;
    int m_layoutCount = 0;
    VqKeyboardLayout **m_layouts = nullptr; // the platform's list, not owned
    int m_deadKey = 0;
    VqKeyStroke m_deadKeyStroke;
    int m_keyWidth = 16;
    int m_keyHeight = 16;
    bool m_layoutMenuOpen = false;
    bool m_activated = false;
    std::array<VqKeyButton *, characterKeyCount> m_keyButtons{};         // children
    std::array<VqKeyboardButton *, controlKeyCount> m_controlButtons{}; // children
};
