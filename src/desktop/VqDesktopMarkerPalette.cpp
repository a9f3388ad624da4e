/*
 * Fills the marker's property palette with the base class's colour and width rows, prefixed by
 * name.
 */
#include "desktop/VqDesktopMarkerPalette.h"

#include <QString>

VqDesktopMarkerPalette::VqDesktopMarkerPalette(QWidget *parent, QWidget *rightPalette, const QString &name)
    : VqDesktopPropertyPalette(parent, rightPalette)
{
    addColorAndWidthRows(name);
}

VqDesktopMarkerPalette::~VqDesktopMarkerPalette() = default;
