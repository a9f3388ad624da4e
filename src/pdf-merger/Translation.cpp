/*
 * Puts the shift into the last two matrix places, leaving size and direction alone; clone()
 * rebuilds from the kept distances.
 */
#include "pdf-merger/Translation.h"

namespace merge_lib {

Translation::Translation(double dx, double dy)
    : m_dx(dx)
    , m_dy(dy)
{
    m_matrix = AffineMatrix(1, 0, 0, 1, dx, dy);
}

Transformation *Translation::clone() const
{
    return new Translation(m_dx, m_dy);
}

double Translation::dx() const
{
    return m_dx;
}

double Translation::dy() const
{
    return m_dy;
}

} // namespace merge_lib
