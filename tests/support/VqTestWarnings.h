#pragma once
#include <QRegularExpression>
#include <QString>

/// Warning patterns for QTest::failOnWarning().
namespace VqTestWarnings {
/// Every warning but the one the offscreen platform writes whenever a window
/// with a layout is shown.
QRegularExpression anyButThePlatforms();
/// The same, also letting pass what the offscreen platform writes when a
/// popup menu opens (it can neither raise it nor grab the keyboard or the mouse).
QRegularExpression anyButThePlatformsOrPopups();
/// The same as anyButThePlatforms(), also letting pass the warnings that
/// match the whole of alsoAllowed (a regular expression).
QRegularExpression anyButThePlatformsOr(const QString &alsoAllowed);
} // namespace VqTestWarnings
