#pragma once
#include "gui/VqFloatingPalette.h"

#include <QBasicTimer>
#include <QString>

class QLabel;
class QTimerEvent;
class VqSpinningWheel;

/// A one-line status message over a mode's widget: with the spinning wheel
/// while work goes on, else fading out by itself 5 s after it is shown. White
/// on a dark background, so that it reads over any page.
/// The message is shown as plain text.
class VqMessageWindow final : public VqFloatingPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMessageWindow)
public:
    explicit VqMessageWindow(QWidget *parent = nullptr);
    ~VqMessageWindow() override;

    /// Shows message at full opacity; with showSpinningWheel it stays until
    /// the next message or hideMessage(), otherwise it fades out.
    void showMessage(const QString &message, bool showSpinningWheel);
    /// Hides the window at once and stops the wheel.
    void hideMessage();
    /// The message shown last.
    QString text() const;
    /// The background's alpha: 255 for a fresh message, lower while it fades.
    int backgroundAlpha() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void setBackgroundAlpha(int alpha);

    VqSpinningWheel *m_spinningWheel; // child
    QLabel *m_label;                  // child
    QBasicTimer m_fadeTimer;
    int m_remainingTicks = 0;
};
