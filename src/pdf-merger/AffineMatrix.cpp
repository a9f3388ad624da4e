/*
 * Combines, applies and prints affine transforms. Results of multiply() pass through the
 * constructor, so they get the same snapping to zero as entries given directly.
 */
#include "pdf-merger/AffineMatrix.h"

#include "pdf-merger/Utils.h"

namespace merge_lib {

AffineMatrix::AffineMatrix()
    : AffineMatrix(1, 0, 0, 1, 0, 0)
{
}

AffineMatrix::AffineMatrix(double a, double b, double c, double d, double e, double f)
    : a(a), b(b), c(c), d(d), e(e), f(f)
{
    normalize();
}

// Order matters: scaling by 2 and then moving by 5 gives e = 5, the other way round e = 10.
void AffineMatrix::multiply(const AffineMatrix &o)
{
    *this = AffineMatrix(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                         e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f);
}

void AffineMatrix::apply(double &x, double &y) const
{
    // Kept aside because the next line still needs the old x.
    const double mappedX = a * x + c * y + e;
    y = b * x + d * y + f;
    x = mappedX;
}

std::string AffineMatrix::toArrayText() const
{
    using Utils::doubleText;
    return "[ " + doubleText(a) + " " + doubleText(b) + " " + doubleText(c) + " " + doubleText(d) + " "
           + doubleText(e) + " " + doubleText(f) + " ]\n";
}

std::string AffineMatrix::toCmText() const
{
    using Utils::fixedText;
    return fixedText(a) + " " + fixedText(b) + " " + fixedText(c) + " " + fixedText(d) + " " + fixedText(e) + " "
           + fixedText(f) + " cm\n";
}

void AffineMatrix::normalize()
{
    // Rounding leftovers such as 6e-17 would otherwise print with an exponent, which PDF numbers
    // do not allow.
    for (double *entry : {&a, &b, &c, &d, &e, &f})
        Utils::snapToZero(*entry);
}

} // namespace merge_lib
