#pragma once
#include "pdf-merger/PageElementHandler.h"

namespace merge_lib {

class Page;

/// Reads the /Rotate degrees into a page record; leaves the entry alone.
class RotationHandler final : public PageElementHandler
{
public:
    RotationHandler(Object *pageObject, const std::string &key, Page *page);

protected:
    void inspectField(std::size_t start) override;
    void rewriteField(std::size_t start) override;

private:
    Page *page;
};

} // namespace merge_lib
