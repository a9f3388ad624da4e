#pragma once
#include "pdf-merger/AffineMatrix.h"

namespace merge_lib {

/// One placement step of a merged page, as a matrix.
class Transformation
{
public:
    Transformation();
    virtual ~Transformation();
    /// A new transformation of the same kind and parameters, owned by the caller.
    virtual Transformation *clone() const = 0;
    const AffineMatrix &matrix() const;

protected:
    AffineMatrix m_matrix;
};

} // namespace merge_lib
