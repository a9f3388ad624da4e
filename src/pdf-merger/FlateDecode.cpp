/*
 * Converts stream bytes to and from the zlib format in place. initialize decides whether decode
 * has a second stage: a header with /DecodeParms gives it a FilterPredictor, which receives the
 * inflated bytes. Both directions build their result in a separate string and replace the caller's
 * bytes only once zlib has finished without error.
 */
#include "pdf-merger/FlateDecode.h"

#include "pdf-merger/FilterPredictor.h"
#include "pdf-merger/Object.h"

#include <zlib.h>

#include <algorithm>
#include <iostream>

namespace merge_lib {

namespace {
const std::size_t growthStep = 65535;

void reportZlibError(const char *step, int code)
{
    std::cout << step << " ZLIB error:" << code << std::endl;
}
} // namespace

// Defined here, where FilterPredictor is complete, because destroying the unique_ptr needs the
// full type.
FlateDecode::FlateDecode() = default;
FlateDecode::~FlateDecode() = default;

bool FlateDecode::encode(std::string &bytes)
{
    z_stream stream{};
    int code = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    if (code != Z_OK) {
        reportZlibError("deflateInit", code);
        return false;
    }
    // deflateBound gives an upper limit for the result, so a single deflate call with Z_FINISH can
    // end the stream.
    std::string output(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    code = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    const int endCode = deflateEnd(&stream);
    if (endCode != Z_OK)
        reportZlibError("deflateEnd", endCode);
    if (code != Z_STREAM_END || endCode != Z_OK)
        return false;
    output.resize(produced);
    bytes = std::move(output);
    return true;
}

bool FlateDecode::decode(std::string &bytes)
{
    z_stream stream{};
    int code = inflateInit(&stream);
    if (code != Z_OK) {
        reportZlibError("InflateInit", code);
        return false;
    }
    std::string output;
    stream.next_in = reinterpret_cast<Bytef *>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    do {
        // Entered at once with both sizes 0, then whenever the buffer is full, giving 65535,
        // 131070, 262140 bytes and so on. next_out has to be set again since resize may move the
        // buffer.
        if (stream.total_out >= output.size()) {
            // Doubling keeps large streams linear; small ones grow by the fixed step.
            output.resize(output.size() + std::max(growthStep, output.size()));
            stream.next_out = reinterpret_cast<Bytef *>(output.data() + stream.total_out);
            stream.avail_out = uInt(output.size() - stream.total_out);
        }
        // Input that ends too early stops making progress and yields Z_BUF_ERROR, which leaves the
        // loop.
        code = inflate(&stream, Z_NO_FLUSH);
    } while (code == Z_OK);
    const uLong produced = stream.total_out;
    if (code != Z_STREAM_END) {
        reportZlibError("Deflate", code);
        inflateEnd(&stream);
        return false;
    }
    code = inflateEnd(&stream);
    if (code != Z_OK) {
        reportZlibError("InflateEnd", code);
        return false;
    }
    output.resize(produced);
    bytes = std::move(output);
    return !m_predictor || m_predictor->decode(bytes);
}

void FlateDecode::initialize(Object *object)
{
    // A reused decoder must not apply the previous object's predictor.
    m_predictor.reset();
    std::string header;
    object->headerText(header);
    if (header.find("/DecodeParms") == std::string::npos)
        return;
    m_predictor = std::make_unique<FilterPredictor>();
    m_predictor->initialize(object);
}

} // namespace merge_lib
