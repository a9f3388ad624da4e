#pragma once
#include <string>

namespace merge_lib {

/// The PDF matrix [a b c d e f] (a point maps to (a x + c y + e, b x + d y + f));
/// entries within 1e-10 of 0 are kept as exactly 0.
class AffineMatrix
{
public:
    AffineMatrix();
    AffineMatrix(double a, double b, double c, double d, double e, double f);

    /// This becomes this followed by other.
    void multiply(const AffineMatrix &other);
    void apply(double &x, double &y) const;
    /// "[ a b c d e f ]\n" in the %g format.
    std::string toArrayText() const;
    /// "a b c d e f cm\n" in the %f format.
    std::string toCmText() const;

    double a, b, c, d, e, f;

private:
    void normalize();
};

} // namespace merge_lib
