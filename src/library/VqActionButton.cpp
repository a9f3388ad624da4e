/*
 * Binds a tool button to an action and gives it a fixed look: a 24-pixel icon without text on a
 * transparent background.
 */
#include "library/VqActionButton.h"

#include <QAction>
#include <QSize>
#include <QString>
#include <QWidget>

VqActionButton::VqActionButton(QWidget *parent, QAction *action, const char *name)
    : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    addAction(action);
    setDefaultAction(action);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton {color: white; font-weight: bold; font-family: Arial; "
                                 "background-color: transparent; border: none}"));
}

VqActionButton::~VqActionButton() = default;
