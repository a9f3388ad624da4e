/*
 * Turns a page's /MediaBox entry into /BBox with an identity /Matrix; where a /BBox already exists
 * the entry goes to a RemoveHimselfHandler instead, and a missing field without /BBox leads to
 * copyBoxFromParent.
 */
#include "pdf-merger/MediaBoxElementHandler.h"

#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/RemoveHimselfHandler.h"

namespace merge_lib {

MediaBoxElementHandler::MediaBoxElementHandler(Object *pageObject)
    : AbstractBoxElementHandler(pageObject)
{
    fieldName = "/MediaBox";
}

void MediaBoxElementHandler::rewriteField(std::size_t start)
{
    if (hasBoundingBox()) {
        // Removed as the next step of the same pass.
        auto *remover = new RemoveHimselfHandler(pageObject, "/MediaBox");
        remover->setNext(next.release());
        setNext(remover);
        return;
    }
    pageObject->eraseText(start, 9);
    // The second insertion lands before the first, so /Matrix precedes /BBox and the box's numbers
    // stay behind it.
    pageObject->insertAt(start, "/BBox");
    pageObject->insertAt(start, "/Matrix [ 1 0 0 1 0 0 ]\n");
}

void MediaBoxElementHandler::fieldMissing()
{
    if (!hasBoundingBox())
        copyBoxFromParent();
}

bool MediaBoxElementHandler::hasBoundingBox() const
{
    return DictionaryKeys(*pageContent).find("/BBox") != std::string::npos;
}

} // namespace merge_lib
