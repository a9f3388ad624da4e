#pragma once
#include "gui/VqDockPalette.h"

/// The dock palette at the left edge of the board's container; it hosts the
/// page navigator. Its open width and collapsed state are stored per mode
/// (the board mode, and all others together), and it is at most 45 % as wide
/// as its parent.
class VqLeftPalette final : public VqDockPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqLeftPalette)
public:
    /// parent (the board's container) must be set.
    VqLeftPalette(QWidget *parent, const char *name);
    ~VqLeftPalette() override;

public Q_SLOTS:
    /// The next switch to the board mode selects the page navigator again.
    void onDocumentSet(std::shared_ptr<VqDocumentProxy> documentProxy) override;

protected:
    void updateMaxWidth() override;
};
