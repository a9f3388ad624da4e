#pragma once
#include "pdf-merger/PassThroughDecoder.h"

namespace merge_lib {

/// /CCITTFaxDecode: image data, passed through.
class CCITTFaxDecode final : public PassThroughDecoder
{
};

} // namespace merge_lib
