/*
 * Closes the pen palette when one of its own action buttons is released while the desktop palette
 * is maximised. The constructor builds the rows, then calls the maximised slot, so the palette
 * starts out closing on release. The two slots only make and break that one connection per button.
 */
#include "desktop/VqDesktopPenPalette.h"

#include "gui/VqActionPaletteButton.h"

#include <QAbstractButton>
#include <QString>

VqDesktopPenPalette::VqDesktopPenPalette(QWidget *parent, QWidget *rightPalette, const QString &name)
    : VqDesktopPropertyPalette(parent, rightPalette)
{
    addColorAndWidthRows(name);
    onParentMaximized();
}

VqDesktopPenPalette::~VqDesktopPenPalette() = default;

void VqDesktopPenPalette::onParentMinimized()
{
    for (VqActionPaletteButton *button : std::as_const(m_buttons))
        disconnect(button, &QAbstractButton::released, this, &VqDesktopPenPalette::onButtonReleased);
}

void VqDesktopPenPalette::onParentMaximized()
{
    // Unique: the desktop palette signals every maximising, not only the first.
    for (VqActionPaletteButton *button : std::as_const(m_buttons))
        connect(button, &QAbstractButton::released, this, &VqDesktopPenPalette::onButtonReleased,
                Qt::UniqueConnection);
}

void VqDesktopPenPalette::onButtonReleased()
{
    close();
}
