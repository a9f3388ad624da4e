#pragma once

/// The tools of the stylus palette; VqDrawingController::stylusTool() gives
/// one as an int, -1 before the first tool is set.
enum class VqStylusTool : int {
    Pen = 0,
    Eraser = 1,
    Marker = 2,
    Selector = 3,
    Play = 4,
    Hand = 5,
    ZoomIn = 6,
    ZoomOut = 7,
    Pointer = 8,
    Line = 9,
    Text = 10,
    Capture = 11,
};
