/*
 * Turns base-85 text back into bytes: five characters build up one 32-bit tuple, which
 * appendTuple() writes out as four bytes. The result grows in a separate string and replaces the
 * input when a "~" is reached; a bad character leaves the input as it was. encode() refuses, and
 * no parameters are read.
 */
#include "pdf-merger/ASCII85Decode.h"

#include <cstdint>
#include <cstring>
#include <iostream>

namespace merge_lib {

namespace {
// Writes the highest byte first: 0x41424344 with byteCount 2 gives "AB".
void appendTuple(std::string &output, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        output += char((value >> (24 - 8 * i)) & 0xff);
}
} // namespace

bool ASCII85Decode::encode(std::string &)
{
    return false;
}

void ASCII85Decode::initialize(Object *)
{
}

bool ASCII85Decode::decode(std::string &bytes)
{
    static const std::uint32_t powers[5] = {85u * 85 * 85 * 85, 85u * 85 * 85, 85u * 85, 85u, 1u};
    std::string output;
    std::uint32_t tuple = 0;
    int count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '\x7f')
            continue;
        // Stands for a whole group, so it counts only between groups, when no digit is pending.
        if (c == 'z' && count == 0) {
            output.append(4, '\0');
            continue;
        }
        if (c == 'z') {
            std::cerr << "Z inside of acii85 5-tuple!\n";
            return false;
        }
        if (c == '~') {
            if (i + 1 == bytes.size()) {
                std::cerr << "~ without > in ascii85 stream!\n = [" << c << "]\n";
                bytes = output;
                return false;
            }
            if (bytes[i + 1] == '>' && count > 0) {
                if (count == 1)
                    std::cerr << "Asci85Filter - unexpected len = " << 0 << "\n";
                // Rounds a short last group up, since cutting off its low bytes would otherwise
                // lose one. "5l~>" has digits 20 and 75, making 1090071875, whose top byte is 64;
                // adding 614125 makes that byte 65, the "A" that was encoded. Two characters give
                // one byte.
                tuple += powers[std::size_t(count - 1)];
                appendTuple(output, tuple, count - 1);
            }
            bytes = output;
            return true;
        }
        if (c < '!' || c > 'u') {
            std::cerr << "bag character in ascii85 block[" << c << "]\n";
            return false;
        }
        tuple += std::uint32_t(c - '!') * powers[std::size_t(count)];
        if (++count == 5) {
            appendTuple(output, tuple, 4);
            tuple = 0;
            count = 0;
        }
    }
    // Data without its end marker may be cut short: it is not taken as decoded.
    return false;
}

} // namespace merge_lib
