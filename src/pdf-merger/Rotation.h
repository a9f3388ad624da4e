#pragma once
#include "pdf-merger/Transformation.h"

namespace merge_lib {

/// A rotation by angle degrees, counter-clockwise.
class Rotation final : public Transformation
{
public:
    explicit Rotation(double angle);
    Transformation *clone() const override;
    double angle() const;

private:
    double m_angle;
};

} // namespace merge_lib
