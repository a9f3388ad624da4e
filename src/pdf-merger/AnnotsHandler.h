#pragma once
#include "pdf-merger/RemoveHimselfHandler.h"

#include <vector>

namespace merge_lib {

/// Collects the page's annotations into the caller's list, then removes /Annots.
class AnnotsHandler final : public RemoveHimselfHandler
{
public:
    AnnotsHandler(Object *pageObject, const std::string &key, std::vector<Object *> &annotations);

protected:
    void inspectField(std::size_t start) override;

private:
    std::vector<Object *> *annotations;
};

} // namespace merge_lib
