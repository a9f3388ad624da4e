#pragma once
#include "pdf-merger/PassThroughDecoder.h"

namespace merge_lib {

/// /JBIG2Decode: image data, passed through.
class JBIG2Decode final : public PassThroughDecoder
{
};

} // namespace merge_lib
