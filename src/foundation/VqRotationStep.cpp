#include "foundation/VqRotationStep.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QVariant>

#include <cmath>

double VqRotationStep::degrees()
{
    // Snapping divides the angle by the step and rounds it to an int: a finer
    // step overflows that int, and no screen shows the difference anyway.
    const double stepDeg = VqSettings::instance()->appRotationAngleStep->get().toDouble();
    return std::isfinite(stepDeg) && stepDeg >= minimumDeg ? stepDeg : 0.0;
}
