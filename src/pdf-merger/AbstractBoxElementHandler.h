#pragma once
#include "pdf-merger/PageElementHandler.h"

namespace merge_lib {

/// A page box entry; a page without one takes it from the nearest ancestor.
class AbstractBoxElementHandler : public PageElementHandler
{
public:
    explicit AbstractBoxElementHandler(Object *pageObject);

protected:
    /// Copies the entry of the nearest /Parent that has it before the page's
    /// final ">>" and rewrites it there.
    void copyBoxFromParent();
};

} // namespace merge_lib
