#pragma once
#include "pdf-merger/AffineMatrix.h"

#include <string>
#include <vector>

namespace merge_lib {

class Object;
class Transformation;

/// A PDF rectangle entry ("/MediaBox [x1 y1 x2 y2]"), in the order written.
class Rectangle
{
public:
    explicit Rectangle(const std::string &name);
    /// Reads the entry name from text; a missing entry leaves zeros and says so on standard error.
    Rectangle(const std::string &name, const std::string &text);

    /// name + " [" + x1 d y1 d x2 d y2 + " ]\n", numbers in the %g format.
    std::string toText(const std::string &delimiter) const;
    void appendTo(std::string &text, const std::string &delimiter) const;
    double width() const;
    double height() const;
    void setName(const std::string &name);
    /// Writes this rectangle over the entry in the first object of the graph
    /// that holds it, and its matrix into that object's appearance streams.
    void updateInObject(Object *object, const std::string &delimiter) const;
    /// Applies the transformations, the last one first, to both corners.
    void transform(const std::vector<Transformation *> &transformations);

    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    std::string name;
    AffineMatrix matrix;
};

} // namespace merge_lib
