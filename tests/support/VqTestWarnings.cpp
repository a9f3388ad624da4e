#include "support/VqTestWarnings.h"

namespace VqTestWarnings {

namespace {
// The offscreen platform's own: it keeps no size hints and, for the web
// engine starting (at times only once a test runs), offers no GPU backend.
const QString platformWarning =
    QStringLiteral("(This plugin does not support propagateSizeHints\\(\\)|No suitable graphics backend found)");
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
