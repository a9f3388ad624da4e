/*
 * Builds a rotation matrix from degrees, converted to radians for cos and sin. clone() starts
 * again from the kept angle.
 */
#include "pdf-merger/Rotation.h"

#include <cmath>

namespace merge_lib {

Rotation::Rotation(double angle)
    : m_angle(angle)
{
    const double r = angle * 0.017453292519943295;
    m_matrix = AffineMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
}

Transformation *Rotation::clone() const
{
    return new Rotation(m_angle);
}

double Rotation::angle() const
{
    return m_angle;
}

} // namespace merge_lib
