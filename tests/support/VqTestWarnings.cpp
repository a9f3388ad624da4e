#include "support/VqTestWarnings.h"

namespace VqTestWarnings {

namespace {
const QString platformWarning = QStringLiteral("This plugin does not support propagateSizeHints\\(\\)");
} // namespace

QRegularExpression anyButThePlatforms()
{
    return QRegularExpression(QStringLiteral("^(?!%1$)").arg(platformWarning));
}

QRegularExpression anyButThePlatformsOr(const QString &alsoAllowed)
{
    return QRegularExpression(QStringLiteral("^(?!%1$|(%2)$)").arg(platformWarning, alsoAllowed));
}

QRegularExpression anyButThePlatformsOrPopups()
{
    return anyButThePlatformsOr(
        QStringLiteral("This plugin does not support (raise\\(\\)|grabbing the (keyboard|mouse))"));
}

} // namespace VqTestWarnings
