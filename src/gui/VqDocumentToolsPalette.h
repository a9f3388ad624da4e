#pragma once
#include "gui/VqActionPalette.h"

/// The documents mode's vertical tool palette: the on-screen keyboard button
/// when the platform has the keyboard, otherwise no button at all.
class VqDocumentToolsPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentToolsPalette)
public:
    explicit VqDocumentToolsPalette(QWidget *parent);
    ~VqDocumentToolsPalette() override;
};
