/*
 * Measures the icon once in the constructor and uses that size for both the minimum size and the
 * painted pixmap, centred horizontally at the top.
 */
#include "gui/VqIconButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

VqIconButton::VqIconButton(QWidget *parent, const QIcon &icon)
    : QAbstractButton(parent)
    , m_iconSize(icon.actualSize(QSize(128, 128), QIcon::Normal, QIcon::Off))
{
    setIcon(icon);
    setCheckable(true);
}

VqIconButton::~VqIconButton() = default;

QSize VqIconButton::minimumSizeHint() const
{
    return m_iconSize;
}

void VqIconButton::mousePressEvent(QMouseEvent *event)
{
    setChecked(true);
    QAbstractButton::mousePressEvent(event);
}

void VqIconButton::mouseDoubleClickEvent(QMouseEvent *)
{
    // The base class is not called, so the second press neither checks nor presses the button.
    emit doubleClicked();
}

void VqIconButton::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = icon().pixmap(m_iconSize, isChecked() ? QIcon::Selected : QIcon::Normal, QIcon::Off);
    QPainter painter(this);
    painter.drawPixmap((width() - pixmap.width()) / 2, 0, pixmap);
}
