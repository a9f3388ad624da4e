#pragma once
#include "pdf-merger/PageElementHandler.h"

namespace merge_lib {

/// /Type /Page becomes /Type /XObject /Subtype /Form.
class TypeElementHandler final : public PageElementHandler
{
public:
    explicit TypeElementHandler(Object *pageObject);

protected:
    void rewriteField(std::size_t start) override;
};

} // namespace merge_lib
