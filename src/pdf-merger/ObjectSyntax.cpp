/*
 * Checks the syntax of one PDF object and collects the numbers of the objects it refers to. The
 * constructor does all the work in one loop: it takes tokens, keeps the open arrays and
 * dictionaries on its own stack, and returns when a value is complete with that stack empty. Since
 * "2 0 R" begins like a plain number, peek() queues tokens and take() hands them out again before
 * asking the tokenizer for more. Every fault goes through fail(), which throws.
 */
#include "pdf-merger/ObjectSyntax.h"

#include "pdf-merger/Exception.h"
#include "pdf-merger/Utils.h"

#include <sstream>

namespace merge_lib {

// For "<</A [1 2 0 R]>>", /A clears keyDue, 1 stays a number because "R" is not two tokens on, 2 0
// R records 2, "]" makes a key due again, and ">>" empties the stack.
ObjectSyntax::ObjectSyntax(const std::string &text, std::size_t position)
    : m_text(text)
    , m_tokens(text, position)
{
    using Kind = Tokenizer::Kind;
    // Without recursion, so that deep nesting cannot exhaust the stack.
    std::vector<Container> open;
    for (;;) {
        const Tokenizer::Token token = take();
        m_end = token.end;
        if (!open.empty() && open.back().keyDue) {
            if (token.kind == Kind::Name) {
                open.back().keyDue = false;
                continue;
            }
            if (token.kind != Kind::DictionaryClose)
                fail(token, "a dictionary key that is no name");
            // Falls through to the completion step below, so a nested dictionary counts as its
            // parent's value.
            open.pop_back();
        } else {
            switch (token.kind) {
            case Kind::Number:
                takeReference(token);
                break;
            case Kind::Name:
            case Kind::LiteralString:
            case Kind::HexString:
                break;
            case Kind::Keyword:
                if (!m_tokens.isKeyword(token, "true") && !m_tokens.isKeyword(token, "false")
                    && !m_tokens.isKeyword(token, "null"))
                    fail(token, "an unknown word");
                break;
            case Kind::DictionaryOpen:
                open.push_back({true, true});
                continue;
            case Kind::ArrayOpen:
                open.push_back({false, false});
                continue;
            case Kind::ArrayClose:
                if (open.empty() || open.back().isDictionary)
                    fail(token, "a stray \"]\"");
                open.pop_back();
                break;
            case Kind::DictionaryClose:
                // A ">>" met while a key is due was handled above, so here it is stray or follows
                // a key. fail() does not return, hence no break.
                fail(token, open.empty() ? "a stray \">>\"" : "a dictionary key without a value");
            case Kind::End:
                fail(token, "the end of the text");
            case Kind::Bad:
                fail(token, "a malformed string or delimiter");
            }
        }
        // A value or a container has just been completed.
        if (open.empty())
            return;
        if (open.back().isDictionary)
            open.back().keyDue = true;
    }
}

std::size_t ObjectSyntax::end() const
{
    return m_end;
}

const std::vector<unsigned> &ObjectSyntax::references() const
{
    return m_references;
}

Tokenizer::Token ObjectSyntax::take()
{
    if (m_ahead.empty())
        return m_tokens.next();
    const Tokenizer::Token token = m_ahead.front();
    m_ahead.pop_front();
    return token;
}

const Tokenizer::Token &ObjectSyntax::peek(std::size_t ahead)
{
    while (m_ahead.size() <= ahead)
        m_ahead.push_back(m_tokens.next());
    return m_ahead[ahead];
}

// The generation number is required but not kept. When the test fails, the peeked tokens stay
// queued for the main loop.
void ObjectSyntax::takeReference(const Tokenizer::Token &token)
{
    if (!m_tokens.isUnsignedInteger(token) || !m_tokens.isUnsignedInteger(peek(0))
        || !m_tokens.isKeyword(peek(1), "R"))
        return;
    m_references.push_back(unsigned(Utils::decimalValue(m_text.substr(token.start, token.end - token.start))));
    take();
    // The caller set m_end to the end of the first number; it has to move past the "R".
    m_end = take().end;
}

void ObjectSyntax::fail(const Tokenizer::Token &token, const char *what) const
{
    std::ostringstream message;
    message << "Wrong object syntax: " << what << " at byte " << token.start;
    throw Exception(message);
}

} // namespace merge_lib
