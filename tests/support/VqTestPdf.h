#pragma once
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>

class QImage;
class QPageSize;
class QPainter;

/// PDF files for the tests and benches, written with QPdfWriter.
namespace VqTestPdf {
/// Draws the page of the given index (from 0); painter units are points from
/// the page's top-left corner.
using PageDrawer = std::function<void(QPainter &painter, int pageIndex)>;
/// Writes a PDF of pageCount A4 pages (595 x 842 pt) drawn by drawPage, with
/// title in its document information; false when it could not be written.
bool writePdf(const QString &path, int pageCount, const PageDrawer &drawPage, const QString &title = QString());
/// The same on pages of pageSize.
bool writePdf(const QString &path, int pageCount, const QPageSize &pageSize, const PageDrawer &drawPage,
              const QString &title = QString());
/// Draws lineCount lines of running text headed "Page <pageIndex + 1>",
/// lineSpacing points apart from the top left margin.
void drawRunningText(QPainter &painter, int pageIndex, int lineCount, qreal lineSpacing);
/// A PDF of pageCount pages of running text, each headed "Page <number>".
bool writeTextPdf(const QString &path, int pageCount, const QString &title = QString());
/// A PDF of pageCount pages of a book's running text, as a real book has it:
/// justified paragraphs of words in a serif face with italics here and there,
/// chapters headed in a bold sans face, and the page number at each foot.
bool writeBookPdf(const QString &path, int pageCount);
/// A PDF of pageCount pages of a few lines of text and a picture of each
/// page's own, as a scanned or illustrated PDF has.
bool writePicturePdf(const QString &path, int pageCount);
/// A well-formed PDF whose page tree holds no page.
QByteArray pdfWithoutPages();
/// A PDF of two A4 pages: the first fills squareCount small black squares one
/// after the other, slow to render for a large count; the second holds one black
/// square 144 pt wide, 144 pt from the top and 72 pt from the left.
QByteArray slowFirstPagePdf(int squareCount);
/// The same with a first page that poppler takes hours to render and never
/// stops for its abort callback: a picture far larger than its data.
QByteArray unfinishedFirstPagePdf();
/// A PDF of pageCount A4 pages, each the first page of unfinishedFirstPagePdf().
QByteArray unfinishedPagesPdf(int pageCount);
/// A PDF of one page 200 pt wide and high: a blue square 60 pt wide, 20 pt
/// from its bottom-left corner, and beside it a glyph of a Type 3 font that
/// draws itself under a soft mask, as Skia writes text. poppler's output
/// device draws such a page once, then its next pages in a pixel format of
/// one byte.
QByteArray softMaskedGlyphPdf();
/// A PDF of a page of text that opens only with the password "reader",
/// encrypted by qpdf; empty when qpdf failed.
QByteArray passwordProtectedPdf();
/// A PDF of pageCount pages of running text laid out for the web by qpdf
/// (linearized): its catalogue comes first and its page tree last. Empty when
/// qpdf failed.
QByteArray linearizedTextPdf(int pageCount);
/// The bounding box of the image's dark pixels, as the tests find what a page drew; null for none.
QRect darkArea(const QImage &image);
/// pdf with its first page turned by /Rotate 90; every byte offset is kept.
/// Empty when pdf has no A4 page as writePdf() writes it.
QByteArray withFirstPageTurned(const QByteArray &pdf);
} // namespace VqTestPdf
