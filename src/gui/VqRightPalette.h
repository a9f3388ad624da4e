#pragma once
#include "gui/VqDockPalette.h"

class QMouseEvent;

/// The dock palette at the right edge of the board's container; it hosts the
/// library, the spotlight properties and the downloads. Its open width and
/// collapsed state are stored per mode (the board mode, and all others
/// together); it is at most 45 % as wide as its parent and exactly as high.
class VqRightPalette final : public VqDockPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqRightPalette)
public:
    /// parent (the board's container) must be set.
    VqRightPalette(QWidget *parent, const char *name);
    ~VqRightPalette() override;

Q_SIGNALS:
    /// After every resize, for the desktop mode's palette that follows this one.
    void resized();

protected:
    void updateMaxWidth() override;
    void resizeEvent(QResizeEvent *event) override;
    /// Handled only while the tab strip is pressed.
    void mouseMoveEvent(QMouseEvent *event) override;
};
