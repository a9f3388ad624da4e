#pragma once
#include "desktop/VqDesktopPropertyPalette.h"

class QString;

/// The desktop mode's eraser sizes, starting at the stored one, and the
/// "Erase Annotations" button; either closes it.
class VqDesktopEraserPalette final : public VqDesktopPropertyPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopEraserPalette)
public:
    /// name prefixes the buttons' object names ("desktop").
    VqDesktopEraserPalette(QWidget *parent, QWidget *rightPalette, const QString &name);
    ~VqDesktopEraserPalette() override;
};
