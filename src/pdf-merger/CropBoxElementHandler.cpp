/*
 * Rewrites the page's crop box as the /BBox and /Matrix of a form. A page without the entry first
 * gets an ancestor's copy, which then goes through the same rewriteField().
 */
#include "pdf-merger/CropBoxElementHandler.h"

#include "pdf-merger/Object.h"
#include "pdf-merger/Rectangle.h"
#include "pdf-merger/Utils.h"

#include <cmath>

namespace merge_lib {

CropBoxElementHandler::CropBoxElementHandler(Object *pageObject)
    : AbstractBoxElementHandler(pageObject)
{
    fieldName = "/CropBox";
}

void CropBoxElementHandler::rewriteField(std::size_t start)
{
    Rectangle box("/CropBox", std::string(*pageContent));
    // A corner at 0 is handled apart, as negating it would print "-0".
    const double tx = std::fabs(box.x1) < 1e-10 ? 0 : -box.x1;
    const double ty = std::fabs(box.y1) < 1e-10 ? 0 : -box.y1;
    box.setName("/BBox");
    eraseField(start);
    std::string boxText;
    box.appendTo(boxText, " ");
    pageObject->insertAt(start, boxText);
    // Inserted at the same position, so it ends up before /BBox. A box starting at 10 20 gets "1 0
    // 0 1 -10 -20", which maps that corner to 0 0.
    pageObject->insertAt(start, "/Matrix [ 1 0 0 1 " + Utils::doubleText(tx) + " " + Utils::doubleText(ty) + " ]\n");
}

void CropBoxElementHandler::fieldMissing()
{
    copyBoxFromParent();
}

} // namespace merge_lib
