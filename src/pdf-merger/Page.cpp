/*
 * Combines a page of the overlay document with a base page by turning both into form XObjects and
 * drawing them from a newly built page. merge() drives it: it settles the transformations,
 * converts the pages, writes the new dictionary and content stream, then links the objects and
 * puts the new page in the old one's place under /Kids. Object text and recorded reference
 * positions have to agree throughout, so most helpers edit text and positions together. The
 * remaining helpers carry the base page's annotations over to the new page.
 */
#include "pdf-merger/Page.h"

#include "pdf-merger/AnnotsHandler.h"
#include "pdf-merger/ContentHandler.h"
#include "pdf-merger/CropBoxElementHandler.h"
#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Document.h"
#include "pdf-merger/Exception.h"
#include "pdf-merger/Filter.h"
#include "pdf-merger/FlateDecode.h"
#include "pdf-merger/MediaBoxElementHandler.h"
#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/Parser.h"
#include "pdf-merger/Rectangle.h"
#include "pdf-merger/RemoveHimselfHandler.h"
#include "pdf-merger/RotationHandler.h"
#include "pdf-merger/Translation.h"
#include "pdf-merger/TypeElementHandler.h"
#include "pdf-merger/Utils.h"

#include <cmath>
#include <memory>

namespace merge_lib {

namespace {
std::string referenceText(const Object *object)
{
    return Utils::unsignedText(object->objectNumber()) + " " + Utils::unsignedText(object->generationNumber()) + " R";
}

// The q and Q pair keeps one form's transformation from affecting the form drawn after it.
std::string drawingOperators(const TransformationDescription &transformation, const char *formName)
{
    return "1.000000 0 0 1.000000 0 0 cm\nq\n" + transformation.contentOperators() + formName + " Do\nQ\n";
}
} // namespace

Page::Page(int pageNumber)
    : m_pageNumber(pageNumber)
{
}

Object *Page::pageObject() const { return m_pageObject; }
void Page::setPageObject(Object *object) { m_pageObject = object; }
int Page::pageNumber() const { return m_pageNumber; }
int Page::rotation() const { return m_rotation; }
void Page::setRotation(int degrees) { m_rotation = degrees; }

// Either page can be left out through the description, and a null basePage counts as an omitted
// base. The description is changed as well: placement, rotation and annotation transformations are
// added to it. Afterwards m_pageObject is the new page, and the former page object lives on only
// as the form it draws, if the overlay is kept.
void Page::merge(Page *basePage, Document *overlayDocument, MergePageDescription &description, bool basePageUsedTwice)
{
    if (!basePage)
        description.omitBasePage = true;
    if (!description.omitOverlayPage) {
        // The overlay's size is read under /MediaBox before the conversion; the base page's is
        // read under /BBox after it.
        const Rectangle box("/MediaBox", m_pageObject->contentText());
        description.overlayTransformation.addPlacementTranslation(box.width(), box.height());
        // This list is not read again: only the base page's annotations reach the new page.
        std::vector<Object *> dropped;
        makeFormXObject(m_pageObject, dropped);
    }
    std::vector<Object *> newObjects;
    std::vector<Object *> annotations;
    Object *baseForm = nullptr;
    if (!description.omitBasePage) {
        Object *base = basePage->pageObject();
        // Rotation, /CropBox and /Resources may come from an ancestor found through /Parent, so
        // all three are looked up before prepareBasePage() runs the handler chain, which includes
        // one for /Parent.
        description.baseTransformation.addPageRotation(inheritedRotation(base));
        if (base->contentText().find("/Annots") != std::string::npos) {
            if (Object *holder = base->findInObjectOrAncestors("/CropBox")) {
                const Rectangle crop("/CropBox", holder->contentText());
                // A crop box starting at the origin needs no correction. One starting at (10, 20)
                // adds a translation by (-10, -20), for annotations only.
                if (!(std::fabs(crop.x1) < 1e-10 && std::fabs(crop.y1) < 1e-10)) {
                    double dx = -crop.x1;
                    double dy = -crop.y1;
                    description.baseTransformation.addAnnotationTransformation(
                        Translation(Utils::snapToZero(dx), Utils::snapToZero(dy)));
                }
            }
        }
        // Done on the original page and not on a copy, so a page that is cloned and used again
        // already has its own entry.
        inheritResources(base);
        baseForm = prepareBasePage(basePage, newObjects, annotations, basePageUsedTwice);
        const Rectangle box("/BBox", baseForm->contentText());
        description.baseTransformation.addPlacementTranslation(box.width(), box.height());
    }
    Object *holder = nullptr;
    std::size_t kidsPosition = 0;
    if (!overlayDocument->rootObject()->findObject("/Kids", holder, kidsPosition))
        throw Exception(std::string("Wrong document ") + "There is no object with Kids field");
    // The text of /Kids stays unchanged: the new page takes over the old page's object number and
    // generation, and is recorded at these same positions further down.
    const Object::ReferencePositions kidsPositions = holder->removeChild(m_pageObject);
    // Moves the annotation rectangles too, so it has to come after the last change to
    // baseTransformation.
    const PageDictionary dictionary = buildPageDictionary(description, holder, baseForm, annotations);
    auto *newPage = new Object(m_pageObject->objectNumber(), m_pageObject->generationNumber(), dictionary.text,
                               std::string(), {0, 0}, false);
    // Number 1 and generation 0 match the "1 0 R" that buildPageDictionary() writes after
    // /Contents.
    auto *content = new Object(1, 0, buildContentStream(description), std::string(), {0, 0}, false);
    newObjects.push_back(newPage);
    newObjects.push_back(content);
    // Hands the new page, its content and any cloned objects to the document, which owns the
    // objects it lists.
    overlayDocument->addObjects(newObjects);
    newPage->addChild(content, {dictionary.contentsPosition});
    newPage->addChild(holder, {dictionary.parentPosition});
    if (!description.omitOverlayPage)
        newPage->addChild(m_pageObject, {dictionary.overlayPosition});
    if (!description.omitBasePage) {
        newPage->addChild(baseForm, {dictionary.basePosition});
        for (Object *annotation : annotations)
            relinkAnnotationParent(annotation, newPage);
    }
    for (const auto &annotation : dictionary.annotations)
        newPage->addChild(annotation.first, {annotation.second});
    holder->addChild(newPage, kidsPositions);
    m_pageObject = newPage;
}

// Resets m_rotation first, so that a page without /Rotate yields 0 and not the angle of an earlier
// call. The handler receives this page to report the angle to.
int Page::inheritedRotation(Object *pageObject)
{
    // A /Rotate inherited from the page tree turns the page in a viewer too.
    m_rotation = 0;
    if (Object *holder = pageObject->findInObjectOrAncestors("/Rotate"))
        RotationHandler(holder, "/Rotate", this).runInspection();
    return m_rotation;
}

// Works on pageObject itself and returns the same pointer, so a caller that needs the page again
// must pass a clone. The inspection pass is started before the rewriting pass, and annotations is
// the list given to the /Annots handler.
Object *Page::makeFormXObject(Object *pageObject, std::vector<Object *> &annotations)
{
    std::unique_ptr<PageElementHandler> first = std::make_unique<CropBoxElementHandler>(pageObject);
    PageElementHandler *last = first.get();
    auto append = [&](PageElementHandler *handler) {
        last->setNext(handler);
        last = handler;
    };
    append(new MediaBoxElementHandler(pageObject));
    for (const char *key : {"/Parent", "/BleedBox", "/TrimBox", "/ArtBox", "/BoxColorInfo", "/Rotate", "/Thumb", "/B",
                            "/Dur", "/Trans"})
        append(new RemoveHimselfHandler(pageObject, key));
    append(new AnnotsHandler(pageObject, "/Annots", annotations));
    for (const char *key : {"/AA", "/ID", "/PZ", "/SeparationInfo", "/Tabs", "/TemplateInstantiated", "/PresSteps",
                            "/UserUnit", "/VP"})
        append(new RemoveHimselfHandler(pageObject, key));
    append(new TypeElementHandler(pageObject));
    append(new ContentHandler(pageObject, "/Contents"));
    first->runInspection();
    first->runRewriting();
    return pageObject;
}

Object *Page::prepareBasePage(Page *basePage, std::vector<Object *> &newObjects, std::vector<Object *> &annotations,
                              bool usedTwice)
{
    Object *object = basePage->pageObject();
    if (usedTwice)
        object = object->cloneGraph(newObjects);
    return makeFormXObject(object, annotations);
}

// Copies a /Resources entry held by an ancestor into the page, together with the references inside
// it. Nothing happens when no ancestor has one or the page has its own.
void Page::inheritResources(Object *pageObject)
{
    Object *holder = pageObject->findInObjectOrAncestors("/Resources");
    if (!holder || holder == pageObject)
        return;
    const std::string &holderText = holder->contentText();
    const DictionaryKeys keys(holderText);
    const std::size_t a = keys.find("/Resources");
    const std::size_t c = keys.entryEnd(a);
    if (a == std::string::npos || c == std::string::npos)
        return;
    std::string entry = holderText.substr(a, c - a);
    std::size_t p = pageObject->contentText().find("<<");
    std::size_t entryStart = 0;
    // A page text without "<<" gets a dictionary of its own around the entry, which then starts 2
    // bytes into the inserted text.
    if (p == std::string::npos) {
        p = 0;
        entry = "<<" + entry + ">>";
        entryStart = 2;
    } else {
        p += 2;
    }
    pageObject->insertAt(p, entry);
    // Maps a position in the holder's text to the page's. With the entry at 40 in the holder and
    // inserted at 2, shift is -38, and a reference at 55 is recorded at 17.
    const std::ptrdiff_t shift = std::ptrdiff_t(p + entryStart) - std::ptrdiff_t(a);
    for (Object *child : holder->childrenInRange(a, c)) {
        Object::ReferencePositions mapped;
        for (const auto &recorded : holder->getChildren()) {
            if (recorded.second.first != child)
                continue;
            // The same child may also be referred to outside the entry; those positions were not
            // copied and must not be recorded.
            for (std::size_t q : recorded.second.second) {
                if (a <= q && q <= c)
                    mapped.push_back(std::size_t(std::ptrdiff_t(q) + shift));
            }
        }
        pageObject->addChild(child, mapped);
    }
    // References to objects the parser did not find were copied with the text too, and have to
    // stay known so that writing them still throws.
    pageObject->copyMissingReferences(*holder, a, c, shift);
}

Page::PageDictionary Page::buildPageDictionary(const MergePageDescription &description, Object *parent,
                                               Object *baseForm, const std::vector<Object *> &annotations) const
{
    PageDictionary dictionary;
    std::string &text = dictionary.text;
    text = "<<\n/Type /Page\n/Contents ";
    // Each position is taken right before its reference is appended, so it points at the first
    // digit; here it is 25, the length of the text so far.
    dictionary.contentsPosition = text.size();
    text += "1 0 R\n";
    Rectangle mediaBox("/MediaBox");
    mediaBox.x2 = description.pageWidth;
    mediaBox.y2 = description.pageHeight;
    mediaBox.appendTo(text, " ");
    // The node's own number, not a placeholder: renumbering rewrites the digits
    // of the number it finds recorded, which must be the ones in the text.
    text += "/Parent ";
    dictionary.parentPosition = text.size();
    text += referenceText(parent) + "\n";
    text += "/Resources <<\n/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]\n/XObject <<\n";
    if (!description.omitOverlayPage) {
        text += "/OriginalPage1 ";
        dictionary.overlayPosition = text.size();
        text += Utils::unsignedText(m_pageObject->objectNumber()) + " 0 R\n";
    }
    if (!description.omitBasePage) {
        text += "/OriginalPage2 ";
        dictionary.basePosition = text.size();
        text += referenceText(baseForm) + "\n";
    }
    text += ">>\n>>\n/Annots [ ";
    if (!description.omitBasePage) {
        // Each annotation is adjusted before it is listed, and its position is kept so that
        // merge() can record it as a child of the new page.
        for (Object *annotation : annotations) {
            clearWidgetFill(annotation);
            moveAnnotationRect(annotation, description);
            dictionary.annotations.emplace_back(annotation, text.size());
            text += referenceText(annotation) + " ";
        }
    }
    text += "] \n>>\n";
    return dictionary;
}

std::string Page::buildContentStream(const MergePageDescription &description)
{
    std::string operators;
    // The base comes first, so the overlay is painted on top of it.
    if (!description.omitBasePage)
        operators += drawingOperators(description.baseTransformation, "/OriginalPage2");
    if (!description.omitOverlayPage)
        operators += drawingOperators(description.overlayTransformation, "/OriginalPage1");
    FlateDecode encoder;
    // Compresses operators in place, so the size written to /Length below is that of the
    // compressed data.
    if (!encoder.encode(operators))
        throw Exception("Cannot compress page content");
    return "<<\n/Length " + Utils::unsignedText(std::int64_t(operators.size())) + "\n/Filter /FlateDecode\n>>\nstream\n"
           + operators + "endstream\n";
}

void Page::moveAnnotationRect(Object *annotation, const MergePageDescription &description)
{
    Object *holder = nullptr;
    std::size_t position = 0;
    // An annotation without /Rect has nothing to move; it is kept as it is.
    if (!annotation->findObject("/Rect", holder, position))
        return;
    Rectangle rectangle("/Rect", holder->contentText());
    // Uses the full set of base transformations, including those added for annotations alone, so
    // the rectangle follows the base page to its new place.
    rectangle.transform(description.baseTransformation.allTransformations());
    rectangle.updateInObject(annotation, " ");
}

// Points the annotation's /P entry at the new page. An annotation without /P, or whose /P has no
// recorded child, is left alone.
void Page::relinkAnnotationParent(Object *annotation, Object *newPage)
{
    const std::string &text = annotation->contentText();
    const DictionaryKeys keys(text);
    const std::size_t a = keys.find("/P");
    const std::size_t c = keys.entryEnd(a);
    if (a == std::string::npos || c == std::string::npos)
        return;
    const std::vector<Object *> children = annotation->childrenInRange(a, c);
    if (children.empty())
        return;
    Object *oldParent = children.front();
    // References to the old page elsewhere in the annotation stay with it.
    Object::ReferencePositions elsewhere;
    // removeChild() gives up every reference to the old page, including those outside /P, which
    // have to be recorded again at the end.
    for (std::size_t q : annotation->removeChild(oldParent)) {
        if (q < a || q > c)
            elsewhere.push_back(q);
    }
    annotation->eraseText(a, c - a);
    std::string entry = "/P " + referenceText(newPage) + "\n";
    // Padding keeps the new entry at least as long as the old one. An old entry of 12 bytes and a
    // new one of 10 leave the text after it where it was.
    if (entry.size() < c - a)
        entry.append(c - a - entry.size(), ' ');
    annotation->insertAt(a, entry);
    // These positions are detached from the object, so its own edits did not move them. If 8 bytes
    // became 10, a position after a grows by 2.
    for (std::size_t &q : elsewhere) {
        if (q > a)
            q = q + entry.size() - (c - a);
    }
    if (!elsewhere.empty())
        annotation->addChild(oldParent, elsewhere);
    // "/P " is 3 bytes long, so the reference begins at a + 3.
    annotation->addChild(newPage, {a + 3});
}

// Blanks the first fill operator, f or F, in each appearance stream that a widget refers to
// between /AP and the next ">>". Annotations that do not mention /Widget or have no /AP are left
// as they are.
void Page::clearWidgetFill(Object *annotation)
{
    const std::string &text = annotation->contentText();
    if (text.find("/Widget") == std::string::npos)
        return;
    const std::size_t a = DictionaryKeys(text).find("/AP");
    if (a == std::string::npos)
        return;
    const std::size_t e = text.find(">>", a);
    for (Object *appearance : annotation->childrenInRange(a, e)) {
        // An appearance that several widgets share is rewritten by the first of
        // them only: its stream is held in its content from then on.
        if (!appearance->hasStream() || appearance->hasStreamInContent())
            continue;
        std::string data;
        Filter filter(appearance);
        if (!filter.decodedBytes(data))
            throw Exception("Cannot decode appearance stream " + Utils::unsignedText(appearance->objectNumber()));
        std::string word;
        std::size_t position = 0;
        std::size_t wordStart = 0;
        while (Parser::nextWord(word, data, position, &wordStart)) {
            if (word == "f" || word == "F") {
                // A space in place of the operator keeps the length of the decoded data. In "0 0 5
                // 5 re f" only the final f goes, and later fills stay because the search stops
                // here.
                data[wordStart] = ' ';
                break;
            }
        }
        rewriteStream(appearance, data);
    }
}

// Replaces a stream by already decoded data and keeps it in the object's content. A stream that
// had a filter is compressed again with Flate; one that had none stays uncompressed.
void Page::rewriteStream(Object *streamObject, std::string data)
{
    const std::string &text = streamObject->contentText();
    const bool compressed = DictionaryKeys(text).find("/Filter") != std::string::npos;
    if (compressed) {
        FlateDecode encoder;
        if (!encoder.encode(data))
            throw Exception("Cannot compress appearance stream");
    }
    // The parameters of the old filters do not apply to the new data.
    replaceEntry(streamObject, "/DecodeParms", std::string());
    replaceEntry(streamObject, "/Filter", compressed ? "/Filter /FlateDecode " : std::string());
    // The size is taken after compression, since /Length counts the bytes as stored.
    replaceEntry(streamObject, "/Length", "/Length " + Utils::unsignedText(std::int64_t(data.size())) + "\n");
    // Looked up afresh, because the entries replaced above have moved the end of the dictionary.
    const std::size_t close = DictionaryKeys(text).close();
    if (close == std::string::npos)
        throw Exception("Some document is wrong");
    const std::size_t keyword = close + 2;
    // Whatever followed the dictionary is removed first, so the object ends up with a single
    // stream. Only once the new one is appended is the object told that its content holds it.
    streamObject->eraseText(keyword, text.size() - keyword);
    streamObject->appendText("\nstream\n" + data + "\nendstream\n");
    streamObject->dropStreamFromText();
}

// Replaces, adds or removes a dictionary entry. An empty entry removes the key; a key that is
// absent is added just before the closing ">>", unless the entry is empty or there is no such
// close.
void Page::replaceEntry(Object *object, const std::string &key, const std::string &entry)
{
    const std::string &text = object->contentText();
    const DictionaryKeys keys(text);
    std::size_t at = keys.find(key);
    if (at != std::string::npos) {
        // The erased range starts at this offset, so it is still the right place for the insertion
        // below.
        object->eraseText(at, keys.entryEnd(at) - at);
    } else {
        at = keys.close();
        if (at == std::string::npos || entry.empty())
            return;
    }
    object->insertAt(at, entry);
}

} // namespace merge_lib
