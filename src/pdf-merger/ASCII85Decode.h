#pragma once
#include "pdf-merger/Decoder.h"

namespace merge_lib {

/// /ASCII85Decode: base-85 text, "z" for four zero bytes, ended by "~>". Decoding only.
class ASCII85Decode final : public Decoder
{
public:
    bool encode(std::string &bytes) override;
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;
};

} // namespace merge_lib
