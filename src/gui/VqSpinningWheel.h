#pragma once
#include <QAtomicInt>
#include <QSize>
#include <QWidget>

class QPaintEvent;
class QTimerEvent;

/// A busy indicator: twelve spokes, the opaque one stepping 30 degrees
/// clockwise every 42 ms while it animates.
class VqSpinningWheel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqSpinningWheel)
public:
    explicit VqSpinningWheel(QWidget *parent = nullptr);
    ~VqSpinningWheel() override;

    /// 16 x 16.
    QSize sizeHint() const override;

public Q_SLOTS:
    /// Starts the animation; nothing when it already runs.
    void startAnimation();
    void stopAnimation();

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QAtomicInt m_position{9}; // only ever increased; mod 12 gives the opaque spoke
    int m_timerId = 0;        // 0 while not animating
};
