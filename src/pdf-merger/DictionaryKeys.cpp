/*
 * Scans a dictionary once, token by token, and records where its own keys begin, so that later
 * lookups need no parsing. Names are copied, but positions hold only while the text stays
 * unchanged. Text that does not open with "<<" yields no keys and no end.
 */
#include "pdf-merger/DictionaryKeys.h"

#include "pdf-merger/Tokenizer.h"

namespace merge_lib {

DictionaryKeys::DictionaryKeys(const std::string &text, std::size_t start)
    : m_close(std::string::npos)
{
    using Kind = Tokenizer::Kind;
    Tokenizer tokens(text, start);
    if (tokens.next().kind != Kind::DictionaryOpen)
        return;
    int depth = 1;
    // Every key is followed by one value; the words of a reference ("5 0 R")
    // after the value's first one are neither keys nor values.
    bool valueDue = false;
    for (;;) {
        const Tokenizer::Token token = tokens.next();
        if (token.kind == Kind::End)
            return;
        if (token.kind == Kind::DictionaryClose || token.kind == Kind::ArrayClose) {
            // Either kind of closer ends one level; at the outermost level a stray "]" is ignored
            // and only ">>" ends the scan.
            if (depth > 1) {
                --depth;
            } else if (token.kind == Kind::DictionaryClose) {
                m_close = token.start;
                return;
            }
            continue;
        }
        if (depth == 1) {
            // In "/Type /Page /Parent 5 0 R", /Page is used up as a value and so is not mistaken
            // for a key; 5 is the value of /Parent, and 0 and R are passed over because they are
            // not names.
            if (valueDue) {
                valueDue = false;
            } else if (token.kind == Kind::Name) {
                m_keys.emplace_back(token.start, text.substr(token.start, token.end - token.start));
                valueDue = true;
            }
        }
        if (token.kind == Kind::DictionaryOpen || token.kind == Kind::ArrayOpen)
            ++depth;
    }
}

std::size_t DictionaryKeys::find(const std::string &key) const
{
    // With a duplicate key the first one wins.
    for (const auto &entry : m_keys) {
        if (entry.second == key)
            return entry.first;
    }
    return std::string::npos;
}

std::size_t DictionaryKeys::close() const
{
    return m_close;
}

std::size_t DictionaryKeys::entryEnd(std::size_t position) const
{
    // Keys are in text order, so the first one beyond position is the nearest. In "<</A 1/B 2>>"
    // the entry at 2 ends at 6, and the one at 6 ends at 10, the closing ">>".
    for (const auto &entry : m_keys) {
        if (entry.first > position)
            return entry.first;
    }
    return m_close;
}

} // namespace merge_lib
