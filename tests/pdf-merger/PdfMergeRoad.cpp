/*
 * Runs the merge library over two PDFs given by path and saves the result to a third. The overlay
 * is parsed once for its page count, then both files are loaded into a merger, one description per
 * overlay page is built, and the pages are merged before the file is written.
 */
#include "pdf-merger/PdfMergeRoad.h"

#include "pdf-merger/Document.h"
#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/Merger.h"
#include "pdf-merger/OverlayDocumentParser.h"

#include <QFile>

#include <memory>
#include <vector>

namespace PdfMergeRoad {

void merge(const QString &basePath, const QString &overlayPath, const QString &outputPath, double widthPt,
           double heightPt)
{
    // The library takes std::string paths, so names are converted to the encoding the file system
    // uses.
    const std::string base = QFile::encodeName(basePath).toStdString();
    const std::string overlay = QFile::encodeName(overlayPath).toStdString();
    int overlayPages = 0;
    {
        merge_lib::OverlayDocumentParser parser;
        // The unique_ptr takes over the parsed document, so it is freed even if pageCount()
        // throws.
        const std::unique_ptr<merge_lib::Document> document(parser.parse(overlay));
        overlayPages = document->pageCount();
    }
    merge_lib::Merger merger;
    merger.loadBaseFile(base);
    merger.loadOverlayFile(overlay);
    std::vector<merge_lib::MergePageDescription> descriptions;
    // Base and overlay page carry the same number, starting at 1. An overlay without pages leaves
    // the list empty.
    for (int page = 1; page <= overlayPages; ++page) {
        descriptions.emplace_back(widthPt, heightPt, page, base, merge_lib::TransformationDescription(), page,
                                  merge_lib::TransformationDescription(), false, false);
    }
    merger.mergeAllPages(overlay, descriptions);
    merger.writeMergedFile(QFile::encodeName(outputPath).toStdString());
}

} // namespace PdfMergeRoad
