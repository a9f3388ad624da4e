/*
 * Drives a merge from loading files to a result that has been read back. Base documents are kept
 * by file name, while the single overlay document is what gets saved: mergeAllPages calls merge on
 * its pages, and writeMergedFile writes that same document. Base files have to be loaded before
 * mergeAllPages, which loads a missing overlay but not a missing base.
 */
#include "pdf-merger/Merger.h"

#include "pdf-merger/Document.h"
#include "pdf-merger/Exception.h"
#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/OverlayDocumentParser.h"
#include "pdf-merger/Page.h"
#include "pdf-merger/Parser.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace merge_lib {

namespace {
const char *const overlayNotLoaded = "Error loading overlay document!";

// One parser, built on first use, serves the base files of all Merger instances.
Parser &baseParser()
{
    static Parser parser;
    return parser;
}
} // namespace

Merger::Merger() = default;
Merger::~Merger() = default;

void Merger::loadBaseFile(const std::string &fileName)
{
    if (m_baseDocuments.count(fileName))
        return;
    m_baseDocuments[fileName].reset(baseParser().parse(fileName));
}

void Merger::loadOverlayFile(const std::string &fileName)
{
    // Dropped before parsing, so a failed load leaves no overlay and the next mergeAllPages tries
    // again.
    m_overlayDocument.reset();
    OverlayDocumentParser parser;
    m_overlayDocument.reset(parser.parse(fileName));
    if (!m_overlayDocument)
        throw Exception(overlayNotLoaded);
}

void Merger::mergeAllPages(const std::string &overlayFileName, std::vector<MergePageDescription> &descriptions)
{
    // With an overlay already loaded, overlayFileName serves only the error message.
    if (!m_overlayDocument)
        loadOverlayFile(overlayFileName);
    for (MergePageDescription &description : descriptions) {
        Page *overlayPage = m_overlayDocument->getPage(description.overlayPageNumber);
        if (!overlayPage) {
            std::ostringstream message;
            message << "There is no page with " << description.overlayPageNumber << " number in " << overlayFileName;
            throw Exception(message);
        }
        const auto base = m_baseDocuments.find(description.baseFileName);
        // A base file that was not loaded gives a null page, which merge still receives.
        Page *basePage = base == m_baseDocuments.end() ? nullptr : base->second->getPage(description.basePageNumber);
        bool usedTwice = false;
        if (basePage) {
            int uses = 0;
            for (const MergePageDescription &other : descriptions) {
                if (other.basePageNumber == description.basePageNumber && ++uses == 2)
                    break;
            }
            usedTwice = uses == 2;
        }
        overlayPage->merge(basePage, m_overlayDocument.get(), description, usedTwice);
    }
}

void Merger::writeMergedFile(const std::string &fileName)
{
    if (!m_overlayDocument)
        throw Exception(overlayNotLoaded);
    m_overlayDocument->saveAs(fileName);
    // A merge that damaged what it copied must not count as done.
    try {
        Parser().readBack(fileName);
    } catch (const std::exception &error) {
        std::remove(fileName.c_str());
        throw Exception(std::string("The merged file does not read back: ") + error.what());
    }
}

} // namespace merge_lib
