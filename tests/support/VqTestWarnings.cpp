#include "support/VqTestWarnings.h"

namespace VqTestWarnings {

QRegularExpression anyButThePlatforms()
{
    return QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints\\(\\)$)"));
}

} // namespace VqTestWarnings
