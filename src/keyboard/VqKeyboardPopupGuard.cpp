#include "keyboard/VqKeyboardPopupGuard.h"

#include "keyboard/VqKeyboardButton.h"
#include "keyboard/VqKeyboardPalette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace VqKeyboardPopupGuardDetail {
/// The part of popup above the palette's rows and the part below, whichever is taller; empty when neither exists.
QRect tallerPartOutside(const QRect &popup, const QRect &palette)
{
    const QRect above = popup.top() < palette.top() ? popup.adjusted(0, 0, 0, palette.top() - 1 - popup.bottom())
                                                    : QRect();
    const QRect below = popup.bottom() > palette.bottom()
                            ? popup.adjusted(0, palette.bottom() + 1 - popup.top(), 0, 0)
                            : QRect();
    return above.height() >= below.height() ? above : below;
}

/// popup moved whole next to a side of palette, the least distance, within screen.
std::optional<QRect> besideTheNearestSide(const QRect &popup, const QRect &palette, const QRect &screen)
{
    const QRect sides[] = {
        popup.translated(0, palette.top() - 1 - popup.bottom()),  // above
        popup.translated(0, palette.bottom() + 1 - popup.top()),  // below
        popup.translated(palette.left() - 1 - popup.right(), 0),  // left
        popup.translated(palette.right() + 1 - popup.left(), 0),  // right
    };
    std::optional<QRect> nearest;
    const auto distance = [&popup](const QRect &place) {
        return std::abs(place.left() - popup.left()) + std::abs(place.top() - popup.top());
    };
    for (const QRect &side : sides) {
        if (screen.contains(side) && (!nearest || distance(side) < distance(*nearest)))
            nearest = side;
    }
    return nearest;
}

/// popup cut to fit the taller band of screen above or below palette, as near its place as the band lets it.
QRect cutIntoTheTallerBand(const QRect &popup, const QRect &palette, const QRect &screen)
{
    const QRect above(QPoint(popup.left(), screen.top()), QPoint(popup.right(), palette.top() - 1));
    const QRect below(QPoint(popup.left(), palette.bottom() + 1), QPoint(popup.right(), screen.bottom()));
    const QRect band = above.height() >= below.height() ? above : below;
    QRect cut = popup;
    cut.setHeight(std::min(popup.height(), band.height()));
    cut.moveTop(std::clamp(popup.top(), band.top(), band.bottom() + 1 - cut.height()));
    return cut;
}
} // namespace VqKeyboardPopupGuardDetail

VqKeyboardPopupGuard::VqKeyboardPopupGuard(VqKeyboardPalette *palette)
    : QObject(palette)
    , m_palette(palette)
{
    // The application's events are watched only while the palette shows.
    palette->installEventFilter(this);
    if (palette->isVisible())
        QCoreApplication::instance()->installEventFilter(this);
}

VqKeyboardPopupGuard::~VqKeyboardPopupGuard() = default;

QRect VqKeyboardPopupGuard::placeApart(const QRect &popup, const QRect &palette, const QRect &screen, bool scrolls)
{
    using namespace VqKeyboardPopupGuardDetail;
    if (!popup.intersects(palette))
        return popup;
    if (scrolls) {
        // A list scrolls through what it no longer shows; less than half of it is hardly a list.
        const QRect part = tallerPartOutside(popup, palette);
        if (2 * part.height() >= popup.height())
            return part;
    }
    return besideTheNearestSide(popup, palette, screen).value_or(cutIntoTheTallerBand(popup, palette, screen));
}

bool VqKeyboardPopupGuard::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type is read before the object is touched: the filter also
    // sees objects of libraries built without type information.
    const QEvent::Type type = event->type();
    if (watched == m_palette && (type == QEvent::Show || type == QEvent::Hide)) {
        if (type == QEvent::Show)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
    const bool placed = type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
    const bool clicked = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                         || type == QEvent::MouseButtonRelease;
    if (!(placed || clicked) || !m_palette->isVisible())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (clicked)
        return passToKey(widget, static_cast<QMouseEvent *>(event));
    if (widget->windowType() == Qt::Popup && !isPalettesOwn(widget))
        keepOffPalette(widget);
    return false;
}

void VqKeyboardPopupGuard::keepOffPalette(QWidget *popup) const
{
    const QRect palette(m_palette->mapToGlobal(QPoint(0, 0)), m_palette->size());
    const QRect screen = popup->screen() ? popup->screen()->availableGeometry() : popup->geometry();
    const QRect place = placeApart(popup->geometry(), palette, screen, qobject_cast<QAbstractScrollArea *>(popup));
    // Setting it moves the pop-up again, which finds it apart then.
    if (place != popup->geometry())
        popup->setGeometry(place);
}

bool VqKeyboardPopupGuard::passToKey(QWidget *receiver, QMouseEvent *event)
{
    VqKeyboardButton *key = nullptr;
    if (event->type() == QEvent::MouseButtonRelease) {
        key = m_pressedKey;
        m_pressedKey = nullptr;
        // A key whose release reaches it the usual way needs nothing more.
        if (receiver == key)
            return false;
    } else {
        // The open pop-up takes every press: one outside it over a key is the key's.
        QWidget *popup = QApplication::activePopupWidget();
        const QPoint position = event->globalPosition().toPoint();
        if (!popup || receiver->window() != popup || isPalettesOwn(popup) || popup->geometry().contains(position))
            return false;
        key = keyAt(position);
        m_pressedKey = key;
    }
    if (!key)
        return false;
    QMouseEvent forwarded(event->type(), key->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
    QCoreApplication::sendEvent(key, &forwarded);
    return true;
}

bool VqKeyboardPopupGuard::isPalettesOwn(const QWidget *popup) const
{
    for (const QWidget *owner = popup->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner == m_palette)
            return true;
    }
    return false;
}

VqKeyboardButton *VqKeyboardPopupGuard::keyAt(const QPoint &globalPosition) const
{
    return qobject_cast<VqKeyboardButton *>(m_palette->childAt(m_palette->mapFromGlobal(globalPosition)));
}
