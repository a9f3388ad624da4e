#pragma once
#include "pdf-merger/AbstractBoxElementHandler.h"

namespace merge_lib {

/// /MediaBox becomes the form's /BBox, unless the crop box already gave one.
class MediaBoxElementHandler final : public AbstractBoxElementHandler
{
public:
    explicit MediaBoxElementHandler(Object *pageObject);

protected:
    void rewriteField(std::size_t start) override;
    void fieldMissing() override;

private:
    bool hasBoundingBox() const;
};

} // namespace merge_lib
