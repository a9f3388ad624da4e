#pragma once
#include <QBrush>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QEnterEvent;
class QMouseEvent;
class QPaintEvent;
class QShowEvent;

/// The edge against which a palette is minimised (0: none). 2 is never
/// produced by the edge test; the message window is made with it.
enum eMinimizedLocation {
    eMinimizedLocation_None = 0,
    eMinimizedLocation_Left = 1,
    eMinimizedLocation_Top = 2,
    eMinimizedLocation_Right = 3
};

/// The base of the small panels that float over a mode's widget: a rounded,
/// translucent body the user drags anywhere, kept inside its parent, snapped
/// to a side until it is placed.
class VqFloatingPalette : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFloatingPalette)
public:
    explicit VqFloatingPalette(eMinimizedLocation location = eMinimizedLocation_None,
                               QWidget *parent = nullptr);
    ~VqFloatingPalette() override;

    void setBackgroundBrush(const QBrush &brush);
    void setFrameVisible(bool visible);
    void setMinimizable(bool minimizable);
    /// A placed palette no longer snaps to a side; placing it dissolves its
    /// associations both ways.
    void setUserPositioned(bool userPositioned);
    bool isUserPositioned() const { return m_userPositioned; }
    void addAssociatedPalette(VqFloatingPalette *palette);
    void removeAssociatedPalette(VqFloatingPalette *palette);
    /// Moves to the nearest position inside the parent (a side for an
    /// unplaced palette) and runs the edge test of a minimizable palette.
    void clampToParent(const QPoint &position);
    eMinimizedLocation minimizedLocation() const { return m_minimizedLocation; }

    /// Takes the preferred size (the widest among the associated palettes),
    /// keeping the bottom edge when it grows with keepBottomOnGrow, or when
    /// it shrinks without.
    virtual void adjustSizeToContents(bool keepBottomOnGrow = false);

Q_SIGNALS:
    void mouseEntered();
    void minimizeStart(eMinimizedLocation location);
    void maximizeStart();
    void maximized();
    void moving();

protected:
    virtual int cornerRadius() const;
    /// Inset of the body inside the frame ring; also taken off the margin
    /// kept from the parent's edges.
    virtual int borderWidth() const;
    /// Width kept free at the parent's right edge.
    virtual int rightMarginInParent() const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

    /// The size hint, or the children's bounding size when the hint has no width.
    QSize preferredSize() const;

    QBrush m_backgroundBrush;
    bool m_frameVisible = true;
    bool m_userPositioned = false;
    bool m_dragging = false;
    QList<VqFloatingPalette *> m_associatedPalettes;
    QPoint m_dragOffset;
    bool m_minimizable = false;
    eMinimizedLocation m_minimizedLocation = eMinimizedLocation_None;
    eMinimizedLocation m_defaultLocation = eMinimizedLocation_None;

private:
    /// Updates the minimised state for a clamped position and signals a change.
    void testEdges(const QPoint &position);
};
