#pragma once
#include "pdf-merger/PassThroughDecoder.h"

namespace merge_lib {

/// /DCTDecode: image data, passed through.
class DCTDecode final : public PassThroughDecoder
{
};

} // namespace merge_lib
