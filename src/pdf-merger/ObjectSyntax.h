#pragma once
#include "pdf-merger/Tokenizer.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace merge_lib {

/// Reads one PDF object (a number, name, string, true, false, null, reference,
/// array or dictionary) from a position of a text and lets no fault of its
/// syntax pass: every container closed, every dictionary key a name followed
/// by a value, no word that is none of these. Throws merge_lib::Exception.
class ObjectSyntax final
{
public:
    ObjectSyntax(const std::string &text, std::size_t position);

    /// One past the object's last byte.
    std::size_t end() const;
    /// The object numbers of its references, in text order.
    const std::vector<unsigned> &references() const;

private:
    struct Container
    {
        bool isDictionary;
        bool keyDue;  // a dictionary's next token must be a key or its end
    };

    Tokenizer::Token take();
    const Tokenizer::Token &peek(std::size_t ahead);
    /// Reads the rest of a reference when token begins one.
    void takeReference(const Tokenizer::Token &token);
    [[noreturn]] void fail(const Tokenizer::Token &token, const char *what) const;

    const std::string &m_text;
    Tokenizer m_tokens;
    std::deque<Tokenizer::Token> m_ahead;
    std::vector<unsigned> m_references;
    std::size_t m_end = 0;
};

} // namespace merge_lib
