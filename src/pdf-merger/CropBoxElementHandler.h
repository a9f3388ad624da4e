#pragma once
#include "pdf-merger/AbstractBoxElementHandler.h"

namespace merge_lib {

/// /CropBox becomes the form's /BBox, with a /Matrix that moves its lower-left corner to the origin.
class CropBoxElementHandler final : public AbstractBoxElementHandler
{
public:
    explicit CropBoxElementHandler(Object *pageObject);

protected:
    void rewriteField(std::size_t start) override;
    void fieldMissing() override;
};

} // namespace merge_lib
