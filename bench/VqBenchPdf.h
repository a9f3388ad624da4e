#pragma once

#include <QString>
#include <QTemporaryDir>

/// The PDFs the PDF benches open.
namespace VqBenchPdf {
/// The PDF argument names: "book" (running text) or "pictures" (a picture per
/// page) of pageCount pages, written into folder, or else the PDF file at that
/// path. Empty when it could not be written or is no file.
QString namedPdf(const QString &argument, const QTemporaryDir &folder, int pageCount);
} // namespace VqBenchPdf
