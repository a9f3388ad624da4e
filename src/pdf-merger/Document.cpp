/*
 * Owns the objects and page records of one PDF and writes it out anew. saveAs() numbers the
 * objects from the root, then writeDocument() puts out a fixed preamble, the serialized objects,
 * the cross-reference table and the trailer. The table rests on the sizes reported by serialize(),
 * so each byte written must be counted.
 */
#include "pdf-merger/Document.h"

#include "pdf-merger/Exception.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/Page.h"
#include "pdf-merger/Utils.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <locale>

namespace merge_lib {

namespace {
// Holds object 1, the /Info dictionary. The header line is 9 bytes long, which is the offset
// written for object 1 in the table; changing that line means changing both.
const std::string preamble = "%PDF-1.4\n1 0 obj\n<<\n/Title ()/Creator ()/Producer (Veltro)"
                             "/CreationDate (D:20090424120829)\n>>\nendobj\n";

void writeDocument(std::ostream &out, Object *root)
{
    out << preamble;
    Object::SizesTable sizes;
    root->serialize(out, sizes);
    // Adds the free entry 0 and object 1, neither of which is in sizes.
    const std::size_t count = sizes.size() + 2;
    out << "xref\n0 " << count << "\n0000000000 65535 f \n0000000009 00000 n \n";
    // Offsets are a running sum: with sizes 60 and 40, the second object starts 60 bytes after the
    // preamble and the table 100 bytes after it. This holds only if sizes lists the objects in the
    // order they were written.
    std::uint64_t offset = preamble.size();
    for (const auto &entry : sizes) {
        out << std::setw(10) << std::setfill('0') << offset << ' ' << std::setw(5) << entry.second.second
            << " n \n";
        offset += entry.second.first;
    }
    out << "trailer\n<<\n/Size " << count << "\n/Info 1 0 R\n/Root " << root->objectNumber()
        << " 0 R\n >>\nstartxref\n" << offset << "\n%%EOF";
}
} // namespace

Document::Document(const std::string &fileName)
    : m_documentName(fileName)
{
}

// Defined here, where Object and Page are complete types that the owning pointers can delete.
Document::~Document() = default;

Page *Document::getPage(int pageNumber) const
{
    const auto it = m_pages.find(pageNumber);
    return it == m_pages.end() ? nullptr : it->second.get();
}

int Document::pageCount() const
{
    return int(m_pages.size());
}

Object *Document::rootObject() const
{
    return m_root;
}

void Document::setRootObject(Object *root)
{
    m_root = root;
}

void Document::addPage(std::unique_ptr<Page> page)
{
    const int number = page->pageNumber();
    // A second page with the same number replaces the first and deletes its record.
    m_pages[number] = std::move(page);
}

void Document::addObjects(const std::vector<Object *> &objects)
{
    // An object may be handed over only once; a second owner would delete it again.
    for (Object *object : objects)
        m_objects.emplace_back(object);
}

const std::string &Document::documentName() const
{
    return m_documentName;
}

void Document::saveAs(const std::string &fileName)
{
    if (!m_root)
        throw Exception("Cannot find Root object !");
    // Number 1 is taken by the preamble.
    unsigned nextNumber = 2;
    m_root->assignNumbers(nextNumber);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        throw Exception("Access denied on file " + fileName);
    // Another locale could group digits, as in "1,234", and spoil numbers and offsets.
    out.imbue(std::locale::classic());
    try {
        writeDocument(out, m_root);
        out.close();
        // A full disk or a file-size limit shows only here: a cut file is no PDF.
        if (out.fail())
            throw Exception("Write error on file " + fileName);
    } catch (...) {
        out.close();
        std::remove(fileName.c_str());
        throw;
    }
}

} // namespace merge_lib
