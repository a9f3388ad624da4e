/*
 * Loads an overlay PDF slice by slice, so that the whole file need not be in memory. Each
 * readSlice() call hands a new slice to setFileText(), so positions found in one slice mean
 * nothing in the next. The file's tail leads to the cross-reference table, which gives the object
 * offsets; readCrossReferences() turns these into extents and enters the objects part by part, in
 * rising file order.
 */
#include "pdf-merger/OverlayDocumentParser.h"

#include "pdf-merger/Exception.h"
#include "pdf-merger/Utils.h"

#include <algorithm>
#include <set>

namespace merge_lib {

namespace {
const std::int64_t tailSize = 1024;
const std::int64_t partSize = 10485760;
const char *const wrongXref = "Wrong xref in some document";

struct Extent
{
    std::int64_t offset;
    std::int64_t length;
};
} // namespace

OverlayDocumentParser::OverlayDocumentParser() = default;

Document *OverlayDocumentParser::parse(const std::string &fileName)
{
    // The name must be stored before the base class runs, because readSlice() opens the file by
    // it.
    m_fileName = fileName;
    return Parser::parse(fileName);
}

unsigned OverlayDocumentParser::rootNumber()
{
    readSlice(-3 * tailSize, 3 * tailSize);
    return Parser::rootNumber();
}

// Deliberately loads nothing: the other overrides fetch the slices they need.
void OverlayDocumentParser::readFileText(const std::string &)
{
}

std::size_t OverlayDocumentParser::findXrefWithRoot()
{
    return 0;
}

void OverlayDocumentParser::readSlice(std::int64_t offset, std::int64_t length)
{
    const std::int64_t fileSize = Utils::fileLength(m_fileName);
    std::int64_t start = offset;
    if (offset < 0) {
        // With a 300-byte file, a request for the last 1024 bytes gives start 0 and length 300.
        // Requests with a non-negative offset are not shortened; they throw when they pass the
        // end.
        start = std::max<std::int64_t>(0, fileSize + offset);
        length = std::min(length, fileSize - start);
    }
    if (start > fileSize || length < 0 || length > fileSize - start)
        throw Exception(wrongXref);
    setFileText(Utils::readFilePart(m_fileName, start, length));
}

void OverlayDocumentParser::readXrefSection(std::map<unsigned, std::int64_t> &positions)
{
    readSlice(-tailSize, tailSize);
    const std::size_t startxref = m_fileText.find("startxref");
    if (startxref == std::string::npos)
        throw Exception(wrongXref);
    // Must be read before the next line replaces the tail it stands in.
    const auto xrefOffset = std::int64_t(digitRunValue(startxref));
    readSlice(xrefOffset, Utils::fileLength(m_fileName) - xrefOffset);
    const std::size_t subsection = m_fileText.find("0 ");
    if (subsection == std::string::npos)
        throw Exception(wrongXref);
    const std::size_t countEnd = m_fileText.find_first_not_of(Utils::digits, subsection + 2);
    // A header "0 6" gives 6, which counts the free entry of object 0, so the loop below reads
    // objects 1 to 5.
    const std::int32_t count = Utils::decimalValue(m_fileText.substr(subsection + 2, countEnd - subsection - 2));
    std::size_t p = m_fileText.find("0000000000 65535 f ");
    if (p == std::string::npos)
        throw Exception(wrongXref);
    // 19 is the length of the free entry just found, and 8 below that of " 00000 n".
    p += 19;
    for (std::int32_t i = 1; i < count; ++i) {
        const std::size_t a = m_fileText.find_first_of(Utils::digits, p);
        const std::size_t b = a == std::string::npos ? a : m_fileText.find(" 00000 n", a);
        if (b == std::string::npos)
            throw Exception(wrongXref);
        positions[unsigned(i)] = Utils::decimalValue(m_fileText.substr(a, b - a));
        p = b + 8;
    }
}

void OverlayDocumentParser::readCrossReferences()
{
    std::map<unsigned, std::int64_t> positions;
    readXrefSection(positions);
    const std::int64_t fileSize = Utils::fileLength(m_fileName);
    std::set<std::int64_t> offsets;
    for (const auto &entry : positions)
        offsets.insert(entry.second);
    std::map<unsigned, Extent> unread;
    for (const auto &entry : positions) {
        // An object reaches up to the next higher offset, or to the end of the file. Offsets 15,
        // 90 and 400 in a 1000-byte file give lengths 75, 310 and 600.
        const auto next = offsets.upper_bound(entry.second);
        unread[entry.first] = {entry.second, (next == offsets.end() ? fileSize : *next) - entry.second};
    }
    for (;;) {
        std::int64_t partStart = fileSize;
        std::int64_t firstExtent = 0;
        for (const auto &entry : unread) {
            if (entry.second.offset < partStart || (entry.second.offset == partStart && entry.second.length > firstExtent)) {
                partStart = entry.second.offset;
                firstExtent = entry.second.length;
            }
        }
        // Also ends the loop when nothing is unread, as partStart then keeps its initial value;
        // offsets at or past the end of the file are never entered.
        if (partStart >= fileSize)
            break;
        // A part holds at least the object it starts with, however large, so
        // that every round reads something.
        const std::int64_t length = std::max(partSize, firstExtent);
        const bool lastPart = partStart + length >= fileSize;
        const std::int64_t partEnd = lastPart ? fileSize : partStart + length;
        readSlice(partStart, partEnd - partStart);
        for (auto it = unread.begin(); it != unread.end();) {
            const Extent &extent = it->second;
            // An object that crosses the end of the part stays unread and is picked up whole
            // later. If a part ends at 10485775, an object of 2000 bytes at 10485000 starts the
            // next one.
            if (extent.offset >= partStart && extent.offset < partEnd && extent.offset + extent.length <= partEnd) {
                enterObject(std::size_t(extent.offset - partStart), std::size_t(partStart), true);
                it = unread.erase(it);
            } else {
                ++it;
            }
        }
        if (lastPart)
            break;
    }
}

} // namespace merge_lib
