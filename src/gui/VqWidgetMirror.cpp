/*
 * Keeps a copy of another widget on screen: an event filter on the source turns its paint events
 * into an update of the same rectangle here, and paintEvent() then renders that part of the
 * source.
 */
#include "gui/VqWidgetMirror.h"

#include <QBrush>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

VqWidgetMirror::VqWidgetMirror(QWidget *sourceWidget, QWidget *parent)
    : QWidget(parent)
{
    setSourceWidget(sourceWidget);
}

VqWidgetMirror::~VqWidgetMirror() = default;

bool VqWidgetMirror::eventFilter(QObject *watched, QEvent *event)
{
    // Rendering the source sends it paint events too; those must not ask for another paint.
    if (watched == m_sourceWidget && event->type() == QEvent::Paint && !m_rendering)
        update(static_cast<QPaintEvent *>(event)->rect());
    return QWidget::eventFilter(watched, event);
}

void VqWidgetMirror::setSourceWidget(QWidget *sourceWidget)
{
    // The filter leaves the old source first; otherwise its paint events would go on arriving
    // here.
    if (m_sourceWidget)
        m_sourceWidget->removeEventFilter(this);
    m_sourceWidget = sourceWidget;
    if (m_sourceWidget)
        m_sourceWidget->installEventFilter(this);
    update();
}

void VqWidgetMirror::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QBrush(Qt::black));
    if (!m_sourceWidget)
        return;
    const QRect area = event->rect();
    m_rendering = true;
    // The copy is unscaled: a rectangle lands at the coordinates it has in the source.
    m_sourceWidget->render(&painter, area.topLeft(), QRegion(area),
                           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_rendering = false;
}
