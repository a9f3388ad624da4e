/*
 * Puts one factor on both diagonal places of the matrix, so proportions hold; clone() rebuilds
 * from it.
 */
#include "pdf-merger/Scaling.h"

namespace merge_lib {

Scaling::Scaling(double factor)
    : m_factor(factor)
{
    m_matrix = AffineMatrix(factor, 0, 0, factor, 0, 0);
}

Transformation *Scaling::clone() const
{
    return new Scaling(m_factor);
}

double Scaling::factor() const
{
    return m_factor;
}

} // namespace merge_lib
