#pragma once
#include "pdf-merger/PageElementHandler.h"

namespace merge_lib {

/// Removes its entry, which a form XObject does not have.
class RemoveHimselfHandler : public PageElementHandler
{
public:
    RemoveHimselfHandler(Object *pageObject, const std::string &key);

protected:
    void rewriteField(std::size_t start) override;
};

} // namespace merge_lib
