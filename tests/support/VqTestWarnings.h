#pragma once
#include <QRegularExpression>

/// Warning patterns for QTest::failOnWarning().
namespace VqTestWarnings {
/// Every warning but the one the offscreen platform writes whenever a window
/// with a layout is shown.
QRegularExpression anyButThePlatforms();
/// The same, also letting pass what the offscreen platform writes when a
/// popup menu opens (it cannot grab the keyboard or the mouse).
QRegularExpression anyButThePlatformsOrPopupGrabs();
} // namespace VqTestWarnings
