#include "desktop/VqCustomCaptureWindow.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "gui/VqRubberBand.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QRubberBand>
#include <QScreen>
#include <QShowEvent>
#include <QSize>

namespace {
// A band smaller than this on both sides is a click, not a choice.
constexpr int minimumSelectionPx = 6;
} // namespace

VqCustomCaptureWindow::VqCustomCaptureWindow(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setCursor(Qt::CrossCursor);
    setWindowOpacity(0);
}

VqCustomCaptureWindow::~VqCustomCaptureWindow() = default;

int VqCustomCaptureWindow::runSelection(const QPixmap &screen)
{
    m_screen = screen;
    showNormal();
    QRect geometry;
    if (const VqDisplayManager *displays = VqApplication::displayManager)
        geometry = displays->screenGeometry(VqDisplayManager::ScreenRole::Desktop);
    // Without a desktop screen (no display manager, as in tests) the window's own screen serves.
    if (geometry.isNull() && this->screen())
        geometry = this->screen()->geometry();
    setGeometry(geometry);
    move(geometry.topLeft());
    resize(geometry.size());
    show();
    setWindowOpacity(1);
    return exec();
}

QPixmap VqCustomCaptureWindow::selectedPixmap() const
{
    if (!m_rubberBand)
        return QPixmap();
    const QRect band = m_rubberBand->geometry();
    const qreal ratio = m_screen.devicePixelRatio();
    return m_screen.copy(int(band.x() * ratio), int(band.y() * ratio), int(band.width() * ratio),
                         int(band.height() * ratio));
}

void VqCustomCaptureWindow::mousePressEvent(QMouseEvent *event)
{
    if (m_selecting)
        return; // a second button during a drag
    m_selecting = true;
    m_origin = event->position().toPoint();
    if (!m_rubberBand)
        m_rubberBand = new VqRubberBand(QRubberBand::Rectangle, this);
    m_rubberBand->setGeometry(QRect(m_origin, QSize()));
    m_rubberBand->show();
    event->accept();
}

void VqCustomCaptureWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && m_rubberBand) {
        // Spanned from corner to corner both ways: QRect::normalized() would
        // shift a rectangle dragged up or left by one pixel.
        const QPoint position = event->position().toPoint();
        m_rubberBand->setGeometry(QRect(QPoint(qMin(m_origin.x(), position.x()), qMin(m_origin.y(), position.y())),
                                        QPoint(qMax(m_origin.x(), position.x()), qMax(m_origin.y(), position.y()))));
    }
    event->accept();
}

void VqCustomCaptureWindow::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only the release of a press made here ends a selection.
    if (!m_selecting || !m_rubberBand)
        return;
    m_selecting = false;
    m_rubberBand->hide();
    const QRect band = m_rubberBand->geometry();
    if (band.width() >= minimumSelectionPx || band.height() >= minimumSelectionPx)
        accept();
}

void VqCustomCaptureWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    m_selecting = false;
    if (m_rubberBand)
        m_rubberBand->hide();
    event->accept();
    reject();
}

void VqCustomCaptureWindow::paintEvent(QPaintEvent *)
{
    // The image is in physical pixels; its device pixel ratio lays it over the logical window.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_screen);
}

void VqCustomCaptureWindow::showEvent(QShowEvent *)
{
}
