#include "gui/VqMessageWindow.h"

#include "gui/VqSpinningWheel.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimerEvent>

namespace {
constexpr int fullAlpha = 255;
constexpr int fadeTickMs = 50;
// Five seconds: long enough to read a failure and the file it names.
constexpr int fadeTicks = 100;
// The background keeps full alpha until this many ticks remain, then steps down.
constexpr int fadingTicks = 9;
} // namespace

VqMessageWindow::VqMessageWindow(QWidget *parent)
    : VqFloatingPalette(eMinimizedLocation_Top, parent)
    , m_spinningWheel(new VqSpinningWheel(this))
    , m_label(new QLabel(this))
{
    // Messages carry file names and titles from imported content: never markup.
    m_label->setTextFormat(Qt::PlainText);
    // The palettes' half-transparent grey vanished over a grey board under white text.
    setBackgroundBrush(QBrush(QColor(0x20, 0x20, 0x20)));
    m_label->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: transparent; border: none; "
                                          "font-family: Arial; font-size: 14px }"));
    auto *layout = new QHBoxLayout(this);
    const int sideMargin = cornerRadius() + 15;
    layout->setContentsMargins(sideMargin, 4, sideMargin, 4);
    layout->addWidget(m_spinningWheel);
    layout->addWidget(m_label);
}

VqMessageWindow::~VqMessageWindow() = default;

void VqMessageWindow::showMessage(const QString &message, bool showSpinningWheel)
{
    m_fadeTimer.stop();
    m_label->setText(message);
    setBackgroundAlpha(fullAlpha);
    m_remainingTicks = fadeTicks;
    if (showSpinningWheel) {
        m_spinningWheel->show();
        m_spinningWheel->startAnimation();
    } else {
        m_spinningWheel->hide();
        m_spinningWheel->stopAnimation();
        m_fadeTimer.start(fadeTickMs, this);
    }
    adjustSizeToContents(true);
    show();
    repaint();
}

void VqMessageWindow::hideMessage()
{
    m_remainingTicks = 0;
    hide();
    // A wheel message has no fade tick that would stop the wheel later.
    m_spinningWheel->stopAnimation();
}

QString VqMessageWindow::text() const
{
    return m_label->text();
}

int VqMessageWindow::backgroundAlpha() const
{
    return m_backgroundBrush.color().alpha();
}

void VqMessageWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_fadeTimer.timerId()) {
        VqFloatingPalette::timerEvent(event);
        return;
    }
    --m_remainingTicks;
    if (m_remainingTicks <= 0) {
        hide();
        m_fadeTimer.stop();
        m_spinningWheel->stopAnimation();
        return;
    }
    if (m_remainingTicks > fadingTicks)
        return;
    setBackgroundAlpha(fullAlpha / 10 * m_remainingTicks);
    update();
}

void VqMessageWindow::setBackgroundAlpha(int alpha)
{
    QColor colour = m_backgroundBrush.color();
    colour.setAlpha(alpha);
    setBackgroundBrush(QBrush(colour));
}
