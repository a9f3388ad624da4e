#pragma once
#include <cstddef>
#include <string>

namespace merge_lib {

/// Splits PDF text into the tokens of the PDF syntax, skipping whitespace and
/// comments. Positions are byte offsets into the text, which must outlive the
/// tokenizer. Each call reads one token, so a scan costs the length it covers.
class Tokenizer final
{
public:
    enum class Kind {
        End,             ///< no token left
        Name,            ///< "/" and the name's characters
        Number,          ///< an integer or a real
        Keyword,         ///< any other run of regular characters (true, R, obj, ...)
        LiteralString,   ///< "(" ... ")"
        HexString,       ///< "<" ... ">"
        DictionaryOpen,  ///< "<<"
        DictionaryClose, ///< ">>"
        ArrayOpen,       ///< "["
        ArrayClose,      ///< "]"
        Bad              ///< an unclosed or malformed string, a stray ")" or ">", a brace
    };
    struct Token
    {
        Kind kind = Kind::End;
        std::size_t start = 0;
        std::size_t end = 0;  ///< one past the token's last byte
    };

    explicit Tokenizer(const std::string &text, std::size_t position = 0);

    Token next();
    /// Where the next token is looked for.
    std::size_t position() const;
    /// Whether the token is a number without sign or fraction.
    bool isUnsignedInteger(const Token &token) const;
    bool isKeyword(const Token &token, const char *keyword) const;

    static bool isWhitespace(char c);
    static bool isDelimiter(char c);

private:
    std::size_t skipWhitespaceAndComments(std::size_t position) const;
    std::size_t literalStringEnd(std::size_t open) const;
    Token hexString(std::size_t open) const;
    bool isNumber(std::size_t start, std::size_t end) const;

    const std::string &m_text;
    std::size_t m_position;
};

} // namespace merge_lib
