/*
 * Holds one PDF object as editable text plus a map of the objects it refers to, each with the
 * offsets where its number stands in that text. An edit must keep those offsets in step, which is
 * why insertAt and eraseText shift them; rewriteReferences relies on them to put new numbers into
 * the text. walkGraph carries searching, cloning and numbering over the whole graph, with the
 * visited mark as shared state. Numbers must be distinct before serialize runs, as it writes each
 * number once.
 */
#include "pdf-merger/Object.h"

#include "pdf-merger/DictionaryKeys.h"
#include "pdf-merger/Exception.h"
#include "pdf-merger/Parser.h"
#include "pdf-merger/Utils.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace merge_lib {

namespace {
const char *const referencedTwice = "Internal error or wrong document (some reference is found twise)";

bool hasPositionIn(const Object::ReferencePositions &positions, std::size_t left, std::size_t right)
{
    return std::any_of(positions.begin(), positions.end(),
                       [=](std::size_t p) { return left <= p && p <= right; });
}

// A position equal to changedPosition stays, which rewriteReferences depends on: the number being
// rewritten keeps its start while those behind it move. For a change at 20 with shift 1, 20 stays
// and 35 becomes 36.
void shiftPositions(Object::ReferencePositions &positions, std::size_t changedPosition, std::ptrdiff_t shift)
{
    for (std::size_t &p : positions) {
        if (p > changedPosition)
            p = std::size_t(std::ptrdiff_t(p) + shift);
    }
}

/// Depth-first walk over the children maps, each object once (by its mark),
/// without recursion so that a long chain of objects cannot exhaust the stack.
/// enter() is called when an object is first reached (false stops the walk),
/// leave() once all its children were entered. Marks are cleared afterwards.
template<typename Enter, typename Leave>
void walkGraph(Object *start, Enter enter, Leave leave, void (*mark)(Object *))
{
    std::vector<std::pair<Object *, Object::Children::iterator>> stack;
    // Marks must be clear on entry. A child with a leftover mark would be skipped, and cloneGraph
    // would then fail to find its copy.
    mark(start);
    bool going = enter(start);
    if (going)
        stack.emplace_back(start, start->getChildren().begin());
    while (going && !stack.empty()) {
        Object *current = stack.back().first;
        auto &it = stack.back().second;
        if (it == current->getChildren().end()) {
            leave(current);
            stack.pop_back();
            continue;
        }
        Object *child = it->second.first;
        // Advanced before anything is pushed, because emplace_back may move the stack's elements
        // and leave this reference dangling.
        ++it;
        if (child->isVisited())
            continue;
        mark(child);
        going = enter(child);
        if (going)
            stack.emplace_back(child, child->getChildren().begin());
    }
    start->clearVisited();
}
} // namespace

Object::Object(unsigned objectNumber, unsigned generationNumber, const std::string &content,
               const std::string &fileName, StreamBounds streamBounds, bool hasStream)
    : m_objectNumber(objectNumber)
    , m_generationNumber(generationNumber)
    , m_oldNumber(objectNumber)
    , m_content(content)
    , m_streamBounds(streamBounds)
    , m_fileName(fileName)
    , m_hasStream(hasStream)
{
}

Object::~Object() = default;

unsigned Object::objectNumber() const { return m_objectNumber; }
unsigned Object::generationNumber() const { return m_generationNumber; }
unsigned Object::originalNumber() const { return m_oldNumber; }
bool Object::hasStream() const { return m_hasStream; }
bool Object::hasStreamInContent() const { return m_hasStreamInContent; }
std::string &Object::contentText() { return m_content; }
Object::Children &Object::getChildren() { return m_children; }
bool Object::isVisited() const { return m_isVisited; }

// Follows marked objects only, which is enough after a walk from here, as each object was then
// reached through another marked one. An object can be queued twice; the second time its mark is
// already gone.
void Object::clearVisited()
{
    std::vector<Object *> pending{this};
    while (!pending.empty()) {
        Object *object = pending.back();
        pending.pop_back();
        if (!object->m_isVisited)
            continue;
        object->m_isVisited = false;
        for (auto &entry : object->m_children) {
            if (entry.second.first->m_isVisited)
                pending.push_back(entry.second.first);
        }
    }
}

void Object::appendText(const std::string &text)
{
    m_content += text;
}

void Object::insertAt(std::size_t position, const std::string &text)
{
    insertAt(position, text.data(), text.size());
}

void Object::insertAt(std::size_t position, const char *characters, std::size_t length)
{
    // Checked before the shift, so a bad position throws with offsets and text both unchanged.
    if (position > m_content.size())
        throw std::out_of_range("insertAt");
    shiftReferencePositions(position, std::ptrdiff_t(length));
    m_content.insert(position, characters, length);
}

void Object::eraseText(std::size_t from, std::size_t length)
{
    if (from > m_content.size())
        throw std::out_of_range("eraseText");
    // Clamped to what can really be removed: from 8 with length 5 in a text of 10 becomes 2.
    length = std::min(length, m_content.size() - from);
    // A reference whose text is erased is gone: kept, its position would name
    // whatever text comes to lie there, and renumbering would write over that.
    const auto erased = [=](std::size_t p) { return p >= from && p < from + length; };
    for (auto it = m_children.begin(); it != m_children.end();) {
        auto &positions = it->second.second;
        const auto kept = std::remove_if(positions.begin(), positions.end(), erased);
        const bool lostOne = kept != positions.end();
        positions.erase(kept, positions.end());
        // A child recorded without any position is kept; one goes only when this call erased its
        // last position.
        it = lostOne && positions.empty() ? m_children.erase(it) : std::next(it);
    }
    for (auto it = m_missingReferences.begin(); it != m_missingReferences.end();) {
        auto &positions = it->second;
        positions.erase(std::remove_if(positions.begin(), positions.end(), erased), positions.end());
        it = positions.empty() ? m_missingReferences.erase(it) : std::next(it);
    }
    shiftReferencePositions(from + length, -std::ptrdiff_t(length));
    m_content.erase(from, length);
}

void Object::shiftReferencePositions(std::size_t changedPosition, std::ptrdiff_t shift)
{
    for (auto &entry : m_children)
        shiftPositions(entry.second.second, changedPosition, shift);
    for (auto &entry : m_missingReferences)
        shiftPositions(entry.second, changedPosition, shift);
}

// The key is the child's number or, if that is taken, the next free one: with 7 and 8 in use, a
// second 7 goes under 9. Keys do not follow later renumbering, so a key can differ from the
// child's current number.
void Object::addChild(Object *child, const ReferencePositions &positions)
{
    unsigned key = child->objectNumber();
    while (m_children.count(key))
        ++key;
    m_children.emplace(key, ChildAndPositions(child, positions));
}

// Tries the number as key, then searches by pointer for a child filed under another key. The text
// keeps the reference, and the caller gets its offsets back. An empty result can also mean a child
// without positions.
Object::ReferencePositions Object::removeChild(Object *child)
{
    auto it = m_children.find(child->objectNumber());
    if (it == m_children.end() || it->second.first != child) {
        it = std::find_if(m_children.begin(), m_children.end(),
                          [=](const Children::value_type &entry) { return entry.second.first == child; });
    }
    if (it == m_children.end())
        return {};
    ReferencePositions positions = std::move(it->second.second);
    m_children.erase(it);
    return positions;
}

Object *Object::getChild(unsigned number) const
{
    const auto it = m_children.find(number);
    return it == m_children.end() ? nullptr : it->second.first;
}

std::vector<Object *> Object::childrenInRange(std::size_t left, std::size_t right) const
{
    std::vector<Object *> result;
    for (const auto &entry : m_children) {
        if (hasPositionIn(entry.second.second, left, right))
            result.push_back(entry.second.first);
    }
    return result;
}

// Sorts by insertion: a child goes behind the last placed one that stands before it, so 20 lands
// between 10 and 30. The comparison uses referencePosition, which throws if a placed child has
// more than one position or a key other than its number.
std::vector<Object *> Object::childrenInTextOrder(std::size_t left, std::size_t right) const
{
    std::vector<Object *> result;
    for (const auto &entry : m_children) {
        const auto &positions = entry.second.second;
        const auto first = std::find_if(positions.begin(), positions.end(),
                                        [=](std::size_t p) { return left <= p && p <= right; });
        if (first == positions.end())
            continue;
        std::size_t insertion = 0;
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (referencePosition(result[i]) < *first)
                insertion = i + 1;
        }
        result.insert(result.begin() + std::ptrdiff_t(insertion), entry.second.first);
    }
    return result;
}

void Object::removeChildrenInRange(std::size_t left, std::size_t right)
{
    for (auto it = m_children.begin(); it != m_children.end();)
        it = hasPositionIn(it->second.second, left, right) ? m_children.erase(it) : std::next(it);
}

// Needs a child filed under its current number and referred to exactly once; anything else throws
// rather than picking one of several offsets.
std::size_t Object::referencePosition(Object *child) const
{
    const auto it = m_children.find(child->objectNumber());
    if (it == m_children.end() || it->second.second.size() != 1 || it->second.first != child)
        throw Exception(referencedTwice);
    return it->second.second.front();
}

void Object::addMissingReference(unsigned number, const ReferencePositions &positions)
{
    auto &recorded = m_missingReferences[number];
    recorded.insert(recorded.end(), positions.begin(), positions.end());
}

unsigned Object::missingReferenceInRange(std::size_t left, std::size_t right) const
{
    for (const auto &entry : m_missingReferences) {
        if (hasPositionIn(entry.second, left, right))
            return entry.first;
    }
    return 0;
}

// shift converts an offset in the source's text to one in this text: with -15, source position 40
// is recorded as 25.
void Object::copyMissingReferences(const Object &source, std::size_t left, std::size_t right, std::ptrdiff_t shift)
{
    for (const auto &entry : source.m_missingReferences) {
        for (std::size_t p : entry.second) {
            if (left <= p && p <= right)
                m_missingReferences[entry.first].push_back(std::size_t(std::ptrdiff_t(p) + shift));
        }
    }
}

// Searches this object's text before its descendants' and stops at the first hit, so among several
// matches the depth-first order decides. Without a hit foundObject is null and position is npos.
bool Object::findObject(const std::string &token, Object *&foundObject, std::size_t &position)
{
    foundObject = nullptr;
    position = std::string::npos;
    walkGraph(
        this,
        [&](Object *object) {
            const std::size_t p = Parser::findWord(object->m_content, token, 0);
            if (p == std::string::npos)
                return true;
            foundObject = object;
            position = p;
            return false;
        },
        [](Object *) {}, [](Object *object) { object->m_isVisited = true; });
    return foundObject != nullptr;
}

// Starts with this object and climbs through /Parent, so the nearest holder of the key wins. The
// /Parent entry must contain exactly one known child; otherwise, or without such an entry, the
// result is null.
Object *Object::findInObjectOrAncestors(const std::string &key)
{
    std::set<Object *> seen;
    Object *object = this;
    for (;;) {
        const std::string &text = object->m_content;
        const DictionaryKeys keys(text);
        if (keys.find(key) != std::string::npos)
            return object;
        const std::size_t a = keys.find("/Parent");
        if (a == std::string::npos)
            return nullptr;
        const std::vector<Object *> parents = object->childrenInRange(a, keys.entryEnd(a));
        // A /Parent chain that loops back has no answer.
        if (parents.size() != 1 || !seen.insert(object).second)
            return nullptr;
        object = parents.front();
    }
}

// Splits the text between the key and the next delimiter into words. A single word such as 12 is
// the value itself; the three words 5 0 R name child 5, whose trimmed text is returned. An absent
// child is reported and gives the first word, a missing key an empty string.
std::string Object::simpleValueOf(const std::string &text, const std::string &key, std::size_t start) const
{
    const std::size_t a = Parser::findWord(text, key, start);
    if (a == std::string::npos)
        return {};
    const std::size_t valueStart = a + key.size();
    const std::size_t valueEnd = text.find_first_of(Utils::delimiters, valueStart);
    const std::string value = text.substr(valueStart, valueEnd == std::string::npos ? std::string::npos
                                                                                     : valueEnd - valueStart);
    std::string first, second, third;
    std::size_t position = 0;
    if (!Parser::nextWord(first, value, position))
        return {};
    if (!Parser::nextWord(second, value, position))
        return first;
    if (!Parser::nextWord(third, value, position)) {
        std::cerr << "Error:undefined word" << second << "\n";
        return first;
    }
    if (third != "R") {
        std::cerr << "Error:undefined format of token " << value << "\n";
        return first;
    }
    const std::int32_t number = Utils::decimalValue(first);
    if (Object *child = getChild(unsigned(number))) {
        std::string childText = child->m_content;
        Utils::trim(childText);
        return childText;
    }
    std::cerr << "Error::child object with number " << number << "is absent\n";
    return first;
}

bool Object::headerText(std::string &header) const
{
    header = m_hasStream ? m_content.substr(0, m_content.find("stream")) : m_content;
    return true;
}

// Both flags together mean that the stream lies in m_content; with neither there is no stream and
// the result is false. Otherwise the source file is read, so it must still be in place. The second
// bound is exclusive: 100 and 150 give 50 bytes.
bool Object::streamBytes(std::string &bytes) const
{
    if (!m_hasStream && !m_hasStreamInContent)
        return false;
    if (m_hasStream && m_hasStreamInContent) {
        const std::size_t keyword = m_content.find("stream");
        if (keyword == std::string::npos)
            return false;
        const std::size_t end = m_content.find("endstream", keyword);
        if (end == std::string::npos)
            return false;
        // Skips the 6 letters of the keyword and its line end, so after CR LF the data begins at
        // keyword + 8.
        std::size_t start = keyword + 6;
        while (start < end && m_content[start] == '\r')
            ++start;
        if (start < end && m_content[start] == '\n')
            ++start;
        bytes = m_content.substr(start, end - start);
        return true;
    }
    if (m_streamBounds.second < m_streamBounds.first)
        throw Exception("Wrong stream bounds in " + m_fileName);
    bytes = Utils::readFilePart(m_fileName, std::int64_t(m_streamBounds.first),
                                std::int64_t(m_streamBounds.second - m_streamBounds.first));
    return true;
}

// Leaves the text alone. It makes streamBytes and serialize take the stream from m_content, so the
// whole stream has to be there, keywords included.
void Object::dropStreamFromText()
{
    m_hasStream = true;
    m_hasStreamInContent = true;
}

// Copies in two stages because references can form cycles: an object is copied when entered and
// linked when left, by which time all its children have copies. The copies are created with new
// and appended to newObjects for the caller; the return value is this object's copy.
Object *Object::cloneGraph(std::vector<Object *> &newObjects)
{
    std::map<Object *, Object *> copies;
    walkGraph(
        this,
        [&](Object *source) {
            auto *copy = new Object(source->m_objectNumber, source->m_generationNumber, source->m_content,
                                    source->m_fileName, source->m_streamBounds, source->m_hasStream);
            copy->m_hasStreamInContent = source->m_hasStreamInContent;
            copy->m_missingReferences = source->m_missingReferences;
            copies.emplace(source, copy);
            return true;
        },
        [&](Object *source) {
            Object *copy = copies.at(source);
            for (const auto &entry : source->m_children) {
                Object *childCopy = copies.at(entry.second.first);
                copy->m_children.emplace(childCopy->m_objectNumber, ChildAndPositions(childCopy, entry.second.second));
            }
        },
        [](Object *object) { object->m_isVisited = true; });
    std::vector<std::pair<Object *, Object *>> ordered(copies.begin(), copies.end());
    // copies is ordered by address, which can differ from run to run; sorting makes the order
    // repeatable for distinct numbers.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first->m_objectNumber < b.first->m_objectNumber; });
    for (const auto &pair : ordered)
        newObjects.push_back(pair.second);
    return copies.at(this);
}

// This object gets nextNumber itself and the rest count on from it, so nextNumber ends as the last
// number used: three objects from 5 get 5, 6 and 7 and leave 7. References are rewritten on
// leaving, when the object's children already have their new numbers.
void Object::assignNumbers(unsigned &nextNumber)
{
    bool first = true;
    walkGraph(
        this,
        [&](Object *object) {
            if (!first)
                ++nextNumber;
            first = false;
            object->m_oldNumber = object->m_objectNumber;
            object->m_objectNumber = nextNumber;
            return true;
        },
        [](Object *object) { object->rewriteReferences(); }, [](Object *object) { object->m_isVisited = true; });
}

void Object::setObjectNumber(unsigned number)
{
    // Only the first call counts until clearVisited. Another would overwrite m_oldNumber, whose
    // length rewriteReferences needs to replace the number in the text.
    if (m_isVisited)
        return;
    m_isVisited = true;
    m_oldNumber = m_objectNumber;
    m_objectNumber = number;
}

// Takes the old number's length to be what stands in the text, so it must run once per
// renumbering; a second run would resize the numbers again where the lengths differ.
void Object::rewriteReferences()
{
    for (auto &entry : m_children) {
        const Object *child = entry.second.first;
        const std::string oldText = Utils::unsignedText(child->m_oldNumber);
        const std::string newText = Utils::unsignedText(child->m_objectNumber);
        auto &positions = entry.second.second;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // Read anew in each round, as earlier rounds may have shifted it.
            const std::size_t p = positions[i];
            if (p + oldText.size() > m_content.size())
                throw Exception(referencedTwice);
            // For 9 to 12 at offset 20, later positions move by 1, the 2 is inserted at 21, and
            // the replace below turns the 9 into 1.
            if (newText.size() > oldText.size()) {
                const std::size_t extra = newText.size() - oldText.size();
                shiftReferencePositions(p, std::ptrdiff_t(extra));
                m_content.insert(p + oldText.size(), newText, oldText.size(), extra);
            } else if (newText.size() < oldText.size()) {
                const std::size_t surplus = oldText.size() - newText.size();
                shiftReferencePositions(p, -std::ptrdiff_t(surplus));
                m_content.erase(p + newText.size(), surplus);
            }
            m_content.replace(p, std::min(oldText.size(), newText.size()), newText, 0,
                              std::min(oldText.size(), newText.size()));
        }
    }
}

// sizes doubles as the record of what was written: an object whose number is in it is not entered
// again, which also ends cycles. The local stack replaces recursion, so a long chain of objects
// does not deepen the call stack.
void Object::serialize(std::ostream &out, SizesTable &sizes)
{
    std::vector<std::pair<Object *, Children::iterator>> stack;
    auto write = [&](Object *object) {
        // Thrown before this object's own bytes go out, though objects handled earlier have
        // already been passed to out.
        if (!object->m_missingReferences.empty()) {
            std::ostringstream message;
            message << "Object " << object->m_oldNumber << " refers to object "
                    << object->m_missingReferences.begin()->first << " that was not read";
            throw Exception(message);
        }
        std::string stream;
        if (object->m_hasStream && !object->m_hasStreamInContent) {
            object->streamBytes(stream);
            stream += "endstream\n";
        }
        std::string text = Utils::unsignedText(object->m_objectNumber) + " "
                           + Utils::unsignedText(object->m_generationNumber) + " obj\n";
        text += object->m_content;
        text += stream;
        text += "endobj\n";
        sizes[object->m_objectNumber] = {text.size(), object->m_generationNumber};
        out.write(text.data(), std::streamsize(text.size()));
        stack.emplace_back(object, object->m_children.begin());
    };
    if (sizes.count(m_objectNumber))
        return;
    write(this);
    while (!stack.empty()) {
        auto &it = stack.back().second;
        if (it == stack.back().first->m_children.end()) {
            stack.pop_back();
            continue;
        }
        Object *child = it->second.first;
        ++it;
        if (!sizes.count(child->m_objectNumber))
            write(child);
    }
    out.flush();
}

} // namespace merge_lib
