#pragma once
#include <QFrame>

class QPaintEvent;

/// Previews a pen width as a black disc, the maximum width spanning the frame.
/// The disc's top equals its left offset, so it is centred only in a square frame.
class VqCircleFrame final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCircleFrame)
public:
    explicit VqCircleFrame(QWidget *parent);
    ~VqCircleFrame() override;

    // Set by the owner before a repaint; the disc is never smaller than 2 pixels.
    qreal currentPenWidth = 0;
    qreal maxPenWidth = 50;

protected:
    void paintEvent(QPaintEvent *event) override;
};
