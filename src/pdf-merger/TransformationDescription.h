#pragma once
#include <memory>
#include <string>
#include <vector>

namespace merge_lib {

class Transformation;

/// How one page (base or overlay) is placed on an output page: its lower-left
/// corner at (offsetX, offsetY) points, a uniform scale and a rotation in
/// degrees counter-clockwise, as "cm" steps for the content and extra steps
/// for annotation rectangles only.
class TransformationDescription
{
public:
    TransformationDescription(double offsetX = 0, double offsetY = 0, double scale = 1, int rotation = 0);
    TransformationDescription(const TransformationDescription &other);
    TransformationDescription &operator=(const TransformationDescription &other);
    virtual ~TransformationDescription();

    /// Turns a page with /Rotate degrees the way a viewer shows it.
    void addPageRotation(int degrees);
    /// Shifts a form whose box is width x height so that it lands on the offsets.
    void addPlacementTranslation(double width, double height);
    /// Appends a copy of transformation to the annotation-only steps.
    void addAnnotationTransformation(const Transformation &transformation);
    /// The page steps then the annotation steps; the description keeps them.
    std::vector<Transformation *> allTransformations() const;
    /// The "cm" lines of the page steps.
    std::string contentOperators() const;

    double offsetX;
    double offsetY;
    double scale;
    int rotation;
    std::vector<std::unique_ptr<Transformation>> pageTransformations;
    std::vector<std::unique_ptr<Transformation>> annotationTransformations;
};

} // namespace merge_lib
