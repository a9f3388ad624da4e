#pragma once
#include "pdf-merger/TransformationDescription.h"

#include <string>

namespace merge_lib {

/// One output page of a merge: which overlay page goes over which page of
/// which base file, how each is placed, and the page's size in points.
class MergePageDescription
{
public:
    MergePageDescription(double pageWidth, double pageHeight, int basePageNumber, const std::string &baseFileName,
                         const TransformationDescription &baseTransformation, int overlayPageNumber,
                         const TransformationDescription &overlayTransformation, bool omitOverlayPage,
                         bool omitBasePage);

    double pageWidth;
    double pageHeight;
    int basePageNumber;
    std::string baseFileName;
    TransformationDescription baseTransformation;
    int overlayPageNumber;
    TransformationDescription overlayTransformation;
    bool omitOverlayPage;
    bool omitBasePage;
};

} // namespace merge_lib
