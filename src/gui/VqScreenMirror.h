#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPaintEvent;
class QTimerEvent;

/// Shows, on the display screen, a picture of a control-screen widget (or of
/// the whole control screen) grabbed again at the mirroring frame rate while
/// it runs.
class VqScreenMirror final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqScreenMirror)
public:
    explicit VqScreenMirror(QWidget *parent = nullptr);
    ~VqScreenMirror() override;

    /// Whether the grab timer runs.
    bool isRunning() const;
    /// The picture shown, fitted into the mirror keeping its aspect ratio;
    /// null before the first grab and when the grab failed.
    QPixmap picture() const;

public Q_SLOTS:
    /// sourceWidget is not owned; null mirrors the control screen. Grabs once.
    void setSourceWidget(QWidget *sourceWidget);
    /// Freezes the page's web widgets and grabs Mirroring/RefreshRateInFramePerSecond times a second.
    void start();
    /// Stops grabbing and wakes the page's web widgets.
    void stop();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// The source widget, else the control screen, fitted into the mirror; null when nothing could be grabbed.
    void grabSource();
    /// The grab interval from the frame rate setting; 125 ms without a usable value.
    static int intervalMs();

    QPointer<QWidget> m_sourceWidget; // not owned
    QPixmap m_picture;
    int m_timerId = 0;
};
