#pragma once
#include "gui/VqActionPalette.h"

#include <QList>
#include <QPoint>
#include <QPointer>

class QAction;
class QHideEvent;
class QShowEvent;

/// The tool column of the desktop mode: the way back to the board, the
/// board's drawing tools, the two screen captures and the switch of what the
/// display screen shows. Pushed against its parent's left or right edge it
/// shrinks to one stylus-tab button. While it is shown the board's pen, marker
/// and eraser actions carry icons whose corner arrow marks the long press.
class VqDesktopPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopPalette)
public:
    /// rightPalette (the board's right dock, may be null, not owned) is kept
    /// clear of; its resizes keep a palette minimised at the right against it.
    VqDesktopPalette(QWidget *parent, QWidget *rightPalette);
    ~VqDesktopPalette() override;

    /// Takes the palette off the screen for a capture: hidden, and the window
    /// repainted without it. A child widget has no window opacity of its own.
    void makeTransparent();
    /// Shows the palette again after makeTransparent().
    void makeOpaque();
    /// The top-left of the action's button in palette coordinates; a null point without one.
    QPoint buttonPosition(QAction *action) const;

public Q_SLOTS:
    /// Has the application controller mirror the desktop (true) or show the board on the display screen.
    void showHideClick(bool checked);
    /// Checks the eye button and names what a click will show; raises the palette when checked.
    void updateShowHideState(bool showEnabled);
    void setShowHideButtonVisible(bool visible);
    /// Shows or hides the "Capture the Screen" button.
    void setDisplaySelectButtonVisible(bool show);
    /// Rebuilds the palette as the stylus-tab button alone.
    void minimizeMe(eMinimizedLocation location);
    /// Rebuilds the palette with every button and signals maximized().
    void maximizeMe();
    /// Keeps a palette minimised at the right edge against the right dock.
    void parentResized();

Q_SIGNALS:
    void orbelleClick();
    void customClick();
    void screenClick();
    /// Declared for the desktop layer's input mask; not emitted.
    void refreshMask();
    /// Declared for the desktop layer; not emitted.
    void stylusToolChanged(int tool);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    int rightMarginInParent() const override;

private:
    /// The buttons of the maximised palette, top to bottom.
    QList<QAction *> maximizedActions() const;
    /// Gives the board's pen, marker and eraser the desktop (arrow) or the plain icons.
    void setToolIcons(bool desktop);

    QAction *m_showHideAction;
    QAction *m_captureScreenAction;
    QAction *m_stylusTabAction;
    QAction *m_showBoardAction;
    QAction *m_captureAreaAction;
    QPointer<QWidget> m_rightPalette; // not owned
    bool m_hiddenForCapture = false;
};
