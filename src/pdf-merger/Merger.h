#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace merge_lib {

class Document;
class MergePageDescription;

/// Lays the pages of one overlay PDF over pages of base PDF files and saves
/// the result. Every failure throws merge_lib::Exception or a standard exception.
class Merger
{
public:
    Merger();
    ~Merger();
    Merger(const Merger &) = delete;
    Merger &operator=(const Merger &) = delete;

    /// Parses a base file once, however many pages use it.
    void loadBaseFile(const std::string &fileName);
    void loadOverlayFile(const std::string &fileName);
    /// Merges each description in order; the descriptions record what was done.
    void mergeAllPages(const std::string &overlayFileName, std::vector<MergePageDescription> &descriptions);
    /// Saves the merged overlay document and reads the file back; a file that
    /// does not read back is removed and the failure thrown.
    void writeMergedFile(const std::string &fileName);

private:
    std::map<std::string, std::unique_ptr<Document>> m_baseDocuments;
    std::unique_ptr<Document> m_overlayDocument;
};

} // namespace merge_lib
