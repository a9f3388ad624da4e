#include "keyboard/VqKeyboardPalette.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

VqKeyboardPalette::VqKeyboardPalette(QWidget *parent)
    : VqFloatingPalette(eMinimizedLocation_None, parent)
{
    VqFloatingPalette::setVisible(false);
}

VqKeyboardPalette::~VqKeyboardPalette() = default;

void VqKeyboardPalette::setVisible(bool visible)
{
    m_visible = visible;
    VqFloatingPalette::setVisible(visible);
}

void VqKeyboardPalette::adjustSizeToContents(bool)
{
    const QRect before = geometry();
    resize(preferredSize());
    move(before.center().x() - width() / 2, before.bottom() - height() + 1);
}

void VqKeyboardPalette::showKeyboard(bool show)
{
    m_shown = show;
    emit keyboardActivated(show);
}
