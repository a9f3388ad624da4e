#pragma once
#include <QString>

/// The whole road of a merge as the full PDF export takes it.
namespace PdfMergeRoad {
/// Lays page n of overlayPath over page n of basePath, for every overlay page,
/// on pages of widthPt x heightPt, and saves the result as outputPath. Throws
/// what the PDF library throws.
void merge(const QString &basePath, const QString &overlayPath, const QString &outputPath, double widthPt,
           double heightPt);
} // namespace PdfMergeRoad
