#pragma once
#include "gui/VqActionPalette.h"

/// A frameless action palette, the base of the desktop annotation's pen,
/// marker and eraser property palettes.
class VqPropertyPalette : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPropertyPalette)
public:
    VqPropertyPalette(Qt::Orientation orientation, QWidget *parent);
    explicit VqPropertyPalette(QWidget *parent = nullptr, const char *name = "propertyPalette");
    ~VqPropertyPalette() override;

private Q_SLOTS:
    /// Does nothing; kept for the connections that name it.
    void onMouseRelease();
};
