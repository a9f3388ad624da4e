#include "pdf-merger/AbstractBoxElementHandler.h"

#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Object.h"

namespace merge_lib {

AbstractBoxElementHandler::AbstractBoxElementHandler(Object *pageObject)
    : PageElementHandler(pageObject)
{
}

void AbstractBoxElementHandler::copyBoxFromParent()
{
    // The page itself has no such entry, so what is found belongs to an ancestor.
    Object *holder = pageObject->findInObjectOrAncestors(fieldName);
    if (!holder)
        return;
    const std::string &holderText = holder->contentText();
    const DictionaryKeys keys(holderText);
    const std::size_t d = keys.find(fieldName);
    const std::size_t close = holderText.find(']', d);
    // Only a box written out as an array can be copied as text.
    if (close >= keys.entryEnd(d))
        return;
    const std::string found = holderText.substr(d, close - d + 1);
    const std::size_t p = pageContent->rfind(">>");
    if (p == std::string::npos)
        return;
    pageObject->insertAt(p, found);
    rewriteField(p);
}

} // namespace merge_lib
