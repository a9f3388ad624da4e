/*
 * Gathers what the page's content entry refers to, decodes and joins it, and makes the page object
 * itself the stream that holds the result. inspectField() has to run before rewriteField(),
 * because it leaves the compressed bytes in newContent. collect() walks down through nested arrays
 * and throws rather than leave out a part.
 */
#include "pdf-merger/ContentHandler.h"

#include "pdf-merger/Exception.h"
#include "pdf-merger/Filter.h"
#include "pdf-merger/FlateDecode.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/Utils.h"

#include <set>

namespace merge_lib {

namespace {
/// The content of object's references in [from, to]: a stream decoded, an
/// array joined; a line feed goes between two streams so that the last token
/// of one cannot run into the first of the next.
std::string collect(Object *object, std::size_t from, std::size_t to, std::set<Object *> &path)
{
    if (object->hasStream()) {
        std::string bytes;
        Filter filter(object);
        if (!filter.decodedBytes(bytes))
            throw Exception("Cannot decode content stream " + Utils::unsignedText(object->objectNumber()));
        return bytes;
    }
    // Checked before joining, so that an unread stream stops the work instead of silently
    // vanishing from the page.
    if (const unsigned missing = object->missingReferenceInRange(from, to))
        throw Exception("Content stream " + Utils::unsignedText(missing) + " was not read");
    // path holds the arrays now being walked, so meeting one again means a cycle that would
    // recurse without end. Streams return earlier and never enter it.
    if (!path.insert(object).second)
        throw Exception("Some document is wrong");
    std::string joined;
    bool first = true;
    for (Object *child : object->childrenInTextOrder(from, to)) {
        if (!first)
            joined += '\n';
        first = false;
        joined += collect(child, 0, child->contentText().size(), path);
    }
    object->removeChildrenInRange(from, to);
    path.erase(object);
    return joined;
}
} // namespace

ContentHandler::ContentHandler(Object *pageObject, const std::string &key)
    : PageElementHandler(pageObject)
{
    fieldName = key;
}

void ContentHandler::inspectField(std::size_t start)
{
    std::set<Object *> path;
    newContent = collect(pageObject, start, findFieldEnd(start), path);
    FlateDecode encoder;
    if (!encoder.encode(newContent))
        throw Exception("Cannot compress page content");
}

void ContentHandler::rewriteField(std::size_t start)
{
    eraseField(start);
    // Looked up after the erase, which shifts positions, and before the stream is appended, since
    // compressed bytes may contain ">>" too.
    const std::size_t p = pageContent->rfind(">>");
    if (p == std::string::npos)
        throw Exception("Some document is wrong");
    pageObject->insertAt(p, "/Filter /FlateDecode\n/Length ");
    // 29 is the length of the text just inserted, so the number lands right after "/Length ". It
    // counts the compressed bytes.
    pageObject->insertAt(p + 29, Utils::unsignedText(std::int64_t(newContent.size())));
    pageObject->appendText("\nstream\n" + newContent + "endstream\n");
    pageObject->dropStreamFromText();
}

} // namespace merge_lib
