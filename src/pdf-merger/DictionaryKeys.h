#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace merge_lib {

/// The keys of the dictionary that begins at a position of a PDF text (after
/// whitespace and comments): only its own, not those of the dictionaries and
/// arrays nested in its values. Text that breaks the syntax is read past as
/// far as it can be. Positions are byte offsets into the text.
class DictionaryKeys final
{
public:
    explicit DictionaryKeys(const std::string &text, std::size_t start = 0);

    /// Where key begins as a key of the dictionary, or npos.
    std::size_t find(const std::string &key) const;
    /// Where the entry at position ends: the next key of the dictionary, or its
    /// closing ">>"; npos when the dictionary is not closed.
    std::size_t entryEnd(std::size_t position) const;
    /// Where the closing ">>" begins, or npos when the dictionary is not closed.
    std::size_t close() const;

private:
    std::vector<std::pair<std::size_t, std::string>> m_keys;  // position and name, in text order
    std::size_t m_close;
};

} // namespace merge_lib
