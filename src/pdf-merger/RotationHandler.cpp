/*
 * Takes the first integer in the field's text and hands it to the page record as its rotation,
 * while the rewriting step is left empty so that the entry stays.
 */
#include "pdf-merger/RotationHandler.h"

#include "pdf-merger/Page.h"

#include <locale>
#include <sstream>

namespace merge_lib {

RotationHandler::RotationHandler(Object *pageObject, const std::string &key, Page *page)
    : PageElementHandler(pageObject)
    , page(page)
{
    fieldName = key;
}

void RotationHandler::inspectField(std::size_t start)
{
    const std::string field = pageContent->substr(start, findFieldEnd(start) - start);
    std::size_t b = field.find_first_of("1234567890");
    int degrees = 0;
    // An entry without a number counts as no rotation.
    if (b != std::string::npos) {
        if (b > 0 && field[b - 1] == '-')
            --b;
        const std::size_t c = field.find_first_not_of("1234567890", b + 1);
        // The piece may run one character past the digits, where reading stops: "90.5" gives 90.
        std::istringstream number(field.substr(b, c == std::string::npos ? c : c - b + 1));
        number.imbue(std::locale::classic());
        // A number too large for int fails to read and counts as 0.
        if (!(number >> degrees))
            degrees = 0;
    }
    page->setRotation(degrees);
}

void RotationHandler::rewriteField(std::size_t)
{
}

} // namespace merge_lib
