#pragma once
#include <QString>
#include <QStringView>

/// The number and truth-value forms of the page files. Everything is written
/// and parsed in the C locale, whatever the user's locale.
///
/// Writing: the short form is C's "%g" with six significant digits (1, 0.5,
/// -12.25, 0.0001, 1e+06, 2.5e+06, 1.5e-05); the fixed forms have exactly six or
/// two decimals (12.000000, 0.50). A value with six significant digits reads
/// back unchanged in single precision (FLT_DIG is 6), so short-form text
/// survives a save and reload exactly.
///
/// Reading: single precision like QString::toFloat(), white space around the
/// text ignored, then widened to qreal. Text that is no number, and numbers
/// that are not finite (nan, inf, overflow), read as 0 with *ok false, so no
/// file can put a NaN into a transform or a size.
class VqPageFileNumbers final
{
public:
    VqPageFileNumbers() = delete;

    static QString shortForm(qreal value);
    static QString sixDecimals(qreal value);
    static QString twoDecimals(qreal value);

    static qreal toReal(QStringView text, bool *ok = nullptr);
    /// A decimal integer (white space around it ignored); 0 with *ok false otherwise.
    static int toInt(QStringView text, bool *ok = nullptr);
    /// The item attributes' truth reading: exactly "true" or "1" (case-sensitive)
    /// is true, any other text false. Callers leave the item untouched for an
    /// absent or empty attribute before asking.
    static bool isTrue(QStringView text);
    /// The written truth form: "true" or "false".
    static QString truthText(bool value);
};
