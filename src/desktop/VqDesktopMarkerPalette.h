#pragma once
#include "desktop/VqDesktopPropertyPalette.h"

class QString;

/// The desktop mode's marker colours and line widths; a pick, here or
/// anywhere else, closes it.
class VqDesktopMarkerPalette final : public VqDesktopPropertyPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopMarkerPalette)
public:
    /// name prefixes the buttons' object names ("desktop").
    VqDesktopMarkerPalette(QWidget *parent, QWidget *rightPalette, const QString &name);
    ~VqDesktopMarkerPalette() override;
};
