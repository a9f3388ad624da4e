#pragma once
#include <cstddef>
#include <memory>
#include <set>
#include <string>

namespace merge_lib {

class Object;

/// One link of the chain that turns a page dictionary into a form XObject:
/// it finds its entry in the page object's text and reads (first pass),
/// rewrites or removes it (second pass). A handler owns the rest of its chain.
class PageElementHandler
{
public:
    explicit PageElementHandler(Object *pageObject);
    virtual ~PageElementHandler();
    PageElementHandler(const PageElementHandler &) = delete;
    PageElementHandler &operator=(const PageElementHandler &) = delete;

    /// Takes ownership of handler, which follows this one.
    void setNext(PageElementHandler *handler);
    /// Where the entry's key begins, or npos.
    std::size_t findField() const;
    /// Where the entry beginning at start ends: the next known key or the final ">>".
    std::size_t findFieldEnd(std::size_t start) const;
    void runInspection();
    void runRewriting();

protected:
    virtual void inspectField(std::size_t start);
    virtual void rewriteField(std::size_t start) = 0;
    virtual void fieldMissing();
    /// Drops the entry at start with the references inside it.
    void eraseField(std::size_t start);

    Object *pageObject;
    std::string *pageContent;
    std::string fieldName;
    std::unique_ptr<PageElementHandler> next;

    static std::set<std::string> pageFieldNames;
    static const char *const fieldDelimiters;
};

} // namespace merge_lib
