/*
 * Shows a live enlargement by grabbing a region of the source view smaller than the window and
 * stretching it on painting. The timer and updatePosition() both refresh m_grab, around the last
 * source point; nothing is grabbed until setSourceView() has been called.
 */
#include "gui/VqMagnifier.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int refreshIntervalMs = 40;
}

VqMagnifier::VqMagnifier(QWidget *parent, bool interactive)
    : QWidget(parent)
    , m_interactive(interactive)
{
    // The mirror lets mouse events through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    m_refreshTimer.setInterval(refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        grabSceneRegion();
        update();
    });
}

VqMagnifier::~VqMagnifier() = default;

bool VqMagnifier::isInteractive() const
{
    return m_interactive;
}

void VqMagnifier::setSourceView(QWidget *view)
{
    m_sourceView = view;
    m_refreshTimer.start();
}

void VqMagnifier::setPlacementWidget(QWidget *widget)
{
    m_placementWidget = widget;
}

void VqMagnifier::setSize(double percent)
{
    m_sizePercent = percent;
    if (!m_placementWidget)
        return;
    const QPoint centre = geometry().center();
    // At 30 % of a widget 900 wide, the window is 270 wide, and 90 high in mode 1.
    const int width = qRound(m_placementWidget->width() * percent / 100.0);
    const int height = m_drawingMode == 0 ? width : width / 3;
    resize(width, height);
    move(centre - QPoint(width / 2, height / 2));
}

double VqMagnifier::sizePercent() const
{
    return m_sizePercent;
}

void VqMagnifier::setZoom(double zoom)
{
    m_zoom = zoom;
}

double VqMagnifier::zoom() const
{
    return m_zoom;
}

void VqMagnifier::setDrawingMode(int mode)
{
    // Changes the shape only; the height follows at the next setSize().
    m_drawingMode = mode;
    update();
}

int VqMagnifier::drawingMode() const
{
    return m_drawingMode;
}

void VqMagnifier::grabSceneRegion()
{
    if (!m_sourceView || m_zoom <= 0)
        return;
    // A 300 x 300 window at zoom 2 grabs 150 x 150, which paintEvent() stretches to double size.
    const QSize regionSize(qRound(width() / m_zoom), qRound(height() / m_zoom));
    if (regionSize.isEmpty())
        return;
    const QPoint centre = m_sourceView->mapFromGlobal(m_sourcePoint);
    m_grab = m_sourceView->grab(QRect(centre - QPoint(regionSize.width() / 2, regionSize.height() / 2), regionSize));
}

void VqMagnifier::updatePosition(const QPoint &sourcePoint, const QPoint &shownPoint, bool regrab, bool move)
{
    m_sourcePoint = sourcePoint;
    if (regrab)
        grabSceneRegion();
    if (move && parentWidget()) {
        const QPoint centre = parentWidget()->mapFromGlobal(shownPoint);
        // The qualification is needed because the parameter move hides the method.
        QWidget::move(centre - QPoint(width() / 2, height() / 2));
    }
    update();
}

void VqMagnifier::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (m_drawingMode == 1)
        shape.addEllipse(rect());
    else
        shape.addRoundedRect(rect(), 10, 10);
    painter.setClipPath(shape);
    painter.drawPixmap(rect(), m_grab);
    // The clip would cut off the outer half of the outline's pen.
    painter.setClipping(false);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.drawPath(shape);
}
