/*
 * Names a palette page and shows or hides it by what its shownInMode() answers.
 */
#include "gui/VqDockPaletteWidget.h"

VqDockPaletteWidget::VqDockPaletteWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
}

VqDockPaletteWidget::~VqDockPaletteWidget() = default;

void VqDockPaletteWidget::slot_changeMode(eVqDockPaletteWidgetMode newMode)
{
    setVisible(shownInMode(newMode));
}
