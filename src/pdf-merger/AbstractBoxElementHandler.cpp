#include "pdf-merger/AbstractBoxElementHandler.h"

#include "pdf-merger/Object.h"

#include <set>

namespace merge_lib {

AbstractBoxElementHandler::AbstractBoxElementHandler(Object *pageObject)
    : PageElementHandler(pageObject)
{
}

void AbstractBoxElementHandler::copyBoxFromParent()
{
    std::string text = *pageContent;
    Object *object = pageObject;
    std::string found;
    std::set<Object *> seen{object};
    for (;;) {
        const std::size_t a = text.find("/Parent");
        if (a == std::string::npos)
            break;
        const std::size_t b = text.find(" R", a);
        const std::vector<Object *> parents = object->childrenInRange(a, b);
        if (parents.size() != 1 || !seen.insert(parents.front()).second)
            break;
        object = parents.front();
        const std::string &parentText = object->contentText();
        const std::size_t d = parentText.find(fieldName);
        if (d != std::string::npos) {
            const std::size_t close = parentText.find(']', d);
            if (close != std::string::npos)
                found = parentText.substr(d, close - d + 1);
            break;
        }
        text = parentText;
    }
    if (found.empty())
        return;
    const std::size_t p = pageContent->rfind(">>");
    if (p == std::string::npos)
        return;
    pageObject->insertAt(p, found);
    rewriteField(p);
}

} // namespace merge_lib
