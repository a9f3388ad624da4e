#pragma once
#include "gui/VqActionPalette.h"

/// The web mode's vertical tool palette: the capture buttons, showing the
/// page on the display, and the on-screen keyboard when the platform has it.
class VqWebToolsPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWebToolsPalette)
public:
    explicit VqWebToolsPalette(QWidget *parent);
    ~VqWebToolsPalette() override;
};
