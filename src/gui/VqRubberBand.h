#pragma once
#include <QPoint>
#include <QRubberBand>

#include <memory>

class QStyle;

/// A rubber band that stays interactive once drawn: its 20-pixel edge and
/// corner strips resize it, and dragging its inside moves it together with the
/// board items the control view collected under it.
class VqRubberBand final : public QRubberBand
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqRubberBand)
public:
    enum class ResizingMode { None, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Left, Right };

    VqRubberBand(QRubberBand::Shape shape, QWidget *parent);
    ~VqRubberBand() override;

    /// The mode for pos (band coordinates); the current one while the button
    /// is down. Sets the matching resize cursor, or unsets it inside.
    ResizingMode determineResizingMode(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ResizingMode m_resizingMode = ResizingMode::None;
    int m_borderSize = 20;
    bool m_mousePressed = false;
    QPoint m_pressPoint; // band coordinates
    QPoint m_lastPoint;  // band coordinates
    std::unique_ptr<QStyle> m_style; // "windows"; null when that style is missing
};
