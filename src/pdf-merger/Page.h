#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace merge_lib {

class Document;
class MergePageDescription;
class Object;

/// A page of a parsed document: its dictionary object, its 1-based number and
/// the rotation read from it. The merge lays this (overlay) page over a base
/// page inside the overlay document.
class Page
{
public:
    explicit Page(int pageNumber);

    Object *pageObject() const;
    void setPageObject(Object *object);
    int pageNumber() const;
    int rotation() const;
    void setRotation(int degrees);

    /// Replaces this page by a new page that draws the base page's form and
    /// this page's form over it, as description says; basePage may be null.
    /// New objects go to overlayDocument. Throws merge_lib::Exception.
    void merge(Page *basePage, Document *overlayDocument, MergePageDescription &description, bool basePageUsedTwice);
    /// Rewrites a page object into a form XObject; its annotations are appended to annotations.
    static Object *makeFormXObject(Object *pageObject, std::vector<Object *> &annotations);

private:
    struct PageDictionary
    {
        std::string text;
        std::size_t contentsPosition = 0;
        std::size_t parentPosition = 0;
        std::size_t overlayPosition = 0;
        std::size_t basePosition = 0;
        std::vector<std::pair<Object *, std::size_t>> annotations;
    };

    static Object *prepareBasePage(Page *basePage, std::vector<Object *> &newObjects,
                                   std::vector<Object *> &annotations, bool usedTwice);
    static void inheritResources(Object *pageObject);
    PageDictionary buildPageDictionary(const MergePageDescription &description, Object *parent, Object *baseForm,
                                       const std::vector<Object *> &annotations) const;
    static std::string buildContentStream(const MergePageDescription &description);
    static void moveAnnotationRect(Object *annotation, const MergePageDescription &description);
    static void relinkAnnotationParent(Object *annotation, Object *newPage);
    static void clearWidgetFill(Object *annotation);
    /// Replaces the stream of streamObject by data, Flate-compressed when it had a filter.
    static void rewriteStream(Object *streamObject, std::string data);
    /// Puts entry in place of key's entry, or before the dictionary's end when
    /// it has none; an empty entry removes key's.
    static void replaceEntry(Object *object, const std::string &key, const std::string &entry);
    /// The /Rotate degrees of the page object or of the nearest ancestor that has one.
    int inheritedRotation(Object *pageObject);

    Object *m_pageObject = nullptr;
    int m_pageNumber;
    int m_rotation = 0;
};

} // namespace merge_lib
