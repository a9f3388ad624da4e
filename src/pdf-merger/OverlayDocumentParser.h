#pragma once
#include "pdf-merger/Parser.h"

#include <cstdint>
#include <map>
#include <string>

namespace merge_lib {

/// Reads the overlay the plain PDF export writes (one cross-reference section
/// from object 0, generation 0 throughout) without holding the whole file:
/// the tails it needs and then parts of 10 MiB, or of one object's extent when
/// that is larger.
class OverlayDocumentParser final : public Parser
{
public:
    OverlayDocumentParser();
    Document *parse(const std::string &fileName);

protected:
    unsigned rootNumber() override;
    void readFileText(const std::string &fileName) override;
    void readCrossReferences() override;
    std::size_t findXrefWithRoot() override;

private:
    /// Object number to offset, from the cross-reference table.
    void readXrefSection(std::map<unsigned, std::int64_t> &positions);
    /// length bytes from offset, or from the end for a negative offset, into the
    /// file text; a tail longer than the file is the whole file.
    void readSlice(std::int64_t offset, std::int64_t length);

    std::string m_fileName;
};

} // namespace merge_lib
