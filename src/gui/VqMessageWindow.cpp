#include "gui/VqMessageWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimerEvent>

namespace {
// A message without work in progress stays this many ticks of this length.
constexpr int fadeTickMs = 50;
constexpr int fadeTicks = 25;
} // namespace

VqMessageWindow::VqMessageWindow(QWidget *parent)
    : VqFloatingPalette(eMinimizedLocation_Top, parent)
    , m_label(new QLabel(this))
{
    m_label->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: transparent; border: none; "
                                          "font-family: Arial; font-size: 14px }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(25, 4, 25, 4);
    layout->addWidget(m_label);
}

VqMessageWindow::~VqMessageWindow() = default;

void VqMessageWindow::showMessage(const QString &text, bool inProgress)
{
    m_label->setText(text);
    adjustSizeToContents();
    show();
    raise();
    if (inProgress) {
        m_fadeTimer.stop();
        return;
    }
    m_remainingTicks = fadeTicks;
    m_fadeTimer.start(fadeTickMs, this);
}

void VqMessageWindow::hideMessage()
{
    m_fadeTimer.stop();
    hide();
}

QString VqMessageWindow::text() const
{
    return m_label->text();
}

void VqMessageWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_fadeTimer.timerId()) {
        VqFloatingPalette::timerEvent(event);
        return;
    }
    if (--m_remainingTicks <= 0)
        hideMessage();
}
