#pragma once
#include "pdf-merger/Transformation.h"

namespace merge_lib {

/// A shift by (dx, dy) points.
class Translation final : public Transformation
{
public:
    Translation(double dx, double dy);
    Transformation *clone() const override;
    double dx() const;
    double dy() const;

private:
    double m_dx;
    double m_dy;
};

} // namespace merge_lib
