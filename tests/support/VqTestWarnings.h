#pragma once
#include <QRegularExpression>

/// Warning patterns for QTest::failOnWarning().
namespace VqTestWarnings {
/// Every warning but the one the offscreen platform writes whenever a window
/// with a layout is shown.
QRegularExpression anyButThePlatforms();
} // namespace VqTestWarnings
