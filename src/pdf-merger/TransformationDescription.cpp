/*
 * Turns offsets, scale and rotation into an ordered list of matrix steps for one page. The
 * constructor adds the rotation and scaling, addPageRotation() turns the page further, and
 * addPlacementTranslation() works out the shift from the rotation and scale reached by then, so it
 * has to come last. In "cm" output a later step acts on the coordinates first, so the shift is
 * done in unscaled, unturned page units. Annotation steps are kept apart and do not reach
 * contentOperators().
 */
#include "pdf-merger/TransformationDescription.h"

#include "pdf-merger/Rotation.h"
#include "pdf-merger/Scaling.h"
#include "pdf-merger/Translation.h"

#include <cmath>
#include <iostream>

namespace merge_lib {

namespace {
void appendClones(std::vector<std::unique_ptr<Transformation>> &to,
                  const std::vector<std::unique_ptr<Transformation>> &from)
{
    for (const auto &transformation : from)
        to.emplace_back(transformation->clone());
}
} // namespace

TransformationDescription::TransformationDescription(double offsetX, double offsetY, double scale, int rotation)
    : offsetX(offsetX)
    , offsetY(offsetY)
    , scale(scale)
    , rotation(rotation)
{
    if (rotation != 0)
        pageTransformations.push_back(std::make_unique<Rotation>(rotation));
    // A scale of 0 counts as no scaling, as does 1.
    if (!(std::fabs(scale - 1) < 1e-10 || std::fabs(scale) < 1e-10))
        pageTransformations.push_back(std::make_unique<Scaling>(scale));
}

TransformationDescription::TransformationDescription(const TransformationDescription &other)
    : offsetX(other.offsetX)
    , offsetY(other.offsetY)
    , scale(other.scale)
    , rotation(other.rotation)
{
    appendClones(pageTransformations, other.pageTransformations);
    appendClones(annotationTransformations, other.annotationTransformations);
}

TransformationDescription &TransformationDescription::operator=(const TransformationDescription &other)
{
    // Without this test, self-assignment would clear the steps before copying them.
    if (this != &other) {
        offsetX = other.offsetX;
        offsetY = other.offsetY;
        scale = other.scale;
        rotation = other.rotation;
        pageTransformations.clear();
        annotationTransformations.clear();
        appendClones(pageTransformations, other.pageTransformations);
        appendClones(annotationTransformations, other.annotationTransformations);
    }
    return *this;
}

TransformationDescription::~TransformationDescription() = default;

void TransformationDescription::addPageRotation(int degrees)
{
    if (degrees == 0)
        return;
    // The remainder keeps its sign, so the placement switch also lists negative angles: 0 - 90
    // gives -90, and the step added is 360 - 90 = 270, the same turn.
    rotation = (rotation - degrees) % 360;
    pageTransformations.push_back(std::make_unique<Rotation>(360 - degrees));
}

void TransformationDescription::addPlacementTranslation(double width, double height)
{
    const double c = std::fabs(scale) < 1e-10 ? 1 : scale;
    double tx = 0;
    double ty = 0;
    // With rotation 90, scale 2, offsets (100, 50) and height 200 the shift is (25, -250). It
    // takes the corner (0, 200) to (25, -50), scaling takes that to (50, -100) and the turn to
    // (100, 50), the offsets asked for.
    switch (rotation) {
    case 0: tx = offsetX / c; ty = offsetY / c; break;
    case 90:
    case -270: tx = offsetY / c; ty = -offsetX / c - height; break;
    case 180:
    case -180: tx = -offsetX / c - width; ty = -offsetY / c - height; break;
    case 270:
    case -90: tx = -offsetY / c - width; ty = offsetX / c; break;
    default: std::cerr << "Unsupported rotation parameter" << rotation << std::endl; break;
    }
    if (std::fabs(tx) < 1e-10 && std::fabs(ty) < 1e-10)
        return;
    pageTransformations.push_back(std::make_unique<Translation>(tx, ty));
}

void TransformationDescription::addAnnotationTransformation(const Transformation &transformation)
{
    annotationTransformations.emplace_back(transformation.clone());
}

std::vector<Transformation *> TransformationDescription::allTransformations() const
{
    // The pointers are borrowed and hold only while the two lists keep their steps.
    std::vector<Transformation *> all;
    for (const auto &transformation : pageTransformations)
        all.push_back(transformation.get());
    for (const auto &transformation : annotationTransformations)
        all.push_back(transformation.get());
    return all;
}

std::string TransformationDescription::contentOperators() const
{
    std::string operators;
    for (const auto &transformation : pageTransformations)
        operators += transformation->matrix().toCmText();
    return operators;
}

} // namespace merge_lib
