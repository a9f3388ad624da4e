/*
 * Makes PDFs as test data in three ways. Painted ones go through writePdf(), which sets up a
 * QPdfWriter at one unit to the point and calls a PageDrawer for each page; the text, book and
 * picture PDFs differ in the drawer they pass. Handmade ones list object bodies that refer to each
 * other by number, with contentStream() compressing the drawing operators and pdfOfObjects()
 * adding the cross-reference table and trailer. The qpdf ones write a text PDF to a temporary
 * folder, have the qpdf program rewrite it and return the bytes. Two helpers then measure a
 * rendered image and turn a page.
 */
#include "support/VqTestPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <utility>

namespace VqTestPdf {
namespace {
constexpr int pointsPerInch = 72;
constexpr int linesPerPage = 40;
constexpr QSizeF a4Points(595, 842);

// Draws the same words for the same seed: the benches compare runs.
class WordSource final
{
public:
    QString nextWord()
    {
        // Each piece of the literal but the last ends in one space. split() keeps empty parts, so
        // a doubled space would yield an empty word, and appendParagraph() reads the first
        // character of each word.
        static const QStringList words = QStringLiteral(
            "the of and to in that was he it with his as for had on at by not be which this from but were "
            "all they her she there one would their been an we when who so more no if out said what up its "
            "into them than only some could time these two may then do first any my now such like over our "
            "man even most made after also did many before must through back years where much your way well "
            "down should because each just those people how too little state good very make world still own "
            "see men work long get here between both life being under never day same another know while last "
            "might us great old year off come since against go came right used take three morning river "
            "garden window letter evening village mountain question answer silence journey harbour lantern "
            "whisper shadow kitchen winter summer library corridor promise stranger carriage country")
                                               .split(QLatin1Char(' '));
        return words.at(int(next() % quint32(words.size())));
    }
    /// A number from 0 to bound - 1.
    int below(int bound) { return int(next() % quint32(bound)); }

private:
    // Steps a linear congruential generator whose state wraps at 32 bits. The low bits of such a
    // state repeat quickly (the lowest merely alternates), so the bottom 8 are dropped and results
    // stay below 2^24. The first draw is 8893804, so the first below(5) gives 4 and the book's
    // first paragraph has 3 + 4 = 7 sentences.
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    quint32 m_state = 20240601u;
};

// A paragraph of sentences of 6 to 21 words, now and then a word in italics;
// inserted a run of one face at a time, as each insertion costs a layout pass.
void appendParagraph(QTextCursor &cursor, WordSource &words, const QTextCharFormat &plain,
                     const QTextCharFormat &italic)
{
    // Holds the plain text not yet inserted. Each draw from words moves the one shared sequence
    // on, so adding, dropping or reordering a draw changes the rest of the book.
    QString run;
    const int sentences = 3 + words.below(5);
    for (int sentence = 0; sentence < sentences; ++sentence) {
        const int length = 6 + words.below(16);
        for (int word = 0; word < length; ++word) {
            QString text = words.nextWord();
            if (word == 0)
                text[0] = text.at(0).toUpper();
            if (words.below(23) == 0) {
                // The waiting plain text has to go in before the italic word to keep the word
                // order; the exchange also leaves run empty for what follows.
                cursor.insertText(std::exchange(run, QString()), plain);
                cursor.insertText(text, italic);
            } else {
                run += text;
            }
            // The separator joins run even after an italic word, so punctuation stays plain. The
            // last word of a sentence takes the full stop without drawing a number; the others get
            // a comma about one time in nine.
            run += word == length - 1 ? QStringLiteral(". ") : words.below(9) == 0 ? QStringLiteral(", ")
                                                                                  : QStringLiteral(" ");
        }
    }
    cursor.insertText(run, plain);
}

// The book's text laid out on pages of contentSize points for device.
std::unique_ptr<QTextDocument> bookText(QPaintDevice *device, const QSizeF &contentSize, int pageCount)
{
    auto document = std::make_unique<QTextDocument>();
    // No undo history is kept for the many insertions.
    document->setUndoRedoEnabled(false);
    // The device's metrics decide where lines and pages break, so it is set before any text goes
    // in.
    document->documentLayout()->setPaintDevice(device);
    document->setPageSize(contentSize);
    // QTextDocument has a margin of its own by default; at 0 the text fills contentSize exactly,
    // and drawBookPage() can place it by the content rectangle alone.
    document->setDocumentMargin(0);
    QTextCharFormat plain;
    plain.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    QTextCharFormat heading;
    heading.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setTextIndent(14);
    QTextBlockFormat chapter;
    chapter.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    chapter.setBottomMargin(24);

    constexpr int paragraphsPerChapter = 60;
    WordSource words;
    QTextCursor cursor(document.get());
    // The page count is read once a chapter: every reading lays the text out.
    for (int paragraph = 0; paragraph % paragraphsPerChapter != 0 || document->pageCount() <= pageCount;
         ++paragraph) {
        if (paragraph % paragraphsPerChapter == 0) {
            // A new document already has one empty block, which the first chapter heading uses;
            // another block there would leave an empty paragraph above it.
            if (paragraph > 0)
                cursor.insertBlock();
            // A block from insertBlock() takes over the format of the body paragraph before it, so
            // the chapter format replaces it. Paragraph 120 then becomes the heading of chapter
            // 120 / 60 + 1 = 3.
            cursor.setBlockFormat(chapter);
            cursor.insertText(QStringLiteral("Chapter %1").arg(paragraph / paragraphsPerChapter + 1), heading);
        }
        cursor.insertBlock(body);
        appendParagraph(cursor, words, plain, italic);
    }
    return document;
}

// Treats the laid-out document as one tall strip of pages and moves the wanted one under the
// content rectangle. For writeBookPdf() a page is 842 - 144 = 698 pt high, so page index 2 starts
// 1396 pt down and the painter moves by 60 - 1396 = -1336 pt.
void drawBookPage(QPainter &painter, QTextDocument &text, int pageIndex, const QRectF &content)
{
    const QSizeF pageSize = text.pageSize();
    painter.save();
    painter.translate(content.topLeft() - QPointF(0, pageIndex * pageSize.height()));
    // The rectangle is in the document's coordinates and clips the drawing, which keeps the
    // neighbouring pages of the strip out of the margins.
    text.drawContents(&painter, QRectF(QPointF(0, pageIndex * pageSize.height()), pageSize));
    // Undoes the shift, as the page number below is placed in page coordinates: with the content
    // ending at 758 pt, it sits between 776 and 790 pt.
    painter.restore();
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    painter.drawText(QRectF(content.left(), content.bottom() + 18, content.width(), 14), Qt::AlignCenter,
                     QString::number(pageIndex + 1));
}

// A picture of its own on every page, as a scanned or illustrated PDF has.
QImage pagePicture(int pageIndex)
{
    // A new QImage has undefined pixels; the gradient fill further down covers them all.
    QImage picture(480, 320, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), picture.height());
    // fromHsv() takes hues from 0 to 359, hence the remainder. Page 10 starts at hue 370 % 360 =
    // 10 and ends at 490 % 360 = 130. As 37 and 360 share no factor, the hues repeat only after
    // 360 pages.
    gradient.setColorAt(0, QColor::fromHsv((pageIndex * 37) % 360, 180, 230));
    gradient.setColorAt(1, QColor::fromHsv((pageIndex * 37 + 120) % 360, 200, 120));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    // The largest ring has radii of 11 * 19 = 209 and at most 11 * 13 + 6 = 149, within the 240
    // and 160 from the centre to the edges.
    for (int ring = 1; ring < 12; ++ring)
        painter.drawEllipse(QPointF(240, 160), ring * 19.0, ring * 13.0 + pageIndex % 7);
    return picture;
}

// A PDF of the objects, numbered from 1 in order, the first the catalogue.
QByteArray pdfOfObjects(const QList<QByteArray> &objects)
{
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (const QByteArray &object : objects) {
        // The offset is noted before the object is added, so it points at the object's number; the
        // list's new size is then that number.
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    }
    // startxref has to give the position of the word "xref", so it is taken before the table is
    // added.
    const qsizetype xref = pdf.size();
    // One more than the objects, because entry 0 of the table is the head of the free list: two
    // objects give /Size 3.
    const QByteArray size = QByteArray::number(objects.size() + 1);
    pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
    // Readers find entries by position, so each must be exactly 20 bytes, the space before the
    // line end included. The header line takes 9 bytes, so object 1 gets "0000000009 00000 n ".
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A compressed content stream of the operators.
QByteArray contentStream(const QByteArray &operators)
{
    // qCompress puts the length before the zlib stream that /FlateDecode reads.
    const QByteArray deflated = qCompress(operators).mid(4);
    // /Length counts the compressed bytes alone, not the line break before endstream.
    return "<< /Length " + QByteArray::number(deflated.size()) + " /Filter /FlateDecode >>\nstream\n" + deflated
         + "\nendstream";
}

// One operator: poppler reads the picture's million rows of a million pixels
// from the few bytes there are, asking its abort callback only after it.
constexpr char unfinishedPage[] = "q 500 0 0 700 50 70 cm\nBI /W 1000000 /H 1000000 /BPC 8 /CS /RGB ID x EI\nQ\n";

// Two A4 pages: the first drawn by firstPage, the second holding the black
// square 144 pt wide, 144 pt from the top and 72 pt from the left.
QByteArray pdfWithSquareAfter(const QByteArray &firstPage)
{
    // PDF measures y from the bottom of the page: the square reaches up to 554 + 144 = 698, which
    // is 842 - 698 = 144 pt from the top. No colour is set, so it is filled in the default black.
    const QByteArray square("72 554 144 144 re f\n");
    // The place in this list is the object number: 3 and 4 are the pages, 5 and 6 their contents.
    // Inserting or moving an entry means changing the references too.
    return pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R >>",
                         contentStream(firstPage), contentStream(square)});
}
// A text PDF of pageCount pages that `qpdf <options> in out` rewrote; empty when qpdf failed.
QByteArray qpdfOfTextPdf(const QStringList &options, int pageCount)
{
    // Removes the folder and both files on return, so the result is read into memory first. qpdf
    // and file are declared later and so are destroyed before it.
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    const QString rewritten = folder.filePath(QStringLiteral("rewritten.pdf"));
    if (!folder.isValid() || !writeTextPdf(plain, pageCount))
        return QByteArray();
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), QStringList(options) << plain << rewritten);
    // waitForFinished() is also false when the program could not be started or is still running
    // after 30 seconds. An exit code other than 0 counts as failure, even if an output file was
    // written.
    if (!qpdf.waitForFinished(30000) || qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0)
        return QByteArray();
    QFile file(rewritten);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

bool writePdf(const QString &path, int pageCount, const PageDrawer &drawPage, const QString &title)
{
    return writePdf(path, pageCount, QPageSize(QPageSize::A4), drawPage, title);
}

bool writePdf(const QString &path, int pageCount, const QPageSize &pageSize, const PageDrawer &drawPage,
              const QString &title)
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    // At 72 dots to the inch one painter unit is one point, which the coordinates of the page
    // drawers rely on.
    writer.setResolution(pointsPerInch);
    // Without margins the painter's origin is the corner of the page.
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Declared after writer so that it is destroyed first: on an early return it still ends its
    // painting on a living device.
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pageCount; ++page) {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on; asking each time would leave a blank page in front.
        if (page > 0 && !writer.newPage())
            return false;
        drawPage(painter, page);
    }
    // Ending the painting completes the file, so its result is part of the answer.
    return painter.end();
}

void drawRunningText(QPainter &painter, int pageIndex, int lineCount, qreal lineSpacing)
{
    painter.drawText(QPointF(pointsPerInch, pointsPerInch), QStringLiteral("Page %1").arg(pageIndex + 1));
    for (int line = 1; line < lineCount; ++line)
        painter.drawText(QPointF(pointsPerInch, pointsPerInch + line * lineSpacing),
                         QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, "
                                        "then counts %2 pebbles by the river.")
                             .arg(line)
                             .arg(pageIndex * lineCount + line));
}

bool writeTextPdf(const QString &path, int pageCount, const QString &title)
{
    // The last of the 40 baselines is at 72 + 39 * 17 = 735 pt, within the page's 842.
    return writePdf(
        path, pageCount,
        [](QPainter &painter, int pageIndex) { drawRunningText(painter, pageIndex, linesPerPage, 17); }, title);
}

bool writeBookPdf(const QString &path, int pageCount)
{
    // Leaves 467 x 698 pt for the text, with the larger margin of 84 pt at the bottom to hold the
    // page number.
    const QRectF content(QPointF(64, 60), a4Points - QSizeF(2 * 64, 60 + 84));
    // Lives outside the drawer so that the first page lays the book out and the later ones draw
    // from the same layout.
    std::unique_ptr<QTextDocument> text;
    return writePdf(path, pageCount, [&](QPainter &painter, int pageIndex) {
        // Laid out for the writer's own metrics, which only its painter gives.
        if (!text)
            text = bookText(painter.device(), content.size(), pageCount);
        drawBookPage(painter, *text, pageIndex, content);
    });
}

bool writePicturePdf(const QString &path, int pageCount)
{
    return writePdf(path, pageCount, [](QPainter &painter, int pageIndex) {
        // The last of the 30 lines is at 72 + 29 * 15 = 507 pt, above the picture, which spans 540
        // to 780 pt.
        drawRunningText(painter, pageIndex, 30, 15);
        painter.drawImage(QRectF(72, 540, 451, 240), pagePicture(pageIndex));
    });
}

QByteArray pdfWithoutPages()
{
    return pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
}

QByteArray slowFirstPagePdf(int squareCount)
{
    // Squares of 60 pt on a grid of 20 x 20 places over the page, drawn again and again.
    QByteArray squares;
    // Square 45 is in column 45 % 20 = 5 and row 45 / 20 % 20 = 2, at 150, 96; square 400 is back
    // at the first place. The furthest corner, 574 by 802 pt, is still on the page. Each square
    // has a fill of its own, so the work grows with squareCount even once the picture no longer
    // changes.
    for (int i = 0; i < squareCount; ++i)
        squares += QByteArray::number(20 + (i % 20) * 26) + ' ' + QByteArray::number(20 + (i / 20 % 20) * 38)
                 + " 60 60 re f\n";
    return pdfWithSquareAfter(squares);
}

QByteArray unfinishedFirstPagePdf()
{
    return pdfWithSquareAfter(unfinishedPage);
}

QByteArray softMaskedGlyphPdf()
{
    // The mask's content: white over the whole glyph. A luminosity mask turns white into full
    // opacity, so the glyph shows unweakened.
    const QByteArray form = contentStream("1 g 0 0 1000 1000 re f\n");
    const QByteArray group("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] "
                           "/Group << /S /Transparency /CS /DeviceGray /I true >> ");
    // References lead from the page (3) and its text (4) to the font (5), whose encoding maps code
    // 97, "a", to the glyph procedure (6); that selects the graphics state (7) whose soft mask is
    // the form (8). The font matrix scales 1000 glyph units to 1, so at size 50 the glyph is a 50
    // pt square at 100, 100. Its d1 operator leaves the colour to the page, hence blue. The form's
    // extra entries are inserted right after "<<", inside the dictionary that contentStream()
    // wrote.
    return pdfOfObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>",
         contentStream("0 0 1 rg 20 20 60 60 re f BT /F1 50 Tf 100 100 Td (a) Tj ET\n"),
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
         "/CharProcs << /a 6 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
         "/LastChar 97 /Widths [1000] /Resources << /ExtGState << /G1 7 0 R >> >> >>",
         contentStream("1000 0 0 0 1000 1000 d1 /G1 gs 0 0 1000 1000 re f\n"),
         "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 8 0 R >> >>",
         QByteArray(form).insert(form.indexOf("<<") + 2, " " + group)});
}

QByteArray unfinishedPagesPdf(int pageCount)
{
    QByteArray kids;
    // Objects 1 to 3 are the catalogue, the page tree and the one content stream shared by the
    // pages, so page index 0 is object 4. Three pages give "4 0 R 5 0 R 6 0 R ".
    for (int page = 0; page < pageCount; ++page)
        kids += QByteArray::number(page + 4) + " 0 R ";
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>",
                              contentStream(unfinishedPage)};
    // Appended after the three fixed objects, as many as kids refers to.
    for (int page = 0; page < pageCount; ++page)
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R >>");
    return pdfOfObjects(objects);
}

QByteArray passwordProtectedPdf()
{
    // qpdf expects the user password, the owner password and the key length in this order; "--"
    // closes the group so that the file names added after it are not taken for encryption options.
    return qpdfOfTextPdf({QStringLiteral("--encrypt"), QStringLiteral("reader"), QStringLiteral("owner"),
                          QStringLiteral("256"), QStringLiteral("--")},
                         1);
}

QByteArray linearizedTextPdf(int pageCount)
{
    return qpdfOfTextPdf({QStringLiteral("--linearize")}, pageCount);
}

// Grows the box from an inverted start, so right is still -1 when no pixel was dark, as for an
// empty image. qGray() ignores alpha: a fully transparent black pixel counts as dark, so images
// with transparency need a light background first.
QRect darkArea(const QImage &image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A QRect made of two corners includes both, so a single dark pixel gives a box of 1 x 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray withFirstPageTurned(const QByteArray &pdf)
{
    const QByteArray upright("/MediaBox [0 0 595.000000 842.000000]");
    // Whole numbers shorten the box enough to fit the rotation in: 33 characters, padded with 4
    // spaces to the 37 of upright. Any longer text would shift the bytes behind it and make the
    // cross-reference offsets wrong.
    const QByteArray turned = QByteArray("/MediaBox [0 0 595 842]/Rotate 90").leftJustified(upright.size(), ' ');
    const qsizetype at = pdf.indexOf(upright);
    if (at < 0)
        return QByteArray();
    return QByteArray(pdf).replace(at, upright.size(), turned);
}
} // namespace VqTestPdf
