/*
 * Configures an action palette to have no frame. The constructor taking a name delegates to the
 * one taking an orientation, so both clear the frame flag.
 */
#include "gui/VqPropertyPalette.h"

#include <QString>

VqPropertyPalette::VqPropertyPalette(Qt::Orientation orientation, QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, orientation)
{
    m_frameVisible = false; // not shown yet: no repaint
}

VqPropertyPalette::VqPropertyPalette(QWidget *parent, const char *name)
    : VqPropertyPalette(Qt::Vertical, parent)
{
    setObjectName(QString::fromLatin1(name));
}

VqPropertyPalette::~VqPropertyPalette() = default;

void VqPropertyPalette::onMouseRelease()
{
}
