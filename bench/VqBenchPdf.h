#pragma once

#include <QString>

/// The PDFs the PDF benches open.
namespace VqBenchPdf {
/// The PDF argument names: "book" (running text) or "pictures" (a picture per
/// page) of pageCount pages, written into folder (made if need be) unless
/// written there before, or else the PDF file at that path. Empty when it
/// could not be written or is no file.
QString namedPdf(const QString &argument, const QString &folder, int pageCount);
/// Whether a PDF renderer's worker renders now.
bool renderersBusy();
/// Turns the event loop, without spinning, until no renderer has rendered
/// and no import has run for quietMs: repaints, pages read ahead and the
/// levels they asked for are done. False when that took more than two minutes.
bool settle(int quietMs);
} // namespace VqBenchPdf
