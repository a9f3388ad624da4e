/*
 * Answers the instruments by asking the page context or the rotation settings afresh on each call;
 * nothing is kept here, so a changed tool, page or step counts from the next call.
 */
#include "tools/VqInstrumentContext.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqRotationStep.h"
#include "foundation/VqStylusToolRules.h"

#include <QPoint>

bool VqInstrumentContext::isHandlingTool()
{
    return VqStylusToolRules::handlesItems(VqPageContext::current().stylusTool());
}

double VqInstrumentContext::rotationStep()
{
    return VqRotationStep::degrees();
}

int VqInstrumentContext::unitsPerCentimetre(const std::shared_ptr<VqGraphicsScene> &ownPage)
{
    if (const std::shared_ptr<VqGraphicsScene> shown = VqPageContext::current().activeScene())
        return shown->backgroundGridSize();
    // 0 means no scale is known: test for it before dividing.
    return ownPage ? ownPage->backgroundGridSize() : 0;
}

void VqInstrumentContext::showAngle(double angleDeg)
{
    VqPageContext::current().setCursorFromAngle(angleDeg, QPoint());
}
