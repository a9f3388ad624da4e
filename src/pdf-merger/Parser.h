#pragma once
#include "pdf-merger/Object.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace merge_lib {

class Document;

/// Reads a PDF file with classic cross-reference tables into a Document.
/// Files with cross-reference or object streams only, and encrypted files, are
/// refused. One parse at a time; the parser is reusable after success or failure.
class Parser
{
public:
    Parser();
    virtual ~Parser();
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    /// A new document owned by the caller; throws merge_lib::Exception (or a
    /// standard exception) when the file cannot be read.
    Document *parse(const std::string &fileName);
    /// Reads a file as parse() does but lets no damage pass: each object that
    /// the cross-reference table lists must stand at its offset under its
    /// number and be well-formed, each stream must end where its /Length says,
    /// and each reference must name an object of the file. For files the
    /// library wrote; throws merge_lib::Exception at the first fault.
    void readBack(const std::string &fileName);

    /// The first occurrence of token from start that ends at whitespace, a delimiter or the end.
    static std::size_t findWord(const std::string &text, const std::string &token, std::size_t start);
    /// The first occurrence of name from start that stands as a dictionary key.
    static std::size_t findName(const std::string &text, const std::string &name, std::size_t start = 0);
    /// Where the value beginning at start ends: the next key's "/" or the closing delimiter.
    static std::size_t endOfValue(const std::string &text, std::size_t start);
    /// The next whitespace-separated word from position, which moves past it.
    static bool nextWord(std::string &word, const std::string &text, std::size_t &position,
                         std::size_t *wordStart = nullptr);

protected:
    virtual unsigned rootNumber();
    virtual void readFileText(const std::string &fileName);
    virtual void readCrossReferences();
    virtual std::size_t findXrefWithRoot();

    /// Replaces the file text that objects are read from.
    void setFileText(std::string text);
    /// The object at offset of the file text: its content, numbers and stream.
    /// Throws for an object that would end at the "endobj" of one read before.
    std::string readObject(std::size_t offset, unsigned &number, unsigned &generation,
                           Object::StreamBounds &streamBounds, bool &hasStream);
    /// Enters a new object read at offset under the number of its own header,
    /// replacing an older one only when replace is set.
    void enterObject(std::size_t offset, std::size_t shift, bool replace);
    std::string nextToken(std::size_t &position) const;
    std::size_t skipBlanks(std::size_t position) const;
    std::size_t endOfLine(std::size_t position) const;
    unsigned tokenCount(std::size_t start, std::size_t end) const;
    static std::map<unsigned, std::vector<std::size_t>> scanReferences(const std::string &content);
    bool previousXrefOffset(std::size_t position, std::size_t &offset) const;
    std::size_t digitRunValue(std::size_t from) const;

    Object *m_root = nullptr;
    std::string m_fileText;  // set through setFileText()
    std::map<unsigned, Object *> m_objects;
    Document *m_document = nullptr;

private:
    struct IndirectLength
    {
        std::size_t dataStart;
        unsigned lengthNumber;
        std::int64_t objectNumber;
    };

    /// Reads the cross-reference entry of objectNumber on the line at position.
    void readEntry(std::size_t position, std::int64_t objectNumber);
    /// The first "endobj" at or after from, which no other object may end at from then on.
    std::size_t takeObjectEnd(std::size_t from);
    /// The strict reading of the object that the table puts at offset (readBack()).
    void checkObject(std::size_t offset, std::int64_t number);
    void checkStreamEnd(std::size_t dataStart, std::int64_t length, std::int64_t number) const;
    /// The checks that need every object: indirect stream lengths and references.
    void checkLinks() const;
    void linkObjects(const std::string &fileName);
    void buildDocument(const std::string &fileName);
    void collectPages(Object *node);
    void clearState();
    void deleteObjects();

    std::vector<std::size_t> m_objectEnds;  // where "endobj" stands in the text, ascending
    std::vector<bool> m_objectEndTaken;     // whether an object read ends there
    bool m_readingBack = false;
    std::vector<unsigned> m_referencesRead;
    std::vector<IndirectLength> m_indirectLengths;
};

} // namespace merge_lib
