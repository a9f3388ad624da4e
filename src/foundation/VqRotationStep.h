#pragma once

/// The step, in degrees, to which rotations and the line tool snap: the
/// setting App/RotationAngleStep.
class VqRotationStep final
{
public:
    VqRotationStep() = delete;

    static constexpr double minimumDeg = 0.01;
    /// The setting as read now; 0 (no snapping) for a step that is not a
    /// number, not positive or finer than minimumDeg.
    static double degrees();
};
