/*
 * Turns mouse input on the band into resizing or moving. A press fixes the mode through
 * determineResizingMode and, inside the band, has the control view collect the items; each move
 * then changes the geometry, and the release ends the drag. The press and last points are kept in
 * band coordinates, so they shift with the band's origin, and the move handler's arithmetic relies
 * on that.
 */
#include "gui/VqRubberBand.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqBoardView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTransform>

namespace {
constexpr int resizeCursorHotSpot = 16; // half of the unrotated 32 x 32 picture

// Null without a board controller or when its control view is not a VqBoardView; callers must
// check.
VqBoardView *boardControlView()
{
    VqBoardController *board = VqApplication::boardController;
    return board ? qobject_cast<VqBoardView *>(board->controlView()) : nullptr;
}

// Clockwise turn of the resize picture. Left and Right use it unturned, and 45 degrees lays it
// along the diagonal from top left to bottom right.
double cursorAngleDeg(VqRubberBand::ResizingMode mode)
{
    using Mode = VqRubberBand::ResizingMode;
    switch (mode) {
    case Mode::Top:
    case Mode::Bottom: return 90;
    case Mode::TopLeft:
    case Mode::BottomRight: return 45;
    case Mode::TopRight:
    case Mode::BottomLeft: return -45;
    default: return 0;
    }
}
} // namespace

VqRubberBand::VqRubberBand(QRubberBand::Shape shape, QWidget *parent)
    : QRubberBand(shape, parent)
    , m_style(QStyleFactory::create(QStringLiteral("windows")))
{
    // setStyle does not take ownership, so m_style keeps the style alive.
    if (m_style)
        setStyle(m_style.get());
    // QRubberBand lets mouse events pass through by default; without this line no handler here
    // would run.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Moves must arrive with no button down too, to update the cursor while hovering.
    setMouseTracking(true);
}

VqRubberBand::~VqRubberBand() = default;

VqRubberBand::ResizingMode VqRubberBand::determineResizingMode(const QPoint &pos)
{
    // A drag keeps its mode even when the pointer leaves the strip it started in.
    if (m_mousePressed)
        return m_resizingMode;
    const int s = m_borderSize;
    const int w = width();
    const int h = height();
    // The side strips stop short of the corners. With a border of 20 on a 200 x 100 band, Top
    // covers x 20 to 179 and TopRight x 180 to 199, both at y 0 to 19.
    const std::pair<QRect, ResizingMode> strips[] = {
        {QRect(s, 0, w - 2 * s, s), ResizingMode::Top},        {QRect(s, h - s, w - 2 * s, s), ResizingMode::Bottom},
        {QRect(0, s, s, h - 2 * s), ResizingMode::Left},       {QRect(w - s, s, s, h - 2 * s), ResizingMode::Right},
        {QRect(0, 0, s, s), ResizingMode::TopLeft},            {QRect(w - s, 0, s, s), ResizingMode::TopRight},
        {QRect(0, h - s, s, s), ResizingMode::BottomLeft},     {QRect(w - s, h - s, s, s), ResizingMode::BottomRight},
    };
    ResizingMode mode = ResizingMode::None;
    for (const auto &[strip, stripMode] : strips) {
        if (strip.contains(pos)) {
            mode = stripMode;
            break;
        }
    }
    if (mode == ResizingMode::None) {
        unsetCursor();
    } else {
        const QPixmap picture(QStringLiteral(":/images/cursors/resize.png"));
        QTransform turn;
        turn.rotate(cursorAngleDeg(mode));
        setCursor(QCursor(picture.transformed(turn, Qt::SmoothTransformation), resizeCursorHotSpot,
                          resizeCursorHotSpot));
    }
    return mode;
}

void VqRubberBand::mousePressEvent(QMouseEvent *event)
{
    // Must precede setting m_mousePressed, or the previous drag's mode would be returned.
    m_resizingMode = determineResizingMode(event->position().toPoint());
    m_mousePressed = true;
    m_pressPoint = m_lastPoint = event->position().toPoint();
    if (m_resizingMode == ResizingMode::None) {
        if (VqBoardView *view = boardControlView())
            view->collectRubberedItems();
        setCursor(Qt::SizeAllCursor);
    }
}

void VqRubberBand::mouseMoveEvent(QMouseEvent *event)
{
    determineResizingMode(event->position().toPoint());
    VqBoardView *view = boardControlView();
    if (!m_mousePressed || !view) {
        m_lastPoint = event->position().toPoint();
        return;
    }
    const QPoint c = view->mapFromGlobal(mapToGlobal(event->position().toPoint()));
    const QPoint p = view->mapFromGlobal(mapToGlobal(m_pressPoint));
    const QPoint l = view->mapFromGlobal(mapToGlobal(m_lastPoint));
    // Two offsets are needed. Moving the top or left edge shifts the band's origin and the press
    // point with it, so dPress holds only what is still to be covered. The bottom and right edges
    // leave the origin in place, so they add the step since the last event: from x 190 to 195 to
    // 198 the width grows by 5, then 3, whereas dPress would add 5, then 8.
    const QPoint dPress = c - p;
    const QPoint dLast = c - l;
    QRect r = geometry();
    switch (m_resizingMode) {
    case ResizingMode::None:
        move(pos() + dPress);
        // c and p were computed before move(), so the items get the band's own step, converted to
        // scene units.
        view->moveRubberedItems(view->mapToScene(c) - view->mapToScene(p));
        break;
    case ResizingMode::Top: r.setTop(r.top() + dPress.y()); break;
    case ResizingMode::Left: r.setLeft(r.left() + dPress.x()); break;
    case ResizingMode::TopLeft: r.setTopLeft(r.topLeft() + dPress); break;
    case ResizingMode::Bottom: r.setHeight(r.height() + dLast.y()); break;
    case ResizingMode::Right: r.setWidth(r.width() + dLast.x()); break;
    case ResizingMode::BottomRight: r.setSize(r.size() + QSize(dLast.x(), dLast.y())); break;
    case ResizingMode::TopRight:
        r.setTop(r.top() + dPress.y());
        r.setWidth(r.width() + dLast.x());
        break;
    case ResizingMode::BottomLeft:
        r.setLeft(r.left() + dPress.x());
        r.setHeight(r.height() + dLast.y());
        break;
    }
    if (m_resizingMode != ResizingMode::None)
        setGeometry(r);
    m_lastPoint = event->position().toPoint();
}

void VqRubberBand::mouseReleaseEvent(QMouseEvent *)
{
    m_mousePressed = false;
    unsetCursor();
}
