/*
 * Fills a plain record by copying each constructor argument into the field of the same name,
 * without checking any value.
 */
#include "pdf-merger/MergePageDescription.h"

namespace merge_lib {

// omitOverlayPage comes before omitBasePage, and since both are bool a call with the two swapped
// still compiles; the same holds for pageWidth and pageHeight.
MergePageDescription::MergePageDescription(double pageWidth, double pageHeight, int basePageNumber,
                                           const std::string &baseFileName,
                                           const TransformationDescription &baseTransformation,
                                           int overlayPageNumber,
                                           const TransformationDescription &overlayTransformation,
                                           bool omitOverlayPage, bool omitBasePage)
    : pageWidth(pageWidth)
    , pageHeight(pageHeight)
    , basePageNumber(basePageNumber)
    , baseFileName(baseFileName)
    , baseTransformation(baseTransformation)
    , overlayPageNumber(overlayPageNumber)
    , overlayTransformation(overlayTransformation)
    , omitOverlayPage(omitOverlayPage)
    , omitBasePage(omitBasePage)
{
}

} // namespace merge_lib
