/*
 * Keeps the three PDFs of a merge under fixed names in one temporary folder and runs the merge
 * library on them. A test checks isValid(), writes the base and the overlay, calls merge() and
 * then reads mergedPath(). The folder and its files go when the object is destroyed, so results
 * must be read before that.
 */
#include "pdf-merger/PdfMergeFiles.h"

#include "support/VqTestFiles.h"

#include "pdf-merger/Document.h"
#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/Merger.h"
#include "pdf-merger/OverlayDocumentParser.h"

#include <QFile>

#include <memory>
#include <string>
#include <vector>

PdfMergeFiles::PdfMergeFiles() = default;

bool PdfMergeFiles::isValid() const
{
    // False when the folder could not be created; filePath() then gives empty strings.
    return m_dir.isValid();
}

QString PdfMergeFiles::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

QString PdfMergeFiles::basePath() const
{
    return filePath(QStringLiteral("base.pdf"));
}

QString PdfMergeFiles::overlayPath() const
{
    return filePath(QStringLiteral("overlay.pdf"));
}

QString PdfMergeFiles::mergedPath() const
{
    return filePath(QStringLiteral("merged.pdf"));
}

bool PdfMergeFiles::writeBase(const QByteArray &bytes) const
{
    return VqTestFiles::writeFile(basePath(), bytes);
}

bool PdfMergeFiles::writeOverlay(const QByteArray &bytes) const
{
    return VqTestFiles::writeFile(overlayPath(), bytes);
}

void PdfMergeFiles::merge(double widthPt, double heightPt) const
{
    const std::string base = QFile::encodeName(basePath()).toStdString();
    const std::string overlay = QFile::encodeName(overlayPath()).toStdString();
    int overlayPages = 0;
    {
        // This parse only serves to count the pages. The scope frees the document and its parser
        // before the merger loads the same file.
        merge_lib::OverlayDocumentParser parser;
        const std::unique_ptr<merge_lib::Document> document(parser.parse(overlay));
        overlayPages = document->pageCount();
    }
    merge_lib::Merger merger;
    merger.loadBaseFile(base);
    merger.loadOverlayFile(overlay);
    std::vector<merge_lib::MergePageDescription> descriptions;
    // Pages count from 1 and the same number goes in for overlay and base. The overlay sets the
    // count: with 2 overlay pages, a third base page gets no description.
    for (int page = 1; page <= overlayPages; ++page) {
        descriptions.emplace_back(widthPt, heightPt, page, base, merge_lib::TransformationDescription(), page,
                                  merge_lib::TransformationDescription(), false, false);
    }
    merger.mergeAllPages(overlay, descriptions);
    merger.writeMergedFile(QFile::encodeName(mergedPath()).toStdString());
}
