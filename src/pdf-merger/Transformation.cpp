/*
 * Gives read access to the matrix that a subclass fills in its constructor.
 */
#include "pdf-merger/Transformation.h"

namespace merge_lib {

Transformation::Transformation() = default;
Transformation::~Transformation() = default;

const AffineMatrix &Transformation::matrix() const
{
    return m_matrix;
}

} // namespace merge_lib
