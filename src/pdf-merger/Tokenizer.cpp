/*
 * Cuts PDF text into tokens, one per call of next(), from a position that each call moves on.
 * next() skips whitespace and comments, chooses the kind from the first characters and leaves
 * strings and numbers to helpers that only look at the text. Malformed input comes back as a Bad
 * token, not as an exception. Each token but End covers at least one byte, so a loop that runs
 * until End finishes.
 */
#include "pdf-merger/Tokenizer.h"

#include <cstring>

namespace merge_lib {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

Tokenizer::Tokenizer(const std::string &text, std::size_t position)
    : m_text(text)
    , m_position(position)
{
}

// The PDF standard's sets: NUL counts as whitespace, vertical tab does not.
bool Tokenizer::isWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool Tokenizer::isDelimiter(char c)
{
    // strchr also finds the terminating NUL, so NUL has to be ruled out first.
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

std::size_t Tokenizer::position() const
{
    return m_position;
}

Tokenizer::Token Tokenizer::next()
{
    const std::size_t start = skipWhitespaceAndComments(m_position);
    const std::size_t size = m_text.size();
    Token token{Kind::End, start, start};
    if (start >= size) {
        // Further calls return End again.
        m_position = size;
        return token;
    }
    const char c = m_text[start];
    // The longer bracket wins: "<<<41>>>" splits into "<<", "<41>" and ">>".
    const bool doubled = start + 1 < size && m_text[start + 1] == c;
    std::size_t end = start + 1;
    switch (c) {
    case '<':
        if (doubled) {
            token.kind = Kind::DictionaryOpen;
            end = start + 2;
        } else {
            token = hexString(start);
            end = token.end;
        }
        break;
    case '>':
        token.kind = doubled ? Kind::DictionaryClose : Kind::Bad;
        end = doubled ? start + 2 : start + 1;
        break;
    case '[': token.kind = Kind::ArrayOpen; break;
    case ']': token.kind = Kind::ArrayClose; break;
    case '(':
        end = literalStringEnd(start);
        token.kind = end > size ? Kind::Bad : Kind::LiteralString;
        // literalStringEnd() reports an unclosed string as size + 1, which is cut back here to
        // keep end within the text.
        if (end > size)
            end = size;
        break;
    case ')':
    case '{':
    case '}': token.kind = Kind::Bad; break;
    default:
        // A "/" ends a run too, so "/Type/Page" gives two names.
        while (end < size && !isWhitespace(m_text[end]) && !isDelimiter(m_text[end]))
            ++end;
        if (c == '/')
            token.kind = Kind::Name;
        else
            token.kind = isNumber(start, end) ? Kind::Number : Kind::Keyword;
        break;
    }
    token.end = end;
    m_position = end;
    return token;
}

bool Tokenizer::isUnsignedInteger(const Token &token) const
{
    // Kind Number guarantees a digit, so the loop only has to refuse signs and points: 12 passes,
    // +12 and 12.0 do not.
    if (token.kind != Kind::Number)
        return false;
    for (std::size_t i = token.start; i < token.end; ++i) {
        if (!isDigit(m_text[i]))
            return false;
    }
    return true;
}

bool Tokenizer::isKeyword(const Token &token, const char *keyword) const
{
    return token.kind == Kind::Keyword && m_text.compare(token.start, token.end - token.start, keyword) == 0;
}

std::size_t Tokenizer::skipWhitespaceAndComments(std::size_t position) const
{
    const std::size_t size = m_text.size();
    while (position < size) {
        if (isWhitespace(m_text[position])) {
            ++position;
        } else if (m_text[position] == '%') {
            // The line end is left for the whitespace branch.
            while (position < size && m_text[position] != '\n' && m_text[position] != '\r')
                ++position;
        } else {
            break;
        }
    }
    return position;
}

// One past the ")" that closes the string opened at open, or past the end of
// the text when it is not closed.
std::size_t Tokenizer::literalStringEnd(std::size_t open) const
{
    int depth = 0;
    for (std::size_t i = open; i < m_text.size(); ++i) {
        switch (m_text[i]) {
        // An escaped character is passed over, so "(a\)b)" ends at the last parenthesis; nested
        // pairs are counted by depth.
        case '\\': ++i; break;
        case '(': ++depth; break;
        case ')':
            if (--depth == 0)
                return i + 1;
            break;
        default: break;
        }
    }
    return m_text.size() + 1;
}

Tokenizer::Token Tokenizer::hexString(std::size_t open) const
{
    for (std::size_t i = open + 1; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (c == '>')
            return {Kind::HexString, open, i + 1};
        // The offending character is left out of the Bad token, and the next call starts at it.
        if (!isHexDigit(c) && !isWhitespace(c))
            return {Kind::Bad, open, i};
    }
    return {Kind::Bad, open, m_text.size()};
}

bool Tokenizer::isNumber(std::size_t start, std::size_t end) const
{
    std::size_t i = start;
    if (m_text[i] == '+' || m_text[i] == '-')
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        if (isDigit(m_text[i]))
            ++digits;
        else if (m_text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    // At least one digit is needed: "-.5" and "4." are numbers, "-" and "." are keywords.
    return digits > 0;
}

} // namespace merge_lib
