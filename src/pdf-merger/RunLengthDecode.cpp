/*
 * Expands run-length data into a separate string that replaces the input at the end; encoding
 * reports failure.
 */
#include "pdf-merger/RunLengthDecode.h"

#include <algorithm>

namespace merge_lib {

bool RunLengthDecode::encode(std::string &)
{
    return false;
}

void RunLengthDecode::initialize(Object *)
{
}

bool RunLengthDecode::decode(std::string &bytes)
{
    std::string output;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The bytes 2 a b c 254 x 128 give abcxxx: 2 copies three bytes, 254 repeats one 257 - 254
        // = 3 times and 128 ends the data.
        const auto length = (unsigned char)bytes[i++];
        if (length == 128)
            break;
        if (length < 128) {
            // Truncated data yields the bytes that are left.
            const std::size_t copied = std::min<std::size_t>(length + 1u, bytes.size() - i);
            output.append(bytes, i, copied);
            i += copied;
        } else if (i < bytes.size()) {
            output.append(std::size_t(257 - length), bytes[i++]);
        }
    }
    bytes = std::move(output);
    return true;
}

} // namespace merge_lib
