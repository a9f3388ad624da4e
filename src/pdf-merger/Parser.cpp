#include "pdf-merger/Parser.h"

#include "pdf-merger/Document.h"
#include "pdf-merger/Exception.h"
#include "pdf-merger/Page.h"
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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The key test of findName at p, just past a candidate name: true when what
/// follows is a value of that name rather than the name being a value itself.
bool standsAsKey(const std::string &text, std::size_t p)
{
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
    std::vector<std::string> closers{baseClosers};
    std::string current = baseClosers;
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

void Parser::linkObjects(const std::string &fileName)
{
    unsigned root = 0;
    try {
        readFileText(fileName);
        readCrossReferences();
        root = rootNumber();
    } catch (...) {
        deleteObjects();
        throw;
    }
    std::vector<Object *> objects;
    for (const auto &entry : m_objects)
        objects.push_back(entry.second);
    m_document->addObjects(objects);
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
    m_root = nullptr;
    m_fileText.clear();
    m_fileText.shrink_to_fit();
    m_objects.clear();
}

void Parser::deleteObjects()
{
    for (auto &entry : m_objects)
        delete entry.second;
    m_objects.clear();
}

unsigned Parser::rootNumber()
{
    const std::size_t trailer = findWord(m_fileText, "trailer", findXrefWithRoot());
    const std::size_t root = trailer == std::string::npos ? trailer : findWord(m_fileText, "/Root", trailer);
    if (root == std::string::npos)
        throw Exception("Cannot find Root object !");
    if (findWord(m_fileText, "/Encrypt", trailer) != std::string::npos)
        throw Exception("Encrypted PDF is not supported!");
    return unsigned(digitRunValue(root + 5));
}

void Parser::readFileText(const std::string &fileName)
{
    m_fileText = Utils::readFilePart(fileName, 0, Utils::fileLength(fileName));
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
    std::size_t p = findXrefWithRoot();
    std::set<std::size_t> sectionsRead;
    for (;;) {
        // A /Prev chain that comes back to a section read before would never end.
        if (!sectionsRead.insert(p).second || nextToken(p) != "xref" || tokenCount(p, endOfLine(p)) != 2)
            throw Exception(wrongXref);
        for (;;) {
            Utils::decimalValue(nextToken(p));
            const std::int32_t count = Utils::decimalValue(nextToken(p));
            for (std::int32_t i = 0; i < count; ++i) {
                if (p >= m_fileText.size())
                    throw Exception(wrongXref);
                if (tokenCount(p, endOfLine(p)) == 3) {
                    const std::int32_t offset = Utils::decimalValue(nextToken(p));
                    Utils::decimalValue(nextToken(p));
                    if (nextToken(p) == "n") {
                        try {
                            enterObject(std::size_t(offset), 0, false);
                        } catch (const std::exception &) {
                            // A damaged object is left out; the rest of the file may do without it.
                        }
                    }
                }
                ++p;
            }
            const std::size_t saved = p;
            if (nextToken(p) == "trailer") {
                p -= 7;
                break;
            }
            p = saved;
        }
        std::size_t previous = 0;
        if (!previousXrefOffset(p, previous))
            break;
        p = previous;
    }
}

void Parser::enterObject(std::size_t offset, std::size_t shift, bool replace)
{
    unsigned number = 0;
    unsigned generation = 0;
    Object::StreamBounds bounds;
    bool hasStream = false;
    const std::string content = readObject(offset, number, generation, bounds, hasStream);
    Object *&slot = m_objects[number];
    if (slot && !replace)
        return;
    delete slot;
    slot = new Object(number, generation, content, m_document->documentName(),
                      {bounds.first + shift, bounds.second + shift}, hasStream);
}

std::size_t Parser::findXrefWithRoot()
{
    const std::size_t found = m_fileText.rfind("startxref");
    if (found == std::string::npos)
        throw std::out_of_range("startxref");
    return digitRunValue(found);
}

std::size_t Parser::digitRunValue(std::size_t from) const
{
    const std::size_t first = m_fileText.find_first_of(Utils::digits, from);
    const std::size_t end = first == std::string::npos ? first : m_fileText.find_first_not_of(Utils::digits, first);
    const std::string run = first == std::string::npos ? std::string() : m_fileText.substr(first, end - first);
    return std::size_t(Utils::decimalValue(run));
}

std::string Parser::readObject(std::size_t offset, unsigned &number, unsigned &generation,
                               Object::StreamBounds &streamBounds, bool &hasStream) const
{
    const std::string &text = m_fileText;
    std::size_t p = offset;
    number = unsigned(Utils::decimalValue(nextToken(p)));
    generation = unsigned(Utils::decimalValue(nextToken(p)));
    const std::size_t wordStart = skipBlanks(p);
    std::size_t wordEnd = text.find_first_of(Utils::whitespacesAndDelimiters, wordStart);
    if (wordEnd == std::string::npos)
        wordEnd = text.size();
    if (text.compare(wordStart, wordEnd - wordStart, "obj") != 0) {
        std::ostringstream message;
        message << "Wrong object in PDF, in position " << wordEnd << " cannot continue!\n";
        throw Exception(message);
    }
    const std::size_t c = text.find_first_not_of(Utils::whitespaces, wordEnd);
    if (c == std::string::npos) {
        std::ostringstream message;
        message << "Wrong object " << number << "in PDF, cannot find content for it\n";
        throw Exception(message);
    }
    const std::size_t d = text.find("endobj", c);
    if (d == std::string::npos)
        throw Exception("Corrupted PDF file, obj does not have matching endobj");
    // "endstream" is looked for before "endobj" only, so that an object without
    // a stream does not search the rest of the file.
    std::size_t e = std::string_view(text).substr(0, d).find("endstream", c);
    hasStream = e != std::string::npos;
    streamBounds = {0, 0};
    if (!hasStream)
        return text.substr(c, d - c);
    std::size_t s = text.find("stream", c) + 6;
    while (s < text.size() && text[s] == '\r')
        ++s;
    if (s < text.size() && text[s] == '\n')
        ++s;
    const std::size_t lengthKey = findName(text, "/Length", c);
    if (lengthKey < s) {
        std::string first, second, third;
        std::size_t position = lengthKey + 7;
        const bool hasFirst = nextWord(first, text, position);
        const bool hasSecond = hasFirst && nextWord(second, text, position);
        const bool hasThird = hasSecond && nextWord(third, text, position);
        if (hasFirst && !(hasSecond && hasThird && third == "R")) {
            std::size_t digitCount = 0;
            while (digitCount < first.size() && isDigit(first[digitCount]))
                ++digitCount;
            const std::size_t length = digitCount == 0 ? 0 : std::stoull(first.substr(0, std::min<std::size_t>(digitCount, 12)));
            // A stream said to run past the end of the file is damaged, not just mismeasured.
            if (digitCount > 12 || length > text.size() - s) {
                std::ostringstream message;
                message << "Wrong /Length of stream in object " << number;
                throw Exception(message);
            }
            const std::size_t later = text.find("endstream", s + length);
            if (later != std::string::npos)
                e = later;
        }
    }
    streamBounds = {s, e};
    return text.substr(c, s - c);
}

std::string Parser::nextToken(std::size_t &position) const
{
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
    if (position >= m_fileText.size() || !Utils::isWhitespace(m_fileText[position]))
        return std::min(position, m_fileText.size());
    const std::size_t found = m_fileText.find_first_not_of(Utils::whitespaces, position);
    return found == std::string::npos ? m_fileText.size() : found;
}

std::size_t Parser::endOfLine(std::size_t position) const
{
    return m_fileText.find_first_of("\n\r", skipBlanks(position));
}

unsigned Parser::tokenCount(std::size_t start, std::size_t end) const
{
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
        std::size_t generationStart = r;
        while (generationStart > 0 && isDigit(content[generationStart - 1]))
            --generationStart;
        std::size_t spacesStart = generationStart;
        while (spacesStart > 0 && content[spacesStart - 1] == ' ')
            --spacesStart;
        std::size_t numberStart = spacesStart;
        while (numberStart > 0 && isDigit(content[numberStart - 1]))
            --numberStart;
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
    const std::size_t previous = m_fileText.find("Prev ", trailer);
    const std::size_t startxref = m_fileText.find("startxref", trailer);
    if (previous == std::string::npos || previous > startxref)
        return false;
    const std::size_t end = m_fileText.find_first_not_of(Utils::digits, previous + 5);
    offset = std::size_t(Utils::decimalValue(m_fileText.substr(previous + 5, end == std::string::npos
                                                                                 ? std::string::npos
                                                                                 : end - previous - 5)));
    return true;
}

} // namespace merge_lib
