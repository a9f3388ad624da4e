#pragma once
#include "desktop/VqDesktopPropertyPalette.h"

class QString;

/// The desktop mode's pen colours and line widths; a pick, here or anywhere
/// else, closes it.
class VqDesktopPenPalette final : public VqDesktopPropertyPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopPenPalette)
public:
    /// name prefixes the buttons' object names ("desktop").
    VqDesktopPenPalette(QWidget *parent, QWidget *rightPalette, const QString &name);
    ~VqDesktopPenPalette() override;

public Q_SLOTS:
    /// While the desktop palette is minimised a release on one of this
    /// palette's own action buttons no longer closes it.
    void onParentMinimized();
    /// A release on one of this palette's own action buttons closes it.
    void onParentMaximized();

private Q_SLOTS:
    void onButtonReleased();
};
