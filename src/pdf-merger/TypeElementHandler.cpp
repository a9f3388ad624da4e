/*
 * Turns a page object's /Type entry into that of a form XObject by editing the object's text in
 * place.
 */
#include "pdf-merger/TypeElementHandler.h"

#include "pdf-merger/Object.h"

#include <stdexcept>

namespace merge_lib {

TypeElementHandler::TypeElementHandler(Object *pageObject)
    : PageElementHandler(pageObject)
{
    fieldName = "/Type";
}

void TypeElementHandler::rewriteField(std::size_t start)
{
    const std::size_t p = pageContent->find("/Page", start);
    // A failed find() gives npos, which this test catches too.
    if (p >= findFieldEnd(start))
        throw std::out_of_range("/Type without /Page");
    pageObject->eraseText(p, 5);
    pageObject->insertAt(p, " /XObject\n");
    // The text inserted before is 10 characters long, so p + 10 is just behind it.
    pageObject->insertAt(p + 10, "/Subtype /Form\n");
}

} // namespace merge_lib
