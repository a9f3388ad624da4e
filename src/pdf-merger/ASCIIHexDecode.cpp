/*
 * Turns pairs of hexadecimal digits back into bytes, skipping whitespace and ">". decode() holds
 * the first digit of a pair until the second arrives, and replaces its input only after the loop
 * that reads it.
 */
#include "pdf-merger/ASCIIHexDecode.h"

#include "pdf-merger/Utils.h"

namespace merge_lib {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}
} // namespace

bool ASCIIHexDecode::encode(std::string &)
{
    return false;
}

void ASCIIHexDecode::initialize(Object *)
{
}

bool ASCIIHexDecode::decode(std::string &bytes)
{
    std::string output;
    output.reserve(bytes.size() / 2);
    // -1 means no digit is waiting; 0 cannot, being a valid digit.
    int high = -1;
    for (const char c : bytes) {
        if (c == '>' || Utils::isWhitespace(c))
            continue;
        if (high < 0) {
            high = hexValue(c);
        } else {
            // "4A" gives 4 * 16 + 10 = 74, the byte "J".
            output += char(high * 16 + hexValue(c));
            high = -1;
        }
    }
    bytes = std::move(output);
    return true;
}

} // namespace merge_lib
