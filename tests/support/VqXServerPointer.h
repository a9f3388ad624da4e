#pragma once
#include <QPoint>

/// The X server's pointer driven through XTest, as a user's mouse is: the
/// events come back to the application through the server. Each call returns
/// false when the application has no X connection (any platform but xcb).
namespace VqXServerPointer {
/// Moves the pointer to a global position.
bool moveTo(QPoint globalPos);
/// Presses or releases the first button where the pointer is.
bool press();
bool release();
/// A press and a release of the first button at a global position.
bool clickAt(QPoint globalPos);
} // namespace VqXServerPointer
