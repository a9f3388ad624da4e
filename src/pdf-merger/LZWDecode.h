#pragma once
#include "pdf-merger/Decoder.h"

#include <cstdint>
#include <memory>

namespace merge_lib {

class FilterPredictor;

/// /LZWDecode: codes of 9 to 12 bits, most significant bit first, with the
/// /EarlyChange of /DecodeParms (1 unless it says 0), then the predictor.
class LZWDecode final : public Decoder
{
public:
    LZWDecode();
    ~LZWDecode() override;
    bool encode(std::string &bytes) override;
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;

private:
    int nextCode();
    void resetTable();

    std::unique_ptr<FilterPredictor> m_predictor;
    std::string m_input;
    std::int64_t m_inputPosition = 0;
    int m_earlyChange = 1;
    std::uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
    int m_nextCode = 258;
    int m_codeLength = 9;
    bool m_firstCode = true;
    int m_sequenceLength = 0;
};

} // namespace merge_lib
