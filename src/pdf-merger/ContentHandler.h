#pragma once
#include "pdf-merger/PageElementHandler.h"

#include <string>

namespace merge_lib {

/// Joins the page's content streams, decoded, into one Flate stream of the
/// page object itself.
class ContentHandler final : public PageElementHandler
{
public:
    ContentHandler(Object *pageObject, const std::string &key);

protected:
    /// Throws when a content stream cannot be read or decoded.
    void inspectField(std::size_t start) override;
    void rewriteField(std::size_t start) override;

private:
    std::string newContent;
};

} // namespace merge_lib
