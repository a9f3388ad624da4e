#pragma once
#include "pdf-merger/Decoder.h"

namespace merge_lib {

/// /RunLengthDecode: runs of copied and of repeated bytes. Decoding only.
class RunLengthDecode final : public Decoder
{
public:
    bool encode(std::string &bytes) override;
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;
};

} // namespace merge_lib
