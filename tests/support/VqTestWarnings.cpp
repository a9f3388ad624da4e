#include "support/VqTestWarnings.h"

namespace VqTestWarnings {

QRegularExpression anyButThePlatforms()
{
    return QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints\\(\\)$)"));
}

QRegularExpression anyButThePlatformsOrPopupGrabs()
{
    return QRegularExpression(QStringLiteral(
        "^(?!This plugin does not support (propagateSizeHints\\(\\)|grabbing the (keyboard|mouse))$)"));
}

} // namespace VqTestWarnings
