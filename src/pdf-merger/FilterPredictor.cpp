/*
 * Turns predicted stream data back into plain bytes, row by row. initialize comes first: it cuts
 * the parameter text out of the object's header, and applyDecodeParams overwrites the fields that
 * text names while the others keep their defaults. decode then derives row and pixel sizes from
 * those fields and hands each row to processRow together with the decoded row before it, so rows
 * are handled from first to last. A failed decode leaves the caller's string empty.
 */
#include "pdf-merger/FilterPredictor.h"

#include "pdf-merger/Object.h"
#include "pdf-merger/Utils.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <vector>

namespace merge_lib {

namespace {
// Picks whichever neighbour lies nearest to left + above - aboveLeft, ties going to left, then to
// above. With 10, 20 and 15 the estimate is 15, the distances are 5, 5 and 0, and aboveLeft is
// returned.
unsigned char paeth(int left, int above, int aboveLeft)
{
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return (unsigned char)left;
    return (unsigned char)(toAbove <= toAboveLeft ? above : aboveLeft);
}

/// Undoes one PNG row filter in place; row holds bytesPerPixel zero bytes first.
bool processRow(int type, std::vector<unsigned char> &row, const std::vector<unsigned char> &previous,
                std::size_t bytesPerPixel)
{
    // Starting behind the zero bytes keeps i - bytesPerPixel in range and gives the first pixel a
    // left neighbour of 0. left is read from row itself and must already be decoded, hence the
    // ascending order.
    for (std::size_t i = bytesPerPixel; i < row.size(); ++i) {
        const int left = row[i - bytesPerPixel];
        const int above = previous[i];
        const int aboveLeft = previous[i - bytesPerPixel];
        switch (type) {
        case 2:
            std::cerr << "TIFF predictor not yet implemented!\n";
            return false;
        case 11: row[i] = (unsigned char)(row[i] + left); break;
        case 12: row[i] = (unsigned char)(row[i] + above); break;
        case 13: row[i] = (unsigned char)(row[i] + (left + above) / 2); break;
        case 14: row[i] = (unsigned char)(row[i] + paeth(left, above, aboveLeft)); break;
        default: return true;
        }
    }
    return true;
}
} // namespace

bool FilterPredictor::encode(std::string &)
{
    return false;
}

void FilterPredictor::initialize(Object *object)
{
    std::string header;
    object->headerText(header);
    const std::size_t key = header.find("/DecodeParms");
    if (key == std::string::npos)
        return;
    const std::size_t open = header.find("<<", key);
    const std::size_t close = open == std::string::npos ? open : header.find(">>", open);
    const std::string parameters =
        close == std::string::npos ? std::string() : header.substr(open + 2, close - open - 2);
    applyDecodeParams(object, parameters);
}

void FilterPredictor::applyDecodeParams(Object *object, const std::string &parameters)
{
    const std::map<std::string, int *> fields{{"/BitsPerComponent", &m_bitsPerComponent},
                                              {"/Colors", &m_colors},
                                              {"/Columns", &m_columns},
                                              {"/EarlyChange", &m_earlyChange},
                                              {"/Predictor", &m_predictor}};
    for (const auto &field : fields) {
        if (parameters.find(field.first) == std::string::npos)
            continue;
        // Asked through the object because the value may be a reference such as 5 0 R, which
        // simpleValueOf looks up among its children.
        const std::string value = object->simpleValueOf(parameters, field.first);
        if (value.empty())
            std::cerr << "Wrong value of " << field.first << "defined as " << parameters << "\n";
        *field.second = Utils::decimalValue(value);
    }
}

int FilterPredictor::earlyChangeValue() const
{
    return m_earlyChange;
}

bool FilterPredictor::decode(std::string &bytes)
{
    if (m_predictor < 2 || bytes.empty())
        return true;
    const bool isPng = m_predictor >= 10;
    // Both factors are below 2^31, so the pixel's bits fit; the row's bits are
    // compared with the stream's by division, as a row longer than the whole
    // stream is damage and the product could overflow.
    const long long bitsPerPixel = (long long)m_colors * m_bitsPerComponent;
    const long long streamBits = (long long)bytes.size() * 8;
    const bool fits = bitsPerPixel > 0 && m_columns > 0 && m_columns <= streamBits / bitsPerPixel;
    // Sizes are rounded up to whole bytes: 3 colors of 8 bits over 4 columns give 12-byte rows and
    // 3-byte pixels, 1 color of 1 bit over 10 columns gives 2 and 1.
    m_rowLength = fits ? ((long long)m_columns * bitsPerPixel + 7) / 8 : 0;
    m_bytesPerPixel = fits ? (bitsPerPixel + 7) / 8 : 0;
    const long long stride = isPng ? m_rowLength + 1 : m_rowLength;
    // fits is tested first, since without PNG a failed fit makes stride 0 and the modulo would
    // divide by zero.
    if (!fits || (long long)bytes.size() % stride != 0) {
        std::cerr << "Warning : wrong PNG identation inSize " << bytes.size() << " rowLen = " << m_rowLength
                  << " isPNG = " << (isPng ? 1 : 0) << "\n";
        bytes.clear();
        return false;
    }
    const std::size_t lead = std::size_t(m_bytesPerPixel);
    std::vector<unsigned char> previous(lead + std::size_t(m_rowLength), 0);
    std::string output;
    output.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += std::size_t(stride)) {
        // Adding 10 maps the filter byte in front of a PNG row, 0 to 4, onto the values 10 to 14
        // that processRow switches on; rows may differ in type.
        const int type = isPng ? (unsigned char)bytes[at] + 10 : m_predictor;
        const std::size_t dataStart = isPng ? at + 1 : at;
        std::vector<unsigned char> row(lead, 0);
        row.insert(row.end(), bytes.begin() + std::ptrdiff_t(dataStart),
                   bytes.begin() + std::ptrdiff_t(dataStart + std::size_t(m_rowLength)));
        if (!processRow(type, row, previous, lead)) {
            std::cerr << "Unable to process prediction" << type << "!\n";
            bytes.clear();
            return false;
        }
        output.append(row.begin() + std::ptrdiff_t(lead), row.end());
        // The decoded row, zero bytes included, supplies above and aboveLeft for the next one; the
        // first row sees zeros.
        previous = std::move(row);
    }
    bytes = std::move(output);
    return true;
}

} // namespace merge_lib
