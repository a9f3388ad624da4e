#pragma once
#include "pdf-merger/Transformation.h"

namespace merge_lib {

/// A uniform scaling by factor.
class Scaling final : public Transformation
{
public:
    explicit Scaling(double factor);
    Transformation *clone() const override;
    double factor() const;

private:
    double m_factor;
};

} // namespace merge_lib
