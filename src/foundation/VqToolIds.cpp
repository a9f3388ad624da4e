#include "foundation/VqToolIds.h"

#include <QLatin1String>

namespace {
QString toolUri(const char *name)
{
    return QStringLiteral("Veltrotool://") + QLatin1String(name);
}
} // namespace

QString VqToolIds::mask() { return toolUri("Veltro/mask"); }
QString VqToolIds::ruler() { return toolUri("ruler"); }
QString VqToolIds::axes() { return toolUri("axes"); }
QString VqToolIds::compass() { return toolUri("compass"); }
QString VqToolIds::protractor() { return toolUri("protractor"); }
QString VqToolIds::triangle() { return toolUri("triangle"); }
QString VqToolIds::magnifier() { return toolUri("magnifier"); }
QString VqToolIds::cache() { return toolUri("cache"); }

QStringList VqToolIds::all()
{
    return {mask(), ruler(), axes(), compass(), protractor(), triangle(), magnifier(), cache()};
}
