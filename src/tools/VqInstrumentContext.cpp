#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsScene.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"

#include "app/VqApplication.h"

#include "foundation/VqRotationStep.h"
#include "foundation/VqStylusTool.h"

#include <QPoint>

double VqInstrumentContext::antiScaleRatio()
{
    const VqBoardController *board = VqApplication::boardController;
    return board ? 1.0 / (board->systemScaleFactor() * board->currentZoom()) : 1.0;
}

bool VqInstrumentContext::isHandlingTool()
{
    const int tool = VqDrawingController::instance()->stylusTool();
    return tool == int(VqStylusTool::Selector) || tool == int(VqStylusTool::Play);
}

double VqInstrumentContext::rotationStep()
{
    return VqRotationStep::degrees();
}

int VqInstrumentContext::unitsPerCentimetre(const std::shared_ptr<VqGraphicsScene> &ownPage)
{
    const VqBoardController *board = VqApplication::boardController;
    const std::shared_ptr<VqGraphicsScene> shown = board ? board->activeScene() : nullptr;
    if (shown)
        return shown->backgroundGridSize();
    return ownPage ? ownPage->backgroundGridSize() : 0;
}

void VqInstrumentContext::showAngle(double angleDeg)
{
    if (VqBoardController *board = VqApplication::boardController)
        board->setCursorFromAngle(angleDeg, QPoint());
}
