/*
 * Deletes one page entry: the key goes into the inherited fieldName, and rewriteField() erases the
 * field.
 */
#include "pdf-merger/RemoveHimselfHandler.h"

namespace merge_lib {

RemoveHimselfHandler::RemoveHimselfHandler(Object *pageObject, const std::string &key)
    : PageElementHandler(pageObject)
{
    fieldName = key;
}

void RemoveHimselfHandler::rewriteField(std::size_t start)
{
    eraseField(start);
}

} // namespace merge_lib
