#pragma once
#include "pdf-merger/Decoder.h"

#include <string>

namespace merge_lib {

/// Undoes the PNG predictors of /DecodeParms after Flate or LZW. A predictor
/// below 2 means no prediction: the data stays as it is.
class FilterPredictor final : public Decoder
{
public:
    bool encode(std::string &bytes) override;
    bool decode(std::string &bytes) override;
    void initialize(Object *object) override;
    int earlyChangeValue() const;

private:
    void applyDecodeParams(Object *object, const std::string &parameters);

    int m_predictor = 1;
    int m_colors = 1;
    int m_bitsPerComponent = 8;
    int m_columns = 1;
    int m_earlyChange = 1;
    long long m_rowLength = 0;
    long long m_bytesPerPixel = 0;
};

} // namespace merge_lib
