#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace merge_lib {

class Object;
class Page;

/// A parsed PDF: its catalog, its pages in document order and every object,
/// which it owns. saveAs() writes what the catalog reaches as a PDF 1.4 file.
class Document
{
public:
    explicit Document(const std::string &fileName);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    /// The page record, null for a number the document lacks. Pages count from 1.
    Page *getPage(int pageNumber) const;
    int pageCount() const;
    Object *rootObject() const;
    void setRootObject(Object *root);
    /// Takes ownership of the page record.
    void addPage(std::unique_ptr<Page> page);
    /// Takes ownership of the objects.
    void addObjects(const std::vector<Object *> &objects);
    const std::string &documentName() const;
    /// Renumbers and writes the document; throws on any failure and then leaves no file.
    void saveAs(const std::string &fileName);

private:
    Object *m_root = nullptr;
    std::map<int, std::unique_ptr<Page>> m_pages;
    std::vector<std::unique_ptr<Object>> m_objects;
    std::string m_documentName;
};

} // namespace merge_lib
