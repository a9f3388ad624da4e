/*
 * Draws a floating lens over the board. A timer renders the scene around a stored screen point
 * into a pixmap, and the paint handler lays that pixmap over a grey shape, adding the buttons in
 * the interactive instance. Size and drawing mode fix the window geometry, from which the button
 * rectangles and then the mask are derived, so both must be recalculated after a change of either.
 * Mouse handlers move the window themselves but turn resizing, zooming, closing and mode changes
 * into signals. Both views must be set before sizing has an effect.
 */
#include "scene/VqMagnifier.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QColor>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace {
constexpr int refreshIntervalMs = 40;
constexpr int iconSize = 42; // every button icon is square
constexpr int buttonSpacing = 5;
// The resize zone reaches this far left of and below the window's edges.
constexpr int resizeZoneMargin = 14;
constexpr int panelRadius = 15;
constexpr qreal resizeCursorAngle = 45;

QPixmap icon(const QString &name)
{
    return QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".svg"));
}

QCursor rotatedResizeCursor()
{
    const QPixmap cursor(QStringLiteral(":/images/cursors/resize.png"));
    const QPixmap rotated = cursor.transformed(QTransform().rotate(resizeCursorAngle), Qt::SmoothTransformation);
    return QCursor(rotated, cursor.width() / 2, cursor.height() / 2);
}
} // namespace

VqMagnifier::VqMagnifier(QWidget *parent, bool interactive)
    : QWidget(parent)
    , m_interactive(interactive)
    , sClosePixmap(icon(QStringLiteral("close")))
    , sIncreasePixmap(icon(QStringLiteral("increase")))
    , sDecreasePixmap(icon(QStringLiteral("decrease")))
    , mResizeItem(icon(QStringLiteral("resize")))
    , m_resizeCursor(rotatedResizeCursor())
{
    // As a child, the window keeps mouse events it ignores, such as the resize moves, from
    // travelling on to its parent.
    if (parent)
        setAttribute(Qt::WA_NoMousePropagation);
    else
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    // The display instance only shows: the view beneath gets every mouse event.
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    // Without tracking, move events come only while a button is held, and the resize cursor could
    // not appear on hover.
    setMouseTracking(true);
    qCDebug(lcApp) << "sClosePixmap" << sClosePixmap.size() << "\nsIncreasePixmap" << sIncreasePixmap.size()
                   << "\nsDecreasePixmap" << sDecreasePixmap.size() << "\nmResizeItem" << mResizeItem.size();
    // No view is set yet, so this call only shapes the window, loads the mode icon and places the
    // buttons. The mask waits for a later setSize() or setDrawingMode().
    setDrawingMode(VqSettings::instance()->boardMagnifierDrawingMode->get().toInt());
    connect(&m_refreshTimer, &QTimer::timeout, this, &VqMagnifier::slot_refresh);
}

VqMagnifier::~VqMagnifier() = default;

bool VqMagnifier::isInteractive() const
{
    return m_interactive;
}

void VqMagnifier::setSourceView(QGraphicsView *view)
{
    m_sourceView = view;
    m_refreshTimer.setInterval(refreshIntervalMs);
    // Starting a running timer restarts it, so a change of view needs no stop first.
    m_refreshTimer.start();
}

void VqMagnifier::setView(QWidget *view)
{
    m_view = view;
}

void VqMagnifier::setSize(double percent)
{
    if (!hasBothViews())
        return;
    // Stored before createMask(), which derives the circle from it.
    m_sizePercent = percent;
    // With a view 1000 wide, 20 percent gives a side of 200. The rectangle mode then makes the
    // window 200 by 66, its top left corner 100 left of and 33 above the centre.
    const double side = percent * m_view->width() / 100;
    const QPoint centre = m_view->mapFromGlobal(m_windowCentre);
    if (m_drawingMode == 1)
        setGeometry(int(centre.x() - side / 2), int(centre.y() - side / 6), int(side), int(side / 3));
    else if (width() == height())
        setGeometry(int(centre.x() - side / 2), int(centre.y() - side / 2), int(side), int(side));
    else
        setGeometry(0, 0, int(side), int(side));
    // Both calls read the window's size, so they must follow setGeometry().
    calculateButtonRects();
    createMask();
}

double VqMagnifier::sizePercent() const
{
    return m_sizePercent;
}

void VqMagnifier::setZoom(double zoom)
{
    // Takes effect at the next refresh. renderedRegion() divides by this value, so it must not be
    // 0.
    m_zoom = zoom;
}

double VqMagnifier::zoom() const
{
    return m_zoom;
}

void VqMagnifier::setDrawingMode(int mode)
{
    m_drawingMode = mode == 1 ? 1 : 0;
    if (m_drawingMode == 0) {
        resize(width(), width());
    } else {
        resize(width(), height() / 3);
        if (hasViewWidth())
            emit magnifierResized_Signal(qreal(((width() / 3) * 100) / m_view->width()));
    }
    // The button shows the shape a click switches to.
    sChangeModePixmap = icon(m_drawingMode == 0 ? QStringLiteral("roundeRrectangle") : QStringLiteral("circle"));
    calculateButtonRects();
    if (hasBothViews()) {
        // The cast gives null for a scene of another class, and the window then stays where it is.
        if (auto *page = qobject_cast<VqGraphicsScene *>(m_sourceView->scene()))
            page->moveMagnifier();
    }
    // Comes after the resize, because renderedRegion() clips only with a mask of exactly the
    // window's size.
    createMask();
    VqSettings::instance()->boardMagnifierDrawingMode->set(m_drawingMode);
}

int VqMagnifier::drawingMode() const
{
    return m_drawingMode;
}

void VqMagnifier::updatePosition(const QPoint &magnifiedPoint, const QPoint &windowCentre, bool grab,
                                 bool moveWindow)
{
    m_magnifiedPoint = magnifiedPoint;
    // Kept even when the window is not moved now, since setSize() centres the window on it later.
    m_windowCentre = windowCentre;
    if (grab)
        grabPoint(magnifiedPoint);
    if (moveWindow && m_view) {
        // The centre is global while move() takes parent coordinates. The mapping through m_view
        // is right when that view is the parent or shares its origin.
        const QPoint centre = m_view->mapFromGlobal(windowCentre);
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
}

void VqMagnifier::grabPoint(const QPoint &globalPoint)
{
    m_magnifiedPoint = globalPoint;
    showImage(renderedRegion());
}

void VqMagnifier::grabSceneRegion()
{
    showImage(renderedRegion().scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QPixmap VqMagnifier::image() const
{
    return m_image;
}

QRect VqMagnifier::resizeButtonRect() const
{
    return mResizeItemButtonRect;
}

QRect VqMagnifier::closeButtonRect() const
{
    return sClosePixmapButtonRect;
}

QRect VqMagnifier::changeModeButtonRect() const
{
    return sChangeModePixmapButtonRect;
}

QRect VqMagnifier::zoomOutButtonRect() const
{
    return sDecreasePixmapButtonRect;
}

QRect VqMagnifier::zoomInButtonRect() const
{
    return sIncreasePixmapButtonRect;
}

void VqMagnifier::slot_refresh()
{
    // (0, 0) stands for not placed yet, so nothing is rendered before the first position arrives.
    if (!m_magnifiedPoint.isNull())
        grabPoint(m_magnifiedPoint);
    if (!m_resizeCursorShown)
        return;
    // The pointer is polled here because a window gets no move events once the pointer has left
    // it, and the cursor would otherwise stay changed.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const int w = width();
    const int h = height();
    const bool inZone = pointer.x() >= w - iconSize - resizeZoneMargin && pointer.x() <= w - resizeZoneMargin
                        && pointer.y() >= h - iconSize - resizeZoneMargin && pointer.y() <= h + resizeZoneMargin;
    if (!inZone) {
        m_resizeCursorShown = false;
        setCursor(m_savedCursor);
    }
}

bool VqMagnifier::hasBothViews() const
{
    // Both are QPointers and turn null when a view is destroyed, so this also covers views that
    // have gone since they were set.
    return m_sourceView && m_view;
}

bool VqMagnifier::hasViewWidth() const
{
    return m_view && m_view->width() > 0;
}

QPixmap VqMagnifier::renderedRegion() const
{
    QPixmap picture(size());
    picture.fill(Qt::transparent);
    QGraphicsScene *page = m_sourceView ? m_sourceView->scene() : nullptr;
    // A window without area gives a null pixmap, on which no painter can work.
    if (!page || picture.isNull())
        return picture;
    // The control view's scale counts too: the zoom enlarges what the board shows.
    const QTransform viewTransform = m_sourceView->transform();
    // The source shrinks as the zoom grows: a window 300 wide at zoom 2 over a view scaled by 1.5
    // shows 300 / (2 * 1.5) = 100 scene units.
    const double sourceWidth = width() / (m_zoom * viewTransform.m11());
    const double sourceHeight = height() / (m_zoom * viewTransform.m22());
    // The stored point is a screen point, mapped anew at each rendering. After the board scrolls,
    // the lens therefore shows what now lies under that point.
    const QPoint inView = m_sourceView->viewport()->mapFromGlobal(m_magnifiedPoint);
    const QPointF centre = m_sourceView->mapToScene(inView);
    const QRectF source(centre.x() - sourceWidth / 2, centre.y() - sourceHeight / 2, sourceWidth, sourceHeight);
    QPainter painter(&picture);
    // Drawing only inside the shape keeps the rest transparent, as the mask would, at a fraction of the cost.
    if (m_mask.size() == picture.size())
        painter.setClipRegion(m_maskRegion);
    page->render(&painter, QRectF(0, 0, width(), height()), source, Qt::KeepAspectRatio);
    return picture;
}

void VqMagnifier::showImage(const QPixmap &picture)
{
    m_image = picture;
    // Only schedules a repaint, so several pictures set in a row may end in one paint.
    update();
}

// Lays the buttons out from right to left, each placed from the one before, so the order of the
// assignments matters. In a window of 400 by 400 the resize button is at (332, 332), and close,
// mode, zoom out and zoom in follow at x = 275, 228, 181 and 134, all with y = 358.
void VqMagnifier::calculateButtonRects()
{
    const int w = width();
    const int h = height();
    qCDebug(lcApp) << "current widget size is " << size();
    mResizeItemButtonRect = QRect(int(w - 1.5 * iconSize - buttonSpacing), int(h - 1.5 * iconSize - buttonSpacing),
                                  iconSize, iconSize);
    sClosePixmapButtonRect =
        QRect(mResizeItemButtonRect.x() - iconSize - 3 * buttonSpacing, h - iconSize, iconSize, iconSize);
    sChangeModePixmapButtonRect =
        QRect(sClosePixmapButtonRect.x() - iconSize - buttonSpacing, h - iconSize, iconSize, iconSize);
    sDecreasePixmapButtonRect =
        QRect(sChangeModePixmapButtonRect.x() - iconSize - buttonSpacing, h - iconSize, iconSize, iconSize);
    sIncreasePixmapButtonRect =
        QRect(sDecreasePixmapButtonRect.x() - iconSize - buttonSpacing, h - iconSize, iconSize, iconSize);
    qCDebug(lcApp) << "mResizeItemButtonRect" << mResizeItemButtonRect << "sClosePixmapButtonRect"
                   << sClosePixmapButtonRect << "sChangeModePixmapButtonRect" << sChangeModePixmapButtonRect
                   << "sDecreasePixmapButtonRect" << sDecreasePixmapButtonRect << "sIncreasePixmapButtonRect"
                   << sIncreasePixmapButtonRect;
}

// Builds the shape that later renderings are clipped to. It lies iconSize inside the window, while
// paintEvent() draws its grey shape only half as far in, which leaves a visible rim. For a side of
// 400 the picture's radius is 200 - 42 = 158 and the grey one's 179, a rim of 21 pixels.
void VqMagnifier::createMask()
{
    if (!hasBothViews() || size().isEmpty())
        return;
    const double side = m_sizePercent * m_view->width() / 100;
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    if (m_drawingMode == 0) {
        const double radius = side / 2 - iconSize;
        painter.drawEllipse(QPointF(side / 2, side / 2), radius, radius);
    } else {
        painter.drawRoundedRect(QRect(iconSize, iconSize, width() - 2 * iconSize, height() - 2 * iconSize),
                                iconSize / 2, iconSize / 2);
    }
    // The painter must let go of the bitmap before it is copied and turned into a region.
    painter.end();
    m_mask = shape;
    m_maskRegion = QRegion(m_mask);
    // The old picture was cut to the former shape, so it is blanked until the next rendering.
    QPixmap transparent(size());
    transparent.fill(Qt::transparent);
    showImage(transparent);
}

bool VqMagnifier::inResizeZone(const QPoint &position) const
{
    // In a window of 400 by 400 this accepts x from 344 to 385 and y from 344 to 413.
    return position.x() >= width() - iconSize - resizeZoneMargin && position.x() < width() - resizeZoneMargin
           && position.y() >= height() - iconSize - resizeZoneMargin && position.y() < height() + resizeZoneMargin;
}

void VqMagnifier::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_interactive) {
        painter.setBrush(QColor(127, 127, 127, 127));
        // A translucent panel behind the lower right quarter, where the resize button lies. It is
        // painted first so that the lens covers its inner part.
        painter.drawRoundedRect(QRect(w / 2, h / 2, (w - iconSize) / 2, (h - iconSize) / 2), panelRadius,
                                panelRadius);
    }
    painter.setBrush(QColor(190, 190, 190));
    if (m_drawingMode == 0)
        painter.drawEllipse(QPoint(w / 2, h / 2), (w - iconSize) / 2, (h - iconSize) / 2);
    else
        painter.drawRoundedRect(QRect(iconSize / 2, iconSize / 2, w - iconSize, h - iconSize), iconSize / 2,
                                iconSize / 2);
    // The picture is transparent outside its shape, so the grey drawn before it stays visible as
    // the rim.
    painter.drawPixmap(0, 0, m_image);
    if (!m_interactive)
        return;
    painter.drawPixmap(sClosePixmapButtonRect.topLeft(), sClosePixmap);
    painter.drawPixmap(sIncreasePixmapButtonRect.topLeft(), sIncreasePixmap);
    painter.drawPixmap(sDecreasePixmapButtonRect.topLeft(), sDecreasePixmap);
    painter.drawPixmap(sChangeModePixmapButtonRect.topLeft(), sChangeModePixmap);
    painter.drawPixmap(mResizeItemButtonRect.topLeft(), mResizeItem);
}

void VqMagnifier::mousePressEvent(QMouseEvent *event)
{
    // The base handler ignores the event, which is what lets the test below start a drag. The
    // resize zone is tested first and so wins over moving.
    QWidget::mousePressEvent(event);
    const QPoint position = event->position().toPoint();
    if (inResizeZone(position))
        m_resizing = true;
    else if (!event->isAccepted() && event->buttons().testFlag(Qt::LeftButton))
        m_moving = true;
    m_pressPosition = position;
    // The distance from the pointer to the right edge the window would have if centred on the
    // magnified point. It keeps the width from jumping when a resize starts away from that edge.
    m_resizeOffset = (m_magnifiedPoint.x() + width() / 2.0) - event->globalPosition().x();
    event->accept();
    update();
}

void VqMagnifier::mouseMoveEvent(QMouseEvent *event)
{
    const bool leftHeld = event->buttons().testFlag(Qt::LeftButton);
    if (m_moving && leftHeld) {
        // Both positions are relative to the window, so their difference is the step that brings
        // the grabbed spot back under the pointer.
        move(pos() - m_pressPosition + event->position().toPoint());
        event->accept();
        QWidget::mouseMoveEvent(event);
        emit magnifierMoved_Signal(pos() + QPoint(width() / 2, height() / 2));
    } else if (m_resizing && leftHeld) {
        // The width grows by twice the pointer's way, as the window grows to both sides. With
        // width 400, magnified x 500 and a press at 690, the offset is 10; at 700 the result is
        // (700 + 10 - 500) * 2 = 420, or 42 percent of a view 1000 wide.
        const double newWidth = (event->globalPosition().x() + m_resizeOffset - m_magnifiedPoint.x()) * 2;
        if (hasViewWidth())
            emit magnifierResized_Signal(newWidth * 100 / m_view->width());
        event->ignore();
    } else if (mResizeItemButtonRect.contains(event->position().toPoint()) && !m_resizeCursorShown) {
        // Saved only while the resize cursor is not shown, else the resize cursor would be saved
        // as the one to restore.
        m_savedCursor = cursor();
        m_resizeCursorShown = true;
        setCursor(m_resizeCursor);
    }
}

void VqMagnifier::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before any signal goes out, so that a slot finds no drag in progress.
    m_moving = false;
    m_resizing = false;
    const QPoint position = event->position().toPoint();
    // Buttons act on the release position alone, wherever the press was.
    if (sClosePixmapButtonRect.contains(position)) {
        event->accept();
        emit magnifierClose_Signal();
    } else if (sIncreasePixmapButtonRect.contains(position)) {
        event->accept();
        emit magnifierZoomIn_Signal();
    } else if (sDecreasePixmapButtonRect.contains(position)) {
        event->accept();
        emit magnifierZoomOut_Signal();
    } else if (sChangeModePixmapButtonRect.contains(position)) {
        event->accept();
        // Sends the other mode, 0 to 1 and 1 to 0, and leaves m_drawingMode as it is until
        // setDrawingMode() is called.
        emit magnifierDrawingModeChange_Signal((m_drawingMode + 1) % 2);
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}
