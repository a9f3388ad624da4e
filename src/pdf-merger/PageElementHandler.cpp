#include "pdf-merger/PageElementHandler.h"

#include "pdf-merger/Object.h"
#include "pdf-merger/Parser.h"

namespace merge_lib {

std::set<std::string> PageElementHandler::pageFieldNames;
const char *const PageElementHandler::fieldDelimiters = " \t\f\v\n\r<<[/";

PageElementHandler::PageElementHandler(Object *pageObject)
    : pageObject(pageObject)
    , pageContent(&pageObject->contentText())
{
    if (pageFieldNames.empty()) {
        pageFieldNames = {"Type",  "Parent", "LastModified", "Resources", "MediaBox", "CropBox", "BleedBox",
                          "TrimBox", "ArtBox", "BoxColorInfo", "Contents", "Rotate", "Group", "Thumb",
                          "B", "Dur", "Trans", "Annots", "AA", "Metadata", "PieceInfo", "StructParents",
                          "ID", "PZ", "SeparationInfo", "Tabs", "TemplateInstantiated", "PresSteps",
                          "UserUnit", "VP", "Subtype", "FormType", "BBox", "Matrix", "Ref", "StructParent",
                          "OPI", "OC", "Name"};
    }
}

PageElementHandler::~PageElementHandler() = default;

void PageElementHandler::setNext(PageElementHandler *handler)
{
    next.reset(handler);
}

std::size_t PageElementHandler::findField() const
{
    return Parser::findWord(*pageContent, fieldName, 0);
}

std::size_t PageElementHandler::findFieldEnd(std::size_t start) const
{
    const std::string &text = *pageContent;
    std::size_t p = text.find('/', start + 1);
    while (p != std::string::npos) {
        const std::size_t q = text.find_first_of(fieldDelimiters, p + 1);
        if (q == std::string::npos)
            break;
        if (pageFieldNames.count(text.substr(p + 1, q - p - 1)))
            return p;
        p = q;
    }
    return text.rfind(">>");
}

void PageElementHandler::runInspection()
{
    for (PageElementHandler *handler = this; handler; handler = handler->next.get()) {
        const std::size_t start = handler->findField();
        if (start != std::string::npos)
            handler->inspectField(start);
    }
}

void PageElementHandler::runRewriting()
{
    // next is read after each call: a handler may insert one right after itself.
    for (PageElementHandler *handler = this; handler; handler = handler->next.get()) {
        const std::size_t start = handler->findField();
        if (start == std::string::npos)
            handler->fieldMissing();
        else
            handler->rewriteField(start);
    }
}

void PageElementHandler::inspectField(std::size_t)
{
}

void PageElementHandler::fieldMissing()
{
}

void PageElementHandler::eraseField(std::size_t start)
{
    const std::size_t end = findFieldEnd(start);
    pageObject->removeChildrenInRange(start, end);
    pageObject->eraseText(start, end - start);
}

} // namespace merge_lib
