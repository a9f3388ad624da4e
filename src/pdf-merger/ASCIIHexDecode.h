#pragma once
#include "pdf-merger/Decoder.h"

namespace merge_lib {

/// /ASCIIHexDecode: pairs of hexadecimal digits. Decoding only.
class ASCIIHexDecode final : public Decoder
{
public:
    bool encode(std::string &bytes) override;
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;
};

} // namespace merge_lib
