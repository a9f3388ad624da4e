/*
 * Gives a push button its object name and a fixed style sheet: bold 12-pixel text on a grey
 * background with rounded corners and padding.
 */
#include "library/VqFeatureItemButton.h"

#include <QString>
#include <QWidget>

VqFeatureItemButton::VqFeatureItemButton(QWidget *parent, const char *name)
    : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    setStyleSheet(QStringLiteral("background-color : #DDDDDD; color : #555555; border-radius : 6px; padding : 5px; "
                                 "font-weight : bold; font-size : 12px;"));
}

VqFeatureItemButton::~VqFeatureItemButton() = default;
