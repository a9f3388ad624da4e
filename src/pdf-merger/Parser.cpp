/*
 * Reads a PDF file into a Document: the whole text is loaded, the cross-reference sections are
 * followed from the newest back through /Prev, and an Object is made from the entries in use that
 * can be read. References in the objects' texts are then turned into links, and the page tree
 * under the root is walked to add the pages in order. These steps share the file text, the object
 * map and the taken "endobj" marks, which are cleared when a parse ends. readBack() takes the same
 * path with strict checks, where damage ends the read instead of dropping an object.
 */
#include "pdf-merger/Parser.h"

#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Document.h"
#include "pdf-merger/Exception.h"
#include "pdf-merger/ObjectSyntax.h"
#include "pdf-merger/Page.h"
#include "pdf-merger/Tokenizer.h"
#include "pdf-merger/Utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace merge_lib {

namespace {
const char *const wrongXref = "Wrong xref in some document";
const char *const wrongDocument = "Some document is wrong";
const std::string baseClosers = "/]>)}";
// An object's header ("12 0 obj") is looked for this far from its offset only,
// so that offsets into one long run of text cost no more than valid ones.
const std::size_t headerWindow = 64;

Exception wrongObjectAt(std::size_t position)
{
    std::ostringstream message;
    message << "Wrong object in PDF, in position " << position << " cannot continue!\n";
    return Exception(message);
}

bool isDigit(char c)
{
    // A plain range test: unlike std::isdigit it is defined for negative char values, which bytes
    // above 127 can have.
    return c >= '0' && c <= '9';
}

/// The key test of findName at p, just past a candidate name: true when what
/// follows is a value of that name rather than the name being a value itself.
bool standsAsKey(const std::string &text, std::size_t p)
{
    // At most one further name is stepped over. In "/Type /Page /Parent 3 0 R >>" two names follow
    // "/Type", so it is a key. After "/Page" come one name and then a plain value: that value
    // belongs to /Parent, so "/Page" is itself a value.
    bool nameSeen = false;
    for (;;) {
        const std::size_t s = text.find_first_not_of(Utils::whitespaces, p);
        const std::size_t d = text.find_first_of(Utils::delimiters, p);
        if (s == std::string::npos || d == std::string::npos)
            return true;
        if (s < d || std::strchr("<[({", text[d]))
            return !nameSeen;
        if (nameSeen)
            return true;
        nameSeen = true;
        p = text.find_first_of(Utils::whitespacesAndDelimiters, d + 1);
    }
}
} // namespace

Parser::Parser() = default;

Parser::~Parser()
{
    clearState();
}

std::size_t Parser::findWord(const std::string &text, const std::string &token, std::size_t start)
{
    // A match must end at a blank, a delimiter or the end of the text, so "/Root" is not found in
    // "/RootInfo". What stands before the match is not looked at.
    std::size_t from = start;
    for (;;) {
        const std::size_t found = text.find(token, from);
        if (found == std::string::npos)
            return found;
        const std::size_t after = found + token.size();
        if (after >= text.size() || Utils::isWhitespaceOrDelimiter(text[after]))
            return found;
        from = after;
    }
}

std::size_t Parser::findName(const std::string &text, const std::string &name, std::size_t start)
{
    // Stricter than findWord(): a hit that standsAsKey() takes for the value of another key is
    // passed over and the search goes on behind it.
    std::size_t from = start;
    for (;;) {
        const std::size_t found = text.find(name, from);
        if (found == std::string::npos)
            return found;
        const std::size_t after = found + name.size();
        if (after >= text.size())
            return found;
        if (Utils::isWhitespaceOrDelimiter(text[after]) && standsAsKey(text, after))
            return found;
        from = after;
    }
}

std::size_t Parser::endOfValue(const std::string &text, std::size_t start)
{
    // A stack of the closers being waited for. The bottom entry stands for the value itself, which
    // ends at the next key or at the end of what encloses it; each '[' or '<' pushes its own
    // closer, and a '/' inside such brackets ends nothing.
    std::vector<std::string> closers{baseClosers};
    std::string current = baseClosers;
    // True until something of the value has been seen: a '/' met first begins a name that is the
    // value, a later one begins the next key.
    bool nameMayStart = true;
    std::size_t p = start;
    for (;;) {
        const std::size_t w = text.find_first_not_of(Utils::whitespaces, p);
        const std::size_t c = text.find_first_of(current, p);
        const std::size_t b = text.find('[', p);
        const std::size_t l = text.find('<', p);
        if (c == std::string::npos && b == std::string::npos && l == std::string::npos) {
            closers.pop_back();
        } else if (c <= b && c <= l) {
            closers.pop_back();
            if (c == w && current == baseClosers) {
                p = c;
                if (text[c] == '/' && nameMayStart) {
                    p = c + 1;
                    nameMayStart = false;
                }
            } else {
                // For " [1 2] /X" from 0: '[' at 1 pushes "]", the ']' at 5 pops it and p becomes
                // 6. The '/' at 7 then pops the bottom entry, and 7 is returned. A closing bracket
                // is stepped over, while a closer of the bottom entry is not part of the value.
                nameMayStart = false;
                p = current == baseClosers ? c : c + 1;
            }
        } else if (b < l) {
            nameMayStart = false;
            closers.push_back("]");
            p = b + 1;
        } else {
            nameMayStart = false;
            closers.push_back(">");
            p = l + 1;
        }
        if (closers.empty())
            break;
        current = closers.back();
    }
    const std::size_t end = text.find_first_of(current, p);
    return end == std::string::npos ? p : end;
}

bool Parser::nextWord(std::string &word, const std::string &text, std::size_t &position, std::size_t *wordStart)
{
    if (wordStart)
        *wordStart = std::string::npos;
    // Words are cut at blanks alone, so "3>>" is one word. When no word is left, position stays
    // where it was.
    if (position >= text.size())
        return false;
    const std::size_t b = text.find_first_not_of(Utils::whitespaces, position);
    if (b == std::string::npos)
        return false;
    if (wordStart)
        *wordStart = b;
    std::size_t c = text.find_first_of(Utils::whitespaces, b);
    if (c == std::string::npos)
        c = text.size();
    position = c;
    word = text.substr(b, c - b);
    Utils::trim(word);
    return !word.empty();
}

Document *Parser::parse(const std::string &fileName)
{
    // The unique_ptr owns the document until both steps have succeeded. m_document merely lends it
    // to them and is reset on either way out, so that it does not outlast the call.
    auto document = std::make_unique<Document>(fileName);
    m_document = document.get();
    try {
        linkObjects(fileName);
        buildDocument(fileName);
    } catch (...) {
        clearState();
        m_document = nullptr;
        throw;
    }
    m_document = nullptr;
    return document.release();
}

void Parser::readBack(const std::string &fileName)
{
    // With the flag set, a damaged entry throws instead of being left out, and checkLinks() runs
    // at the end. The document itself is dropped. The flag is reset on failure too, or the next
    // parse() would be strict.
    m_readingBack = true;
    try {
        const std::unique_ptr<Document> document(parse(fileName));
    } catch (...) {
        m_readingBack = false;
        throw;
    }
    m_readingBack = false;
}

void Parser::linkObjects(const std::string &fileName)
{
    unsigned root = 0;
    try {
        readFileText(fileName);
        readCrossReferences();
        root = rootNumber();
    } catch (...) {
        // Up to here the map is the only holder of the objects, and clearState() would just forget
        // them, so they must be deleted now.
        deleteObjects();
        throw;
    }
    std::vector<Object *> objects;
    for (const auto &entry : m_objects)
        objects.push_back(entry.second);
    // After this hand-over the parser deletes none of these objects: a later failure clears the
    // map and leaves them to the document.
    m_document->addObjects(objects);
    // Linking waits until every object is in the map, so that a reference may lead to an object
    // with a higher number as well. A target the map lacks is recorded by its number and position
    // instead of stopping the parse.
    for (Object *object : objects) {
        for (const auto &reference : scanReferences(object->contentText())) {
            const auto target = m_objects.find(reference.first);
            if (target != m_objects.end())
                object->addChild(target->second, reference.second);
            else
                object->addMissingReference(reference.first, reference.second);
        }
    }
    const auto found = m_objects.find(root);
    if (found == m_objects.end())
        throw Exception("Cannot find Root object !");
    m_root = found->second;
}

void Parser::buildDocument(const std::string &)
{
    m_document->setRootObject(m_root);
    const std::string &rootText = m_root->contentText();
    const std::size_t a = rootText.find("/Pages");
    if (a == std::string::npos)
        throw Exception(wrongDocument);
    // The range from the key to the next 'R' covers one reference, as in "/Pages 2 0 R". Anything
    // but exactly one linked child there means that the page tree cannot be reached.
    const std::size_t b = rootText.find('R', a);
    const std::vector<Object *> pageTree = m_root->childrenInRange(a, b);
    if (pageTree.size() != 1)
        throw Exception(wrongDocument);
    collectPages(pageTree.front());
    clearState();
}

void Parser::collectPages(Object *node)
{
    // Without recursion, and each node once: a /Kids entry that leads back to
    // an ancestor must not recurse without end.
    std::set<Object *> seen;
    std::vector<Object *> pending{node};
    while (!pending.empty()) {
        Object *current = pending.back();
        pending.pop_back();
        if (!seen.insert(current).second)
            throw Exception(wrongDocument);
        const std::string &text = current->contentText();
        const std::size_t a = text.find("/Kids");
        const std::size_t b = a == std::string::npos ? std::string::npos : text.find(']', a);
        if (a != std::string::npos || text.find("/Page") == std::string::npos) {
            const std::vector<Object *> kids = current->childrenInTextOrder(a, b);
            // Pushed in reverse because the back is taken first: kids A, B, C are stored as C, B,
            // A, so A and all below it are done before B. This keeps the pages in reading order,
            // on which their numbers depend.
            pending.insert(pending.end(), kids.rbegin(), kids.rend());
        } else {
            auto page = std::make_unique<Page>(m_document->pageCount() + 1);
            page->setPageObject(current);
            m_document->addPage(std::move(page));
        }
    }
}

void Parser::clearState()
{
    // The objects are forgotten here, not deleted: they have gone to the document by now, or
    // deleteObjects() has freed them.
    m_root = nullptr;
    setFileText(std::string());
    m_objects.clear();
    m_referencesRead.clear();
    m_indirectLengths.clear();
}

void Parser::setFileText(std::string text)
{
    m_fileText = std::move(text);
    // Clearing a string need not free its buffer; this asks for the memory back, which counts when
    // clearState() replaces a large file by an empty text.
    m_fileText.shrink_to_fit();
    m_objectEnds.clear();
    // The offsets are collected in ascending order, which the binary search in takeObjectEnd()
    // relies on. Each gets a flag of the same index in m_objectEndTaken, so both lists must be
    // rebuilt whenever the text changes.
    for (std::size_t p = m_fileText.find("endobj"); p != std::string::npos; p = m_fileText.find("endobj", p + 6))
        m_objectEnds.push_back(p);
    m_objectEnds.shrink_to_fit();
    m_objectEndTaken.assign(m_objectEnds.size(), false);
}

void Parser::deleteObjects()
{
    for (auto &entry : m_objects)
        delete entry.second;
    m_objects.clear();
}

unsigned Parser::rootNumber()
{
    // The search starts at the section that the last "startxref" points to, so the root comes from
    // the trailer following that section and not from one earlier in the file.
    const std::size_t trailer = findWord(m_fileText, "trailer", findXrefWithRoot());
    const std::size_t root = trailer == std::string::npos ? trailer : findWord(m_fileText, "/Root", trailer);
    if (root == std::string::npos)
        throw Exception("Cannot find Root object !");
    if (findWord(m_fileText, "/Encrypt", trailer) != std::string::npos)
        throw Exception("Encrypted PDF is not supported!");
    // Skips the five characters of "/Root" and takes the first run of digits, the object number:
    // "/Root 1 0 R" gives 1.
    return unsigned(digitRunValue(root + 5));
}

void Parser::readFileText(const std::string &fileName)
{
    setFileText(Utils::readFilePart(fileName, 0, Utils::fileLength(fileName)));
    // Versions 1.0 to 1.7 pass. A text of just seven characters has no version digit; the '\0' put
    // in its place falls outside the range and is refused below.
    if (m_fileText.compare(0, 7, "%PDF-1.") != 0)
        throw Exception("Unrecognized header of PDF file");
    const char version = m_fileText.size() > 7 ? m_fileText[7] : '\0';
    if (version < '0' || version > '7') {
        std::ostringstream message;
        message << " File with verion 1." << version << " is not currently supported by merge library\n";
        throw Exception(message);
    }
}

void Parser::readCrossReferences()
{
    // The newest section is read first and /Prev leads to older ones. Since enterObject() keeps an
    // object that is there already, an updated object wins over its earlier state; another reading
    // order would bring old content back.
    std::size_t p = findXrefWithRoot();
    // Sections never share text: one that runs into a section read before is
    // damaged (a /Prev chain that loops back, too), and reading it again would
    // only cost time. Section start to where its trailer begins.
    std::map<std::size_t, std::size_t> sections;
    const auto insideSection = [&sections](std::size_t position) {
        // The last section starting at or before position is the one that could hold it. With one
        // section from 100 to 300, positions 100 and 150 lie inside and 300 does not.
        const auto after = sections.upper_bound(position);
        return after != sections.begin() && position < std::prev(after)->second;
    };
    for (;;) {
        const std::size_t sectionStart = p;
        // Besides the keyword, the first line after it must hold two words, the first object
        // number and the count. A cross-reference stream begins like any object, with a number,
        // and is refused here.
        if (insideSection(p) || nextToken(p) != "xref" || tokenCount(p, endOfLine(p)) != 2)
            throw Exception(wrongXref);
        for (;;) {
            const std::int32_t first = Utils::decimalValue(nextToken(p));
            const std::int32_t count = Utils::decimalValue(nextToken(p));
            for (std::int32_t i = 0; i < count; ++i) {
                if (p >= m_fileText.size() || insideSection(p))
                    throw Exception(wrongXref);
                // Each entry takes a whole line, whatever the line holds, so
                // that the table is read once whatever count it declares.
                const std::size_t lineEnd = endOfLine(p);
                // A line without three words is skipped but still uses up its number, so the
                // entries after it keep theirs: with first = 10 the third line is object 12. The
                // sum is made in 64 bits so that it cannot overflow.
                if (tokenCount(p, lineEnd) == 3)
                    readEntry(p, std::int64_t(first) + i);
                p = lineEnd == std::string::npos ? m_fileText.size() : lineEnd + 1;
            }
            // A look ahead: "trailer" ends the section, and going back its seven characters leaves
            // p at the word, where previousXrefOffset() looks for it. Any other word is given back
            // as the start of a further subsection.
            const std::size_t saved = p;
            if (nextToken(p) == "trailer") {
                p -= 7;
                break;
            }
            p = saved;
        }
        sections[sectionStart] = p;
        std::size_t previous = 0;
        if (!previousXrefOffset(p, previous))
            break;
        p = previous;
    }
    // This has to wait for the last section, since a reference or an indirect /Length may name an
    // object that an older section lists.
    if (m_readingBack)
        checkLinks();
}

void Parser::readEntry(std::size_t position, std::int64_t objectNumber)
{
    const std::int32_t offset = Utils::decimalValue(nextToken(position));
    Utils::decimalValue(nextToken(position));
    // Entries marked "f" are free and have no object to read.
    if (nextToken(position) != "n")
        return;
    if (m_readingBack) {
        // The strict check compares the table's number with the one at the offset. Without it the
        // table's number is not used at all: enterObject() files the object under the number in
        // its own header.
        checkObject(std::size_t(offset), objectNumber);
        enterObject(std::size_t(offset), 0, false);
        return;
    }
    try {
        enterObject(std::size_t(offset), 0, false);
    } catch (const std::exception &) {
        // A damaged object is left out; the rest of the file may do without it.
    }
}

void Parser::enterObject(std::size_t offset, std::size_t shift, bool replace)
{
    unsigned number = 0;
    unsigned generation = 0;
    Object::StreamBounds bounds;
    bool hasStream = false;
    // The object is read even when its number turns out to be taken, because the number is known
    // only from its header. Its "endobj" is then used up as well.
    const std::string content = readObject(offset, number, generation, bounds, hasStream);
    Object *&slot = m_objects[number];
    if (slot && !replace)
        return;
    delete slot;
    // readObject() measures the stream bounds within m_fileText; shift moves them on for a text
    // that begins further into the file. The stream's data is not copied into the object.
    slot = new Object(number, generation, content, m_document->documentName(),
                      {bounds.first + shift, bounds.second + shift}, hasStream);
}

std::size_t Parser::findXrefWithRoot()
{
    // Each update of a PDF file is appended with a "startxref" of its own, so the last one leads
    // to the newest section.
    const std::size_t found = m_fileText.rfind("startxref");
    if (found == std::string::npos)
        throw std::out_of_range("startxref");
    return digitRunValue(found);
}

std::size_t Parser::digitRunValue(std::size_t from) const
{
    // Whatever stands before the digits is skipped: from the start of "startxref 416" the result
    // is 416. With no digits left, decimalValue() is given an empty string.
    const std::size_t first = m_fileText.find_first_of(Utils::digits, from);
    const std::size_t end = first == std::string::npos ? first : m_fileText.find_first_not_of(Utils::digits, first);
    const std::string run = first == std::string::npos ? std::string() : m_fileText.substr(first, end - first);
    return std::size_t(Utils::decimalValue(run));
}

std::string Parser::readObject(std::size_t offset, unsigned &number, unsigned &generation,
                               Object::StreamBounds &streamBounds, bool &hasStream)
{
    const std::string &text = m_fileText;
    if (offset >= text.size())
        throw wrongObjectAt(offset);
    const std::string header = text.substr(offset, headerWindow);
    std::size_t p = 0;
    const auto headerWord = [&] {
        // Every call reads one token of the header and moves p behind it, so the three calls below
        // must stay in the order number, generation, "obj".
        Tokenizer tokens(header, p);
        const Tokenizer::Token token = tokens.next();
        p = token.end;
        return header.substr(token.start, token.end - token.start);
    };
    number = unsigned(Utils::decimalValue(headerWord()));
    generation = unsigned(Utils::decimalValue(headerWord()));
    const std::string word = headerWord();
    const std::size_t wordEnd = offset + p;
    // The header is a copy cut off after headerWindow characters, so a longer word could look like
    // "obj" at the cut. The character after it is therefore checked in the full text.
    if (word != "obj"
        || (wordEnd < text.size() && !Tokenizer::isWhitespace(text[wordEnd]) && !Tokenizer::isDelimiter(text[wordEnd])))
        throw wrongObjectAt(wordEnd);
    const std::size_t d = takeObjectEnd(wordEnd);
    const std::size_t c = text.find_first_not_of(Utils::whitespaces, wordEnd);
    if (c == std::string::npos) {
        std::ostringstream message;
        message << "Wrong object " << number << "in PDF, cannot find content for it\n";
        throw Exception(message);
    }
    // "endstream" is looked for before "endobj" only, so that an object without
    // a stream does not search the rest of the file.
    const std::string_view object = std::string_view(text).substr(0, d);
    std::size_t e = object.find("endstream", c);
    hasStream = e != std::string::npos;
    streamBounds = {0, 0};
    if (!hasStream)
        return text.substr(c, d - c);
    // This search cannot fail: "endstream", found above, contains "stream" too. The line break
    // after the keyword is skipped, so that s is the first byte of the data.
    std::size_t s = text.find("stream", c) + 6;
    while (s < text.size() && text[s] == '\r')
        ++s;
    if (s < text.size() && text[s] == '\n')
        ++s;
    const std::string dictionary = text.substr(c, s - c);
    const std::size_t lengthKey = findName(dictionary, "/Length", 0);
    if (lengthKey != std::string::npos) {
        std::string first, second, third;
        std::size_t position = lengthKey + 7;
        const bool hasFirst = nextWord(first, dictionary, position);
        const bool hasSecond = hasFirst && nextWord(second, dictionary, position);
        const bool hasThird = hasSecond && nextWord(third, dictionary, position);
        // Three words ending in "R" are an indirect length, whose object may not have been read
        // yet; the first "endstream" then stays the end. Otherwise the leading digits of the first
        // word count, so "3>>" gives 3.
        if (hasFirst && !(hasSecond && hasThird && third == "R")) {
            std::size_t digitCount = 0;
            while (digitCount < first.size() && isDigit(first[digitCount]))
                ++digitCount;
            // At most twelve digits are converted, which keeps std::stoull from overflowing; a
            // longer number is refused just below. A word without leading digits counts as 0.
            const std::size_t length = digitCount == 0 ? 0 : std::stoull(first.substr(0, std::min<std::size_t>(digitCount, 12)));
            // A stream said to run past the end of the file is damaged, not just mismeasured.
            if (digitCount > 12 || length > text.size() - s) {
                std::ostringstream message;
                message << "Wrong /Length of stream in object " << number;
                throw Exception(message);
            }
            // Data may itself contain "endstream". If it does so at byte 5 of 20, the first search
            // ended at s + 5, while this one starts at s + 20. When nothing is found from there
            // on, the earlier hit is kept. A line break before the keyword stays within the
            // bounds.
            const std::size_t later = object.find("endstream", s + length);
            if (later != std::string::npos)
                e = later;
        }
    }
    streamBounds = {s, e};
    // The content ends just before the data: the dictionary, the word "stream" and its line break.
    // An object without a stream is returned above, up to its "endobj".
    return text.substr(c, s - c);
}

std::size_t Parser::takeObjectEnd(std::size_t from)
{
    const auto found = std::lower_bound(m_objectEnds.begin(), m_objectEnds.end(), from);
    if (found == m_objectEnds.end())
        throw Exception("Corrupted PDF file, obj does not have matching endobj");
    // Each "endobj" closes one object. An entry whose object would end at one
    // taken already points into that object, or at it once more.
    const auto index = std::size_t(found - m_objectEnds.begin());
    if (m_objectEndTaken[index])
        throw wrongObjectAt(from);
    m_objectEndTaken[index] = true;
    return *found;
}

void Parser::checkObject(std::size_t offset, std::int64_t number)
{
    const std::string &text = m_fileText;
    const std::string objectName = "Object " + Utils::unsignedText(number);
    // In a strict read the offset must lead to this very object: two unsigned numbers and "obj",
    // the first number being the one the table gives.
    Tokenizer header(text, offset);
    const Tokenizer::Token numberToken = header.next();
    const Tokenizer::Token generation = header.next();
    const Tokenizer::Token keyword = header.next();
    if (!header.isUnsignedInteger(numberToken) || !header.isUnsignedInteger(generation)
        || !header.isKeyword(keyword, "obj")
        || Utils::decimalValue(text.substr(numberToken.start, numberToken.end - numberToken.start)) != number)
        throw Exception(objectName + " is not at its offset");
    const ObjectSyntax body(text, keyword.end);
    // References are collected and not looked up here, because their targets may still be unread;
    // checkLinks() goes through them later.
    m_referencesRead.insert(m_referencesRead.end(), body.references().begin(), body.references().end());
    Tokenizer after(text, body.end());
    const Tokenizer::Token next = after.next();
    if (after.isKeyword(next, "endobj"))
        return;
    if (!after.isKeyword(next, "stream"))
        throw Exception(objectName + " does not end with endobj");
    // The stream's data begins as readObject() has it begin.
    std::size_t dataStart = next.end;
    while (dataStart < text.size() && text[dataStart] == '\r')
        ++dataStart;
    if (dataStart < text.size() && text[dataStart] == '\n')
        ++dataStart;
    // Looks among the keys of the stream's own dictionary. When the key is missing, the tokenizer
    // starts at the end of the text, finds no number there, and the check below throws.
    const std::size_t lengthKey = DictionaryKeys(text, keyword.end).find("/Length");
    Tokenizer value(text, lengthKey == std::string::npos ? text.size() : lengthKey + 7);
    const Tokenizer::Token length = value.next();
    const Tokenizer::Token lengthGeneration = value.next();
    const std::string lengthText = text.substr(length.start, length.end - length.start);
    if (!value.isUnsignedInteger(length))
        throw Exception(objectName + " has no /Length");
    // For "/Length 7 0 R" the 7 names an object that may come later, so the check is put off to
    // checkLinks(). In "/Length 42 /Filter" the second token is no number, and 42 is the length
    // itself.
    if (value.isUnsignedInteger(lengthGeneration) && value.isKeyword(value.next(), "R"))
        m_indirectLengths.push_back({dataStart, unsigned(Utils::decimalValue(lengthText)), number});
    else
        checkStreamEnd(dataStart, Utils::decimalValue(lengthText), number);
}

void Parser::checkStreamEnd(std::size_t dataStart, std::int64_t length, std::int64_t number) const
{
    const std::string &text = m_fileText;
    const std::string wrongEnd = "The stream of object " + Utils::unsignedText(number) + " does not end at its /Length";
    // Comparing with what is left of the text first keeps p below within the text, as compare()
    // would throw std::out_of_range beyond it.
    if (length > std::int64_t(text.size() - dataStart))
        throw Exception(wrongEnd);
    std::size_t p = dataStart + std::size_t(length);
    // One '\r' and one '\n' at most may stand between data and keyword. For "abc\nendstream
    // endobj" and length 3, p goes from 3 to 4, "endstream" matches there, and the token after its
    // nine characters must be "endobj".
    if (p < text.size() && text[p] == '\r')
        ++p;
    if (p < text.size() && text[p] == '\n')
        ++p;
    Tokenizer after(text, p + 9);
    if (text.compare(p, 9, "endstream") != 0 || !after.isKeyword(after.next(), "endobj"))
        throw Exception(wrongEnd);
}

void Parser::checkLinks() const
{
    for (const IndirectLength &stream : m_indirectLengths) {
        const auto found = m_objects.find(stream.lengthNumber);
        // An object the map lacks gives an empty text, which fails the same test as one holding
        // something other than digits.
        std::string length = found == m_objects.end() ? std::string() : found->second->contentText();
        Utils::trim(length);
        if (length.empty() || length.find_first_not_of(Utils::digits) != std::string::npos)
            throw Exception("The /Length of object " + Utils::unsignedText(stream.objectNumber) + " is no number");
        checkStreamEnd(stream.dataStart, Utils::decimalValue(length), stream.objectNumber);
    }
    // The map holds the objects of all sections by now. Numbers alone are compared; generations
    // are not.
    for (unsigned number : m_referencesRead) {
        if (!m_objects.count(number))
            throw Exception("A reference names object " + Utils::unsignedText(number) + ", which the file lacks");
    }
}

std::string Parser::nextToken(std::size_t &position) const
{
    // Tokens here are split at blanks alone. At the end of the text the result is empty and
    // position stays unchanged; otherwise it stops right behind the token, still before the
    // following blank.
    const std::size_t p = skipBlanks(position);
    std::size_t b = m_fileText.find_first_of(Utils::whitespaces, p);
    if (b == std::string::npos)
        b = m_fileText.size();
    if (p >= b)
        return {};
    position = b;
    return m_fileText.substr(p, b - p);
}

std::size_t Parser::skipBlanks(std::size_t position) const
{
    // The result is at most the size of the text, and npos is not returned, so callers can compare
    // and search from it directly.
    if (position >= m_fileText.size() || !Utils::isWhitespace(m_fileText[position]))
        return std::min(position, m_fileText.size());
    const std::size_t found = m_fileText.find_first_not_of(Utils::whitespaces, position);
    return found == std::string::npos ? m_fileText.size() : found;
}

std::size_t Parser::endOfLine(std::size_t position) const
{
    // Leading blanks, line breaks among them, are skipped first. A position left at the end of one
    // line therefore gives the end of the next line that holds text, which the reading of the
    // table's header and entries relies on.
    return m_fileText.find_first_of("\n\r", skipBlanks(position));
}

unsigned Parser::tokenCount(std::size_t start, std::size_t end) const
{
    // Each blank met before end closes one word: "0000000016 00000 n " followed by a line break
    // counts 3, as the last space leads straight to end. A word that runs to the end of the file
    // without a blank is not counted.
    std::size_t i = skipBlanks(start);
    unsigned count = 0;
    while (i < end) {
        const std::size_t w = m_fileText.find_first_of(Utils::whitespaces, i);
        if (w == std::string::npos)
            break;
        ++count;
        i = w + 1;
    }
    return count;
}

std::map<unsigned, std::vector<std::size_t>> Parser::scanReferences(const std::string &content)
{
    std::map<unsigned, std::vector<std::size_t>> references;
    // The scan stops at the first "stream", since what follows the dictionary of a stream object
    // holds no references.
    const std::size_t limit = std::min(content.find("stream"), content.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t r = content.find(" R", from);
        if (r == std::string::npos || r >= limit)
            break;
        from = r + 1;
        const std::size_t after = r + 2;
        if (after < content.size() && !Utils::isWhitespaceOrDelimiter(content[after]))
            continue;
        // Walks back from the blank before 'R' over the generation, the spaces and the number. In
        // "/Parent 3 0 R" that blank is at 11, the generation at 10 and the number at 8, so 8 is
        // stored under object 3.
        std::size_t generationStart = r;
        while (generationStart > 0 && isDigit(content[generationStart - 1]))
            --generationStart;
        std::size_t spacesStart = generationStart;
        while (spacesStart > 0 && content[spacesStart - 1] == ' ')
            --spacesStart;
        std::size_t numberStart = spacesStart;
        while (numberStart > 0 && isDigit(content[numberStart - 1]))
            --numberStart;
        // One of the three parts is empty, so this 'R' does not end a reference.
        if (generationStart == r || spacesStart == generationStart || numberStart == spacesStart)
            continue;
        const auto number = unsigned(Utils::decimalValue(content.substr(numberStart, spacesStart - numberStart)));
        references[number].push_back(numberStart);
    }
    return references;
}

bool Parser::previousXrefOffset(std::size_t position, std::size_t &offset) const
{
    const std::size_t trailer = findWord(m_fileText, "trailer", position);
    if (trailer == std::string::npos)
        throw Exception("Cannot find trailer!");
    // The trailer's own /Prev: a search for the word could run to the end of the
    // file from every section.
    const DictionaryKeys keys(m_fileText, trailer + 7);
    // Without its closing ">>" the dictionary has no reliable end, so it is treated like a missing
    // trailer.
    if (keys.close() == std::string::npos)
        throw Exception("Cannot find trailer!");
    const std::size_t previous = keys.find("/Prev");
    // No /Prev means that this is the oldest section; offset is left as it was, and the caller
    // stops.
    if (previous == std::string::npos)
        return false;
    // Takes the text from behind the five characters of the key up to the end of its entry: "/Prev
    // 116 /Root" leaves " 116 ", which is trimmed before it is converted.
    std::string value = m_fileText.substr(previous + 5, keys.entryEnd(previous) - previous - 5);
    Utils::trim(value);
    offset = std::size_t(Utils::decimalValue(value));
    return true;
}

} // namespace merge_lib
