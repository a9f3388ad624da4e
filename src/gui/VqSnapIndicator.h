#pragma once
#include <QColor>
#include <QLabel>
#include <Qt>

class QPaintEvent;
class QPointF;
class QPropertyAnimation;

/// The mark a board view flashes where a dragged item snapped: a triangle
/// pointing into the item from the snapped corner, which fades out over one
/// second and then hides. A child of the board view, reused at every snap.
class VqSnapIndicator final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqSnapIndicator)
    Q_PROPERTY(int alpha READ alpha WRITE setAlpha)
public:
    explicit VqSnapIndicator(QWidget *parent);
    ~VqSnapIndicator() override;

    /// Shows the mark turned to corner and by -angleDeg. Under a VqBoardView it
    /// is centred on snapPoint (scene coordinates) and fades from full opacity;
    /// under any other parent it stays where it is and does not fade.
    void showAtCorner(Qt::Corner corner, const QPointF &snapPoint, double angleDeg);

    int alpha() const;
    /// Repaints with the new opacity (0 to 255).
    void setAlpha(int alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_angleDeg = 0;
    int m_alpha = 255;
    QColor m_color{0x62, 0xa7, 0xe0};
    QPropertyAnimation *m_animation; // child
};
