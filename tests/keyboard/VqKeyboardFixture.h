#pragma once
#include <QLineEdit>
#include <QWidget>

#include <functional>

class VqKeyboardButton;
class VqKeyboardPalette;

/// A window with a focused line edit and the keyboard palette inside it, over
/// the five layouts and a settings store started afresh; typing goes through
/// the platform's key injector unless a test installs its own.
class VqKeyboardFixture final
{
public:
    /// prepare runs after the user's settings file is removed and before the
    /// store and the palette start: it may write the file.
    explicit VqKeyboardFixture(const std::function<void()> &prepare = {});
    ~VqKeyboardFixture();
    Q_DISABLE_COPY_MOVE(VqKeyboardFixture)

    VqKeyboardPalette *palette() const { return m_palette; }
    QLineEdit *lineEdit() { return &m_lineEdit; }
    /// Whether the window is active with the focus in the line edit.
    bool focusedOnTheLineEdit() const;
    /// Saves the settings as the program does at exit and starts the store
    /// and a new palette from the settings file.
    void restart();
    /// Clicks key with the left button; the keys take their places first.
    void click(VqKeyboardButton *key);
    /// Clicks a layout key and chooses menu entry from the menu it runs.
    /// False when no menu came up.
    bool chooseLayout(VqKeyboardButton *layoutKey, int entry);

private:
    void startPalette();

    QWidget m_window;
    QLineEdit m_lineEdit{&m_window};
    VqKeyboardPalette *m_palette = nullptr; // child of m_window
};
