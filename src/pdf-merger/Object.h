#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace merge_lib {

/// One PDF indirect object kept as its text, with the positions in that text
/// where it refers to other objects. Positions are byte offsets into the
/// content; std::string::npos means "not found". An object does not own its
/// children: the document that lists it does.
class Object
{
public:
    using ReferencePositions = std::vector<std::size_t>;
    using ChildAndPositions = std::pair<Object *, ReferencePositions>;
    using Children = std::map<unsigned, ChildAndPositions>;
    /// [start, end) of the stream bytes in the source file.
    using StreamBounds = std::pair<std::size_t, std::size_t>;
    /// Object number to (bytes written, generation number).
    using SizesTable = std::map<unsigned, std::pair<std::uint64_t, unsigned>>;

    Object(unsigned objectNumber, unsigned generationNumber, const std::string &content,
           const std::string &fileName, StreamBounds streamBounds, bool hasStream);
    virtual ~Object();

    unsigned objectNumber() const;
    unsigned generationNumber() const;
    unsigned originalNumber() const;
    bool hasStream() const;
    /// Whether the stream was rewritten: its bytes and "endstream" are part of the content.
    bool hasStreamInContent() const;
    std::string &contentText();
    Children &getChildren();
    bool isVisited() const;
    /// Clears the mark of this object and of every marked object below it.
    void clearVisited();

    void appendText(const std::string &text);
    void insertAt(std::size_t position, const std::string &text);
    void insertAt(std::size_t position, const char *characters, std::size_t length);
    /// Erases text; the references that began in it stop being recorded, and a
    /// child left without any is no longer one.
    void eraseText(std::size_t from, std::size_t length);
    /// Moves every recorded position strictly after changedPosition by shift.
    void shiftReferencePositions(std::size_t changedPosition, std::ptrdiff_t shift);

    void addChild(Object *child, const ReferencePositions &positions);
    /// The positions of child's references, which stop being recorded; empty when there are none.
    ReferencePositions removeChild(Object *child);
    Object *getChild(unsigned number) const;
    std::vector<Object *> childrenInRange(std::size_t left, std::size_t right) const;
    /// The children referred to in [left, right], in the order of their references;
    /// throws when the order needs a child referred to more than once.
    std::vector<Object *> childrenInTextOrder(std::size_t left, std::size_t right) const;
    void removeChildrenInRange(std::size_t left, std::size_t right);
    std::size_t referencePosition(Object *child) const;

    /// References to objects that the source file lists nowhere the parser reads
    /// (object streams, for one). Writing an object that still holds one throws.
    void addMissingReference(unsigned number, const ReferencePositions &positions);
    /// The first missing object referred to in [left, right], or 0 for none.
    unsigned missingReferenceInRange(std::size_t left, std::size_t right) const;
    /// Records at position shift + p every missing reference of source at p in [left, right].
    void copyMissingReferences(const Object &source, std::size_t left, std::size_t right, std::ptrdiff_t shift);

    /// The first object of the graph, depth-first from this one, whose text holds token.
    bool findObject(const std::string &token, Object *&foundObject, std::size_t &position);
    /// This object when its dictionary has key, else the nearest /Parent whose
    /// dictionary has it; null when none does.
    Object *findInObjectOrAncestors(const std::string &key);
    /// The value of key in text; a reference is followed to the child's text.
    std::string simpleValueOf(const std::string &text, const std::string &key, std::size_t start = 0) const;

    bool headerText(std::string &header) const;
    /// The stream bytes; false when the object has none. Throws when the source cannot be read.
    bool streamBytes(std::string &bytes) const;
    /// The stream and "endstream" now belong to the content.
    void dropStreamFromText();

    /// A deep copy of the graph below this object; the copies are appended to newObjects.
    Object *cloneGraph(std::vector<Object *> &newObjects);
    /// Numbers the graph depth-first from nextNumber, which ends at the last number given.
    void assignNumbers(unsigned &nextNumber);
    void setObjectNumber(unsigned number);
    /// Writes the graph, each object once; throws on a missing reference.
    void serialize(std::ostream &out, SizesTable &sizes);

private:
    void rewriteReferences();

    unsigned m_objectNumber;
    unsigned m_generationNumber;
    unsigned m_oldNumber;
    std::string m_content;
    Children m_children;
    bool m_isVisited = false;
    StreamBounds m_streamBounds;
    std::string m_fileName;
    bool m_hasStream;
    bool m_hasStreamInContent = false;
    std::map<unsigned, ReferencePositions> m_missingReferences;
};

} // namespace merge_lib
