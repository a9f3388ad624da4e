/*
 * A frameless button that takes its icon, text and click from its default action and reports
 * double clicks through a separate signal.
 */
#include "gui/VqActionPaletteButton.h"

#include <QAction>
#include <QMouseEvent>
#include <QPoint>
#include <QSize>

VqActionPaletteButton::VqActionPaletteButton(QAction *action, QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(32, 32));
    setDefaultAction(action);
    setStyleSheet(QStringLiteral("QToolButton {color: white; font-weight: bold; font-family: Arial; "
                                 "background-color: transparent; border: none}"));
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("vqActionPaletteButton"));
}

VqActionPaletteButton::~VqActionPaletteButton() = default;

// QWidget's own handler would pass the second press to mousePressEvent(); leaving it out keeps
// that press from counting as another click.
void VqActionPaletteButton::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}

bool VqActionPaletteButton::hitButton(const QPoint &) const
{
    return true;
}
