/*
 * Fills the caller's list with the annotation objects that the page's /Annots refers to, whether
 * the array stands in the page or in an object of its own. The handler keeps only a pointer to
 * that list, so the list must outlive it.
 */
#include "pdf-merger/AnnotsHandler.h"

#include "pdf-merger/Object.h"
#include "pdf-merger/Parser.h"

namespace merge_lib {

AnnotsHandler::AnnotsHandler(Object *pageObject, const std::string &key, std::vector<Object *> &annotations)
    : RemoveHimselfHandler(pageObject, key)
    , annotations(&annotations)
{
}

void AnnotsHandler::inspectField(std::size_t start)
{
    *annotations = pageObject->childrenInTextOrder(start, findFieldEnd(start));
    if (annotations->empty())
        return;
    // Annotation dictionaries carry /Rect and /Subtype. A first child with neither is taken for
    // the array itself, and its children replace it in the list.
    Object *first = annotations->front();
    const std::string &text = first->contentText();
    // /Annots given as a reference to an array object.
    if (Parser::findWord(text, "/Rect", 0) == std::string::npos
        && Parser::findWord(text, "/Subtype", 0) == std::string::npos)
        *annotations = first->childrenInTextOrder(0, text.empty() ? 0 : text.size() - 1);
}

} // namespace merge_lib
