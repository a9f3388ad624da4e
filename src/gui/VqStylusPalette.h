#pragma once
#include "gui/VqActionPalette.h"

/// The board's tool palette: one button per stylus tool of the main window,
/// at most one tool checked, then the keyboard and snap buttons outside the
/// group. A tool's "id" is its VqStylusTool number.
class VqStylusPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqStylusPalette)
public:
    VqStylusPalette(QWidget *parent, Qt::Orientation orientation);
    /// Unregisters the tool group from the shortcut manager.
    ~VqStylusPalette() override;

    /// Left middle of the parent with the vertical tool-bar setting, else
    /// bottom centre; the palette counts as placed from then on.
    void placeInParent();

Q_SIGNALS:
    /// The checked tool's id after a double click on any button.
    void stylusToolDoubleClicked(int tool);

private Q_SLOTS:
    void stylusToolDoubleClicked();
};
