#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

/// PDF files for the PDF library's tests, and the command-line PDF tools that check them.
namespace PdfFixtures {

/// A PDF file text: objects numbered from 1 in order, one classic
/// cross-reference section and trailer (its dictionary's inner text).
QByteArray handWrittenPdf(const QList<QByteArray> &objects, const QByteArray &trailerEntries,
                          const QByteArray &header = "%PDF-1.4");
/// A one-page document whose page draws content (uncompressed) on a page of mediaBox.
QByteArray onePagePdf(const QByteArray &content, const QByteArray &mediaBox = "[0 0 200 100]",
                      const QByteArray &pagesEntries = QByteArray(), const QByteArray &pageEntries = QByteArray());
/// A stream object's text.
QByteArray streamObject(const QByteArray &dictionaryEntries, const QByteArray &data);

/// A QPdfWriter PDF of pageCount pages of sizePt; page squarePage (from 1, or 0
/// for none) has a red square filling squareRectPt (top-left origin, points).
bool writeSquarePdf(const QString &path, int pageCount, QSizeF sizePt, int squarePage, QRectF squareRectPt);

struct ToolResult
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
/// Runs a program without a shell and waits for it.
ToolResult run(const QString &program, const QStringList &arguments);
/// Page 1-based of the PDF rendered by pdftoppm at dpi; null when that fails.
QImage render(const QString &pdfPath, int page, int dpi);
/// The "Page size:" line of pdfinfo for the page.
QByteArray pageSizeLine(const QString &pdfPath, int page);

} // namespace PdfFixtures
