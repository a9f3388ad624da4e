#pragma once
#include <QtGlobal>

#include <memory>

class VqGraphicsScene;

/// What the instruments read of the board around them, through the page
/// context; each works without a board.
class VqInstrumentContext final
{
public:
    VqInstrumentContext() = delete;

    /// Whether the current stylus tool is the selector or play, which handle instruments.
    static bool isHandlingTool();
    /// The settings' rotation step, in degrees, as read now; 0 when it cannot be snapped to.
    static double rotationStep();
    /// Scene units per centimetre: the grid size of the page the board shows,
    /// else of ownPage (a page read or drawn while not shown); 0 without either.
    static int unitsPerCentimetre(const std::shared_ptr<VqGraphicsScene> &ownPage);
    /// Shows angleDeg as the control view's cursor; nothing without a board.
    static void showAngle(double angleDeg);
};
