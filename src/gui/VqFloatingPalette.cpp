/*
 * Implements the dragging, clamping, edge detection and painting of a floating panel. Mouse moves,
 * showing and resizing all go through clampToParent(), which works out the allowed position and,
 * for a minimizable palette, hands it to testEdges() to signal a change of state. m_userPositioned
 * and m_dragging decide whether an unplaced palette is pulled to its side. Associated palettes
 * share their width and x position through adjustSizeToContents() until one of them is placed.
 */
#include "gui/VqFloatingPalette.h"

#include "foundation/VqSettings.h"

#include <QColor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

namespace {
const QColor frameColor(170, 170, 170, 255);
// How close to the parent's left or right edge a minimizable palette must
// come to count as pushed against it.
constexpr int edgeDistance = 5;
} // namespace

VqFloatingPalette::VqFloatingPalette(eMinimizedLocation location, QWidget *parent)
    : QWidget(parent)
    , m_backgroundBrush(VqSettings::paletteColor)
    , m_defaultLocation(location)
{
    // Without a parent the palette is a window of its own, and clampToParent() then applies no
    // limits.
    if (parent)
        setAttribute(Qt::WA_NoMousePropagation); // clicks must not reach the board underneath
    else
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                       | Qt::X11BypassWindowManagerHint);
    // A child without a cursor of its own would show its parent's.
    setCursor(Qt::ArrowCursor);
}

VqFloatingPalette::~VqFloatingPalette() = default;

void VqFloatingPalette::setBackgroundBrush(const QBrush &brush)
{
    if (brush == m_backgroundBrush)
        return;
    m_backgroundBrush = brush;
    update();
}

void VqFloatingPalette::setFrameVisible(bool visible)
{
    m_frameVisible = visible;
    update();
}

void VqFloatingPalette::setMinimizable(bool minimizable)
{
    // Takes effect at the next clampToParent(); the current position is not tested here.
    m_minimizable = minimizable;
}

void VqFloatingPalette::setUserPositioned(bool userPositioned)
{
    m_userPositioned = userPositioned;
    if (!userPositioned)
        return;
    // Iterates over a copy because removeAssociatedPalette() changes the member list inside the
    // loop.
    const QList<VqFloatingPalette *> associated = m_associatedPalettes;
    for (VqFloatingPalette *palette : associated) {
        palette->removeAssociatedPalette(this);
        removeAssociatedPalette(palette);
    }
}

// Records one direction only; the other palette needs its own call to know this one.
void VqFloatingPalette::addAssociatedPalette(VqFloatingPalette *palette)
{
    // The list holds plain pointers: forget a palette that goes away first.
    if (!m_associatedPalettes.contains(palette))
        connect(palette, &QObject::destroyed, this, [this, palette] { m_associatedPalettes.removeAll(palette); });
    m_associatedPalettes.append(palette);
}

void VqFloatingPalette::removeAssociatedPalette(VqFloatingPalette *palette)
{
    m_associatedPalettes.removeOne(palette);
}

void VqFloatingPalette::clampToParent(const QPoint &position)
{
    const QWidget *parent = parentWidget();
    if (!parent) {
        move(position);
        return;
    }
    // The body is inset by the border width, so taking that off here leaves the body itself
    // boardMargin away from the edge.
    const int margin = VqSettings::boardMargin - borderWidth();
    const int rightLimit = parent->width() - rightMarginInParent() - width() - margin;
    const int bottomLimit = parent->height() - height() - margin;
    // The outer qMax lets the left margin win when the palette does not fit: parent 300 wide,
    // palette 320, margin 10 give a right limit of -30, and x becomes 10.
    int x = qMax(margin, qMin(position.x(), rightLimit));
    const int y = qMax(margin, qMin(position.y(), bottomLimit));
    // Snapping sets x only; y stays as requested. During the first drag m_dragging suspends it,
    // since the palette counts as placed only on release.
    if (!m_userPositioned && !m_dragging) {
        const bool snapsLeft = m_defaultLocation == eMinimizedLocation_None || m_defaultLocation == eMinimizedLocation_Top;
        x = snapsLeft ? margin : qMax(margin, rightLimit);
    }
    move(x, y);
    if (m_minimizable)
        testEdges(QPoint(x, y));
}

void VqFloatingPalette::testEdges(const QPoint &position)
{
    // Needs a parent; clampToParent() returns before this call when there is none.
    const QWidget *parent = parentWidget();
    const int rightEdge = parent->width() - rightMarginInParent() - width() - edgeDistance;
    if (m_minimizedLocation == eMinimizedLocation_None) {
        // The comparison is exact: x must be 5, which clampToParent() can only produce with a
        // margin of 5 or less.
        if (position.x() == edgeDistance)
            m_minimizedLocation = eMinimizedLocation_Left;
        else if (position.x() == rightEdge)
            m_minimizedLocation = eMinimizedLocation_Right;
        if (m_minimizedLocation != eMinimizedLocation_None)
            emit minimizeStart(m_minimizedLocation);
        return;
    }
    const int bottomEdge = parent->height() - height() - edgeDistance;
    // Leaving the minimised state takes a position clear of all four edges, although only the left
    // and right ones start it.
    if (position.x() > edgeDistance && position.y() > edgeDistance && position.x() < rightEdge
        && position.y() < bottomEdge) {
        m_minimizedLocation = eMinimizedLocation_None;
        emit maximizeStart();
    }
}

int VqFloatingPalette::cornerRadius() const { return 10; }
int VqFloatingPalette::borderWidth() const { return 0; }
int VqFloatingPalette::rightMarginInParent() const { return 0; }

QSize VqFloatingPalette::preferredSize() const
{
    const QSize hint = sizeHint();
    return hint.width() == 0 ? childrenRect().size() : hint;
}

void VqFloatingPalette::adjustSizeToContents(bool keepBottomOnGrow)
{
    const QSize preferred = preferredSize();
    QSize newSize = preferred;
    for (const VqFloatingPalette *palette : std::as_const(m_associatedPalettes))
        newSize.setWidth(qMax(newSize.width(), palette->preferredSize().width()));

    // With y 300 and height 100, growing to 140 with keepBottomOnGrow moves y to 260, and
    // shrinking to 60 without it moves y to 340; the bottom stays at 400 both times.
    const int grownBy = preferred.height() - height();
    if ((keepBottomOnGrow && grownBy > 0) || (!keepBottomOnGrow && grownBy < 0))
        move(x(), y() - grownBy);
    if (newSize == size())
        return;
    resize(newSize);
    // Must follow the resize, because the limits depend on the current width and height.
    clampToParent(pos());
    for (VqFloatingPalette *palette : std::as_const(m_associatedPalettes)) {
        // Only x and width are taken over; each associated palette keeps its own y and height.
        palette->move(x(), palette->y());
        palette->resize(newSize.width(), palette->height());
    }
}

void VqFloatingPalette::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // For a child, frameGeometry() is in parent coordinates, so the offset also contains the
    // parent's global origin. Subtracting it in mouseMoveEvent() gives parent coordinates
    // directly: cursor 130 and x 20 give 110, and a cursor at 150 then gives x 40.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void VqFloatingPalette::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    clampToParent(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
    emit moving();
}

void VqFloatingPalette::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // A press and release without any movement also counts as placing the palette.
    setUserPositioned(true);
    event->accept();
}

void VqFloatingPalette::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    emit mouseEntered();
}

void VqFloatingPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int radius = cornerRadius();
    const int border = borderWidth();
    const QRectF body(border, border, width() - 2 * border, height() - 2 * border);
    if (m_frameVisible) {
        // The odd-even fill of the two rectangles paints only the ring between them.
        QPainterPath ring;
        // With a border width of 0 both rectangles coincide and the ring is empty.
        ring.addRoundedRect(QRectF(rect()), radius, radius);
        ring.addRoundedRect(body, radius, radius);
        painter.fillPath(ring, frameColor);
    }
    painter.setBrush(m_backgroundBrush);
    painter.drawRoundedRect(body, radius, radius);
}

void VqFloatingPalette::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The parent may have been resized while the palette was hidden.
    clampToParent(pos());
}
