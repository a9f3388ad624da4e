#pragma once
#include <cstddef>
#include <memory>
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
    /// Where the entry's key begins in the page's own dictionary, or npos.
    std::size_t findField() const;
    /// Where the entry beginning at start ends: the dictionary's next key or its
    /// closing ">>". Throws merge_lib::Exception when the dictionary is not closed.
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
};

} // namespace merge_lib
