#pragma once
#include "gui/VqFloatingPalette.h"

#include <QBasicTimer>
#include <QString>

class QLabel;
class QTimerEvent;

/// A one-line status message over a mode's widget: shown while work goes on,
/// or fading out by itself.
class VqMessageWindow final : public VqFloatingPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMessageWindow)
public:
    explicit VqMessageWindow(QWidget *parent = nullptr);
    ~VqMessageWindow() override;

    /// Shows text; with inProgress it stays until the next message or
    /// hideMessage(), otherwise it hides itself after a short while.
    void showMessage(const QString &text, bool inProgress);
    void hideMessage();
    /// The text shown last.
    QString text() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QLabel *m_label; // child
    QBasicTimer m_fadeTimer;
    int m_remainingTicks = 0;
};
