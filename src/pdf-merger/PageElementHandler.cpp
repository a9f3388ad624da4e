/*
 * Runs a chain of handlers over one page object's text, each looking for the entry named by its
 * fieldName. The inspecting pass acts on entries that are present; the rewriting pass also tells a
 * handler when its entry is missing. Every handler finds its entry afresh at its turn, since an
 * earlier rewrite may have shifted the text.
 */
#include "pdf-merger/PageElementHandler.h"

#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Exception.h"
#include "pdf-merger/Object.h"

namespace merge_lib {

PageElementHandler::PageElementHandler(Object *pageObject)
    : pageObject(pageObject)
    , pageContent(&pageObject->contentText())
{
}

PageElementHandler::~PageElementHandler() = default;

void PageElementHandler::setNext(PageElementHandler *handler)
{
    // reset() deletes whatever followed before, so a handler put into the middle of a chain must
    // first take over the rest of it.
    next.reset(handler);
}

std::size_t PageElementHandler::findField() const
{
    return DictionaryKeys(*pageContent).find(fieldName);
}

std::size_t PageElementHandler::findFieldEnd(std::size_t start) const
{
    const std::size_t end = DictionaryKeys(*pageContent).entryEnd(start);
    if (end == std::string::npos)
        throw Exception("Some document is wrong");
    return end;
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
    pageObject->eraseText(start, findFieldEnd(start) - start);
}

} // namespace merge_lib
