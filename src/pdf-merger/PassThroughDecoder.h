#pragma once
#include "pdf-merger/Decoder.h"

namespace merge_lib {

/// A filter whose data the page merge keeps as stored (images only): both
/// directions leave the bytes unchanged and succeed.
class PassThroughDecoder : public Decoder
{
public:
    bool encode(std::string &bytes) override;
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;
};

} // namespace merge_lib
