#pragma once
#include <QWidget>

class QMouseEvent;
class QPaintEvent;
class QTabletEvent;
class VqDockPalette;

/// The strip of tab buttons hanging outside a dock palette's free edge. It
/// paints the tabs and hands its input to the palette, which keeps the state
/// of a press, drag or click.
class VqTabDockPalette final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqTabDockPalette)
public:
    /// dockPalette is not owned; parent is the palette's parent.
    VqTabDockPalette(VqDockPalette *dockPalette, QWidget *parent);
    ~VqTabDockPalette() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// A pen press, move or release acts as the mouse's.
    void tabletEvent(QTabletEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VqDockPalette *m_dockPalette; // not owned
};
