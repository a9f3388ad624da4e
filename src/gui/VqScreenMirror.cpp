/*
 * Mirrors a widget or the control screen by repeated grabbing. setSourceWidget and each timer tick
 * call grabSource, which stores a fitted picture, and then request a repaint; paintEvent only
 * draws what is stored. start and stop switch the timer and the web widgets together, with a timer
 * id of 0 meaning stopped.
 */
#include "gui/VqScreenMirror.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include "board/VqBoardController.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QTimerEvent>

namespace {
constexpr int defaultIntervalMs = 125;

void freezeWebWidgets(bool freeze)
{
    if (VqApplication::boardController)
        VqApplication::boardController->freezeW3CWidgets(freeze);
}
} // namespace

VqScreenMirror::VqScreenMirror(QWidget *parent)
    : QWidget(parent)
{
}

VqScreenMirror::~VqScreenMirror() = default;

bool VqScreenMirror::isRunning() const
{
    return m_timerId != 0;
}

QPixmap VqScreenMirror::picture() const
{
    return m_picture;
}

void VqScreenMirror::setSourceWidget(QWidget *sourceWidget)
{
    // The QPointer clears itself if the source is deleted, and later grabs then take the control
    // screen.
    m_sourceWidget = sourceWidget;
    grabSource();
    update();
}

void VqScreenMirror::start()
{
    qCDebug(lcApp) << "mirroring START";
    freezeWebWidgets(true);
    if (m_timerId) {
        qCDebug(lcApp) << "VqScreenMirror::start() : Timer already running ...";
        return;
    }
    // The interval is read only here, so a changed frame rate applies after a stop and a new
    // start.
    m_timerId = startTimer(intervalMs(), Qt::CoarseTimer);
}

void VqScreenMirror::stop()
{
    qCDebug(lcApp) << "mirroring STOP";
    freezeWebWidgets(false);
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = 0;
}

void VqScreenMirror::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    grabSource();
    update();
}

void VqScreenMirror::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    // Centring needs logical pixels: 1600 x 900 at a device pixel ratio of 2 covers 800 x 450,
    // which starts at x 100 in a mirror 1000 wide.
    const QSize pictureSize = (QSizeF(m_picture.size()) / m_picture.devicePixelRatio()).toSize();
    painter.drawPixmap((width() - pictureSize.width()) / 2, (height() - pictureSize.height()) / 2, m_picture);
}

void VqScreenMirror::grabSource()
{
    QPixmap picture;
    if (m_sourceWidget)
        picture = m_sourceWidget->grab(QRect(0, 0, -1, -1));
    else if (const VqDisplayManager *displays = VqApplication::displayManager)
        picture = displays->grabScreen(VqDisplayManager::ScreenRole::Control, QRect(0, 0, -1, -1));
    // Scaling to device pixels keeps the picture sharp, and its logical size still fits the
    // mirror.
    if (!picture.isNull())
        picture = picture.scaled(size() * picture.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A failed grab replaces the old picture with a null one, so the mirror turns black.
    m_picture = picture;
}

int VqScreenMirror::intervalMs()
{
    bool valid = false;
    const int framesPerSecond = VqSettings::instance()->mirroringRefreshRateInFramePerSecond->get().toInt(&valid);
    // Whole-number division: 30 frames give 33 ms. Zero, negative or non-numeric settings give the
    // default.
    return valid && framesPerSecond > 0 ? 1000 / framesPerSecond : defaultIntervalMs;
}
