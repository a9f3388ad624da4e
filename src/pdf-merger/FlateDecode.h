#pragma once
#include "pdf-merger/Decoder.h"

#include <memory>

namespace merge_lib {

class FilterPredictor;

/// /FlateDecode: zlib deflate and inflate, then the predictor of /DecodeParms.
class FlateDecode final : public Decoder
{
public:
    FlateDecode();
    ~FlateDecode() override;
    bool encode(std::string &bytes) override;
    /// False, with the bytes kept, for data that is not a complete zlib stream.
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;

private:
    std::unique_ptr<FilterPredictor> m_predictor;
};

} // namespace merge_lib
