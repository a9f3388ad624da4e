#pragma once
#include <QWidget>

class QPaintEvent;

/// The microphone level of the recording palette: a light bar growing upward
/// from 4 pixels above the bottom edge, reaching 4 pixels below the top at 255.
class VqVuMeter final : public QWidget
{
public:
    explicit VqVuMeter(QWidget *parent = nullptr);
    ~VqVuMeter() override;
    Q_DISABLE_COPY_MOVE(VqVuMeter)

    /// 0 (silence) to 255; repaints only when the level changes.
    void setLevel(uchar level);
    uchar level() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uchar m_level = 0;
};
