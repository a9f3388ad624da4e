/*
 * Takes an object's raw stream through the decoders its dictionary names. decoderChain() finds and
 * initialises them, and decodedBytes() feeds the output of one into the next. The object is only
 * pointed to and must outlive the filter; the decoders belong to the filter, so a returned chain
 * is usable only as long as the filter exists.
 */
#include "pdf-merger/Filter.h"

#include "pdf-merger/ASCII85Decode.h"
#include "pdf-merger/ASCIIHexDecode.h"
#include "pdf-merger/CCITTFaxDecode.h"
#include "pdf-merger/DCTDecode.h"
#include "pdf-merger/FlateDecode.h"
#include "pdf-merger/JBIG2Decode.h"
#include "pdf-merger/LZWDecode.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/RunLengthDecode.h"

namespace merge_lib {

Filter::Filter(Object *object)
    : m_object(object)
{
    // Each filter has decoders of its own, so filters never share decoder state.
    m_decoders.emplace("ASCIIHexDecode", std::make_unique<ASCIIHexDecode>());
    m_decoders.emplace("ASCII85Decode", std::make_unique<ASCII85Decode>());
    m_decoders.emplace("LZWDecode", std::make_unique<LZWDecode>());
    m_decoders.emplace("FlateDecode", std::make_unique<FlateDecode>());
    m_decoders.emplace("RunLengthDecode", std::make_unique<RunLengthDecode>());
    m_decoders.emplace("CCITTFaxDecode", std::make_unique<CCITTFaxDecode>());
    m_decoders.emplace("JBIG2Decode", std::make_unique<JBIG2Decode>());
    m_decoders.emplace("DCTDecode", std::make_unique<DCTDecode>());
}

Filter::~Filter() = default;

std::vector<Decoder *> Filter::decoderChain()
{
    std::string header;
    m_object->headerText(header);
    const std::size_t key = header.find("/Filter");
    // Starting one past the slash of /Filter makes the first name found its value. Without /Filter
    // the search begins at the first name of the header, and a name that is no decoder leaves the
    // chain empty.
    std::size_t i = key == std::string::npos ? 0 : key + 1;
    std::vector<Decoder *> chain;
    for (;;) {
        const std::size_t slash = header.find('/', i);
        if (slash == std::string::npos)
            break;
        const std::size_t end = header.find_first_of(" \t\f\v\n\r<<>>]/", slash + 1);
        if (end == std::string::npos)
            break;
        i = slash + 1;
        const auto decoder = m_decoders.find(header.substr(slash + 1, end - slash - 1));
        // The first name that is no decoder ends the list: "/Filter [/ASCII85Decode /FlateDecode]
        // /Length 90" gives two decoders and stops at /Length.
        if (decoder == m_decoders.end())
            break;
        decoder->second->initialize(m_object);
        chain.push_back(decoder->second.get());
    }
    return chain;
}

bool Filter::decodedBytes(std::string &bytes)
{
    if (!m_object->streamBytes(bytes))
        return false;
    // The dictionary lists filters in decoding order, so the chain runs front to back. After a
    // failure bytes may hold a half-decoded result and must not be used.
    for (Decoder *decoder : decoderChain()) {
        if (!decoder->decode(bytes))
            return false;
    }
    return true;
}

} // namespace merge_lib
