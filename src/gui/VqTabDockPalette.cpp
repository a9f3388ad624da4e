/*
 * Draws a dock palette's tabs and forwards mouse and pen input to that palette, in the strip's own
 * coordinates. Pen events are rebuilt as mouse events and run through the same three handlers, so
 * both devices behave alike. Painting asks the palette for its tabs, side, open state and current
 * tab each time; the strip keeps only the pointer to it.
 */
#include "gui/VqTabDockPalette.h"

#include "gui/VqDockPalette.h"

#include "foundation/VqLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QTabletEvent>

VqTabDockPalette::VqTabDockPalette(VqDockPalette *dockPalette, QWidget *parent)
    : QWidget(parent)
    , m_dockPalette(dockPalette)
{
    // Twice the border makes each half of the strip one border wide. The height is read once,
    // here; nothing in this class follows a later change in the number of tabs.
    resize(2 * dockPalette->border(), dockPalette->tabStripHeight());
    setAttribute(Qt::WA_TranslucentBackground);
}

VqTabDockPalette::~VqTabDockPalette() = default;

void VqTabDockPalette::mousePressEvent(QMouseEvent *event)
{
    m_dockPalette->tabStripPressed(event->position().toPoint());
}

void VqTabDockPalette::mouseMoveEvent(QMouseEvent *event)
{
    m_dockPalette->tabStripMoved(event->position().toPoint());
}

void VqTabDockPalette::mouseReleaseEvent(QMouseEvent *)
{
    m_dockPalette->tabStripReleased();
}

void VqTabDockPalette::tabletEvent(QTabletEvent *event)
{
    QEvent::Type mouseType;
    switch (event->type()) {
    case QEvent::TabletPress:
        mouseType = QEvent::MouseButtonPress;
        break;
    case QEvent::TabletMove:
        mouseType = QEvent::MouseMove;
        break;
    case QEvent::TabletRelease:
        mouseType = QEvent::MouseButtonRelease;
        break;
    default:
        // Other pen events are left unaccepted so that Qt can offer them elsewhere.
        event->ignore();
        return;
    }
    QMouseEvent mouseEvent(mouseType, event->position(), event->globalPosition(), event->button(),
                           event->buttons(), event->modifiers(), QPointingDevice::primaryPointingDevice());
    if (mouseType == QEvent::MouseButtonPress)
        mousePressEvent(&mouseEvent);
    else if (mouseType == QEvent::MouseMove)
        mouseMoveEvent(&mouseEvent);
    else
        mouseReleaseEvent(&mouseEvent);
    // Qt synthesizes a mouse event from a pen event that nobody accepts, so without this the
    // palette could get the same press twice.
    event->accept();
}

void VqTabDockPalette::paintEvent(QPaintEvent *)
{
    const QList<VqDockPaletteWidget *> tabs = m_dockPalette->tabWidgets();
    if (tabs.isEmpty()) {
        qCDebug(lcWidgets) << "not enough tabs";
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dockPalette->backgroundBrush());

    const bool left = m_dockPalette->orientation() == VqDockPalette::LeftOrientation;
    const int radius = m_dockPalette->radius();
    int y = 0;
    for (int i = 0; i < tabs.size(); ++i) {
        // The square half of a tab is the side that touches the palette.
        QPainterPath path;
        // The rectangle and the rounded rectangle overlap. The default odd-even rule would leave
        // their shared half unpainted; winding fills the union.
        path.setFillRule(Qt::WindingFill);
        path.addRect(left ? 0 : width() / 2, y, width() / 2, VqDockPalette::tabHeight);
        path.addRoundedRect(0, y, width(), VqDockPalette::tabHeight, radius, radius);

        // An open left palette and a closed right one give true and use the left icon; a closed
        // left palette and an open right one use the right icon.
        const bool pointsLeft = m_dockPalette->isOpen() == left;
        const QPixmap icon = pointsLeft ? tabs.at(i)->iconToLeft() : tabs.at(i)->iconToRight();

        // The saved state brings back the palette's brush after a tab that isn't current was drawn
        // in grey.
        painter.save();
        if (i != m_dockPalette->currentTab())
            painter.setBrush(QColor(127, 127, 127, 63));
        painter.drawPath(path);
        painter.drawPixmap(QRect(2, y + 2, width() - 4, VqDockPalette::tabHeight - 4), icon);
        painter.restore();
        y += VqDockPalette::tabHeight + VqDockPalette::tabSpacing;
    }
}
