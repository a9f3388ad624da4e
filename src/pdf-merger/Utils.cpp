/*
 * Converts between numbers and text, reads byte ranges of files and classifies characters for code
 * that handles PDF text. Number output goes through streams fixed to the classic locale, and file
 * access through one opening helper, so that a file that cannot be opened gives the same exception
 * everywhere here. The functions keep no state between calls; failures are thrown as Exception.
 */
#include "pdf-merger/Utils.h"

#include "pdf-merger/Exception.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

namespace merge_lib {
namespace Utils {

namespace {
std::ifstream openForReading(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open())
        throw Exception("File " + fileName + " is absent");
    return file;
}

std::ostringstream cLocaleStream()
{
    // A new stream takes the global locale, which may write a comma as the decimal point; the
    // classic one writes a point.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}
} // namespace

std::int32_t decimalValue(const std::string &text)
{
    const std::size_t firstNonZero = text.find_first_not_of('0');
    if (!text.empty() && firstNonZero == std::string::npos)
        return 0;
    // Empty text skips substr(), which would throw std::out_of_range for npos, and fails the next
    // test instead. "007" becomes "7".
    const std::string significant = text.size() < 2 ? text : text.substr(firstNonZero);
    // At most 10 digits are let through, so stoll() cannot overflow; 2147483648 passes here and is
    // refused by the INT32_MAX test.
    if (significant.empty() || significant.find_first_not_of(digits) != std::string::npos || significant.size() > 10)
        throw Exception("Internal error");
    const std::int64_t value = std::stoll(significant);
    if (value > INT32_MAX)
        throw Exception("Internal error");
    return std::int32_t(value);
}

std::string unsignedText(std::int64_t value)
{
    return std::to_string(value);
}

std::string doubleText(double value)
{
    std::ostringstream stream = cLocaleStream();
    // Without std::fixed the precision counts significant digits: 0.1234567 gives 0.123457, and
    // 0.5 stays 0.5.
    stream << std::setprecision(6) << value;
    return stream.str();
}

std::string fixedText(double value)
{
    std::ostringstream stream = cLocaleStream();
    stream << std::fixed << std::setprecision(6) << value;
    return stream.str();
}

bool nearlyEqual(double a, double b, double tolerance)
{
    // The comparison is strict: a difference equal to the tolerance is not near, and a NaN is near
    // nothing.
    return std::fabs(a - b) < tolerance;
}

double snapToZero(double &value)
{
    if (std::fabs(value) < 1e-10)
        value = 0;
    return value;
}

std::int64_t fileLength(const std::string &fileName)
{
    std::ifstream file = openForReading(fileName);
    file.seekg(0, std::ios::end);
    return std::int64_t(file.tellg());
}

std::string readFilePart(const std::string &fileName, std::int64_t offset, std::int64_t length)
{
    std::ifstream file = openForReading(fileName);
    std::string bytes;
    // Tested before resize(), where a negative length would turn into a huge unsigned size.
    if (offset < 0 || length < 0)
        throw Exception("Cannot read " + fileName + " at " + unsignedText(offset));
    bytes.resize(std::size_t(length));
    file.seekg(offset);
    file.read(bytes.data(), length);
    if (file.gcount() != length)
        throw Exception("Cannot read " + fileName + " at " + unsignedText(offset));
    return bytes;
}

void trim(std::string &text)
{
    const std::size_t first = text.find_first_not_of(whitespaces);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // The tail goes first, which leaves the index in first valid: " ab " becomes " ab", then "ab".
    text.erase(text.find_last_not_of(whitespaces) + 1);
    text.erase(0, first);
}

bool isWhitespace(char c)
{
    // strchr() also finds the terminating null of the list, so '\0' has to be ruled out
    // beforehand.
    return c != '\0' && std::strchr(whitespaces, c) != nullptr;
}

bool isWhitespaceOrDelimiter(char c)
{
    return c != '\0' && std::strchr(whitespacesAndDelimiters, c) != nullptr;
}

} // namespace Utils
} // namespace merge_lib
