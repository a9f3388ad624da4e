#include "support/VqTestWarnings.h"

namespace VqTestWarnings {

QRegularExpression anyButThePlatforms()
{
    return QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints\\(\\)$)"));
}

QRegularExpression anyButThePlatformsOrPopups()
{
    return QRegularExpression(QStringLiteral(
        "^(?!This plugin does not support (propagateSizeHints\\(\\)|raise\\(\\)|grabbing the (keyboard|mouse))$)"));
}

} // namespace VqTestWarnings
