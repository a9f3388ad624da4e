/*
 * Reads a named four-number array out of dictionary text, moves its corners through a matrix and
 * writes it back. The text constructor fills the corners, transform() changes them and keeps the
 * combined matrix, and updateInObject() stores both, the corners in the dictionary and the matrix
 * in its appearance streams. So transform() has to come before updateInObject().
 */
#include "pdf-merger/Rectangle.h"

#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/Transformation.h"
#include "pdf-merger/Utils.h"

#include <iostream>
#include <locale>
#include <sstream>

namespace merge_lib {

Rectangle::Rectangle(const std::string &name)
    : name(name)
{
}

Rectangle::Rectangle(const std::string &name, const std::string &text)
    : name(name)
{
    const std::size_t p = DictionaryKeys(text).find(name);
    if (p == std::string::npos) {
        std::cerr << "Unable to find rectangle name  " << name << " in content\n";
        return;
    }
    const std::size_t l = text.find('[', p);
    const std::size_t r = text.find(']', p);
    if (l == std::string::npos || r == std::string::npos || r < l)
        return;
    std::istringstream numbers(text.substr(l + 1, r - l - 1));
    // The classic locale keeps the point as decimal mark whatever the global locale is.
    numbers.imbue(std::locale::classic());
    double values[4] = {0, 0, 0, 0};
    for (double &value : values) {
        if (!(numbers >> value)) {
            // Numbers before the bad one are kept and the rest stay zero: [0 0 612 x] gives 0, 0,
            // 612, 0.
            value = 0;
            break;
        }
    }
    x1 = values[0];
    y1 = values[1];
    x2 = values[2];
    y2 = values[3];
}

std::string Rectangle::toText(const std::string &delimiter) const
{
    using Utils::doubleText;
    return name + " [" + doubleText(x1) + delimiter + doubleText(y1) + delimiter + doubleText(x2) + delimiter
           + doubleText(y2) + " ]\n";
}

void Rectangle::appendTo(std::string &text, const std::string &delimiter) const
{
    text += toText(delimiter);
}

double Rectangle::width() const
{
    // Negative when x2 lies left of x1, as the corners are not sorted.
    return x2 - x1;
}

double Rectangle::height() const
{
    return y2 - y1;
}

void Rectangle::setName(const std::string &newName)
{
    name = newName;
}

void Rectangle::updateInObject(Object *object, const std::string &delimiter) const
{
    Object *holder = nullptr;
    std::size_t found = 0;
    if (!object->findObject(name, holder, found))
        return;
    std::string &text = holder->contentText();
    const DictionaryKeys keys(text);
    const std::size_t b = keys.find(name);
    const std::size_t c = b == std::string::npos ? b : text.find(']', b);
    // A missing entry makes c npos, which also ends the update here, as does a bracket that
    // belongs to a later entry.
    if (c >= keys.entryEnd(b))
        return;
    holder->eraseText(b, c - b + 1);
    holder->insertAt(b, toText(delimiter));
    // The new text may differ in length, so the keys are looked up afresh.
    const std::size_t a = DictionaryKeys(text).find("/AP");
    if (a == std::string::npos)
        return;
    const std::size_t e = text.find(">>", a);
    for (Object *appearance : holder->childrenInRange(a, e)) {
        std::string &stream = appearance->contentText();
        const DictionaryKeys streamKeys(stream);
        const std::size_t m = streamKeys.find("/Matrix");
        const std::size_t l = m == std::string::npos ? m : stream.find('[', m);
        const std::size_t r = l == std::string::npos ? l : stream.find(']', l);
        if (r >= streamKeys.entryEnd(m))
            continue;
        appearance->eraseText(l, r - l + 1);
        appearance->insertAt(l, matrix.toArrayText());
    }
}

void Rectangle::transform(const std::vector<Transformation *> &transformations)
{
    AffineMatrix combined = matrix;
    for (const Transformation *transformation : transformations) {
        AffineMatrix step = transformation->matrix();
        // Each later step is put in front of those gathered so far, so a list of scaling then
        // translation moves the corners first and scales them afterwards.
        step.multiply(combined);
        combined = step;
    }
    matrix = combined;
    matrix.apply(x1, y1);
    matrix.apply(x2, y2);
}

} // namespace merge_lib
