#pragma once
#include <cstdint>
#include <string>

namespace merge_lib {

/// Text and file helpers of the PDF library. PDF text is 8-bit bytes in
/// std::string; numbers are written in the C locale whatever the user's locale.
namespace Utils {

inline constexpr const char *whitespaces = " \t\f\v\n\r";
inline constexpr const char *delimiters = "()<>{}/%][";
inline constexpr const char *whitespacesAndDelimiters = " \t\f\v\n\r()<>{}/%][";
inline constexpr const char *digits = "0123456789";

/// A plain run of decimal digits (leading zeros allowed) as a number; anything
/// else, or a value beyond 32 bits, throws "Internal error".
std::int32_t decimalValue(const std::string &text);
std::string unsignedText(std::int64_t value);
/// The printf %g rule: 6 significant digits, no trailing zeros.
std::string doubleText(double value);
/// The printf %f rule: six digits after the point.
std::string fixedText(double value);
bool nearlyEqual(double a, double b, double tolerance);
/// Sets a value within 1e-10 of 0 to exactly 0 and returns it.
double snapToZero(double &value);
/// The file's size in bytes; throws "File <name> is absent" when it cannot be opened.
std::int64_t fileLength(const std::string &fileName);
/// length bytes of the file from offset; throws when it cannot be opened or
/// holds fewer bytes there.
std::string readFilePart(const std::string &fileName, std::int64_t offset, std::int64_t length);
void trim(std::string &text);
bool isWhitespace(char c);
bool isWhitespaceOrDelimiter(char c);

} // namespace Utils
} // namespace merge_lib
