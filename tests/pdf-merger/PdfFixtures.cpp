/*
 * Builds small PDF files for tests and inspects PDFs with outside tools. Hand-written documents
 * are assembled as bytes: streamObject() makes a stream's text, onePagePdf() puts it among four
 * fixed objects, and handWrittenPdf() numbers the objects and computes the cross-reference table.
 * Checks go the other way, with run() starting pdftoppm or pdfinfo and its callers turning the
 * output into an image or a page size.
 */
#include "pdf-merger/PdfFixtures.h"

#include "support/VqTestPdf.h"

#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace PdfFixtures {

// The position in the list is the object number, so references inside the objects must follow it:
// objects.at(0) is "1 0 obj".
QByteArray handWrittenPdf(const QList<QByteArray> &objects, const QByteArray &trailerEntries,
                          const QByteArray &header)
{
    QByteArray pdf = header + "\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the table needs the byte where "N 0 obj" starts.
        // With the default header of 8 characters and its newline, object 1 is at 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 heads the list of free objects, which is why the counts here and in /Size are one
    // more than the number of objects.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // An entry has to be exactly 20 bytes long, since readers seek into the table: 10 digits, "
    // 00000 n" and a space with the newline. Offset 9 gives "0000000009 00000 n \n".
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " " + trailerEntries
           + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray streamObject(const QByteArray &dictionaryEntries, const QByteArray &data)
{
    // /Length counts the data alone; the newline before endstream is not part of it.
    return "<< " + dictionaryEntries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
           + "\nendstream";
}

QByteArray onePagePdf(const QByteArray &content, const QByteArray &mediaBox, const QByteArray &pagesEntries,
                      const QByteArray &pageEntries)
{
    // The order fixes the numbers the objects refer to: 1 catalog, 2 page tree, 3 page, 4 content.
    // /MediaBox sits on the page tree and is inherited, so pageEntries can give the page one of
    // its own.
    return handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox " + mediaBox + " " + pagesEntries + " >>",
                           "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> " + pageEntries + " >>",
                           streamObject(QByteArray(), content)},
                          "/Root 1 0 R");
}

bool writeSquarePdf(const QString &path, int pageCount, QSizeF sizePt, int squarePage, QRectF squareRectPt)
{
    return VqTestPdf::writePdf(path, pageCount, QPageSize(sizePt, QPageSize::Point),
                               [&](QPainter &painter, int pageIndex) {
                                   // pageIndex counts from 0 and squarePage from 1, so 0 matches
                                   // no page.
                                   if (pageIndex + 1 == squarePage)
                                       painter.fillRect(squareRectPt, Qt::red);
                               });
}

ToolResult run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // A program that is missing or outlasts QProcess's default wait leaves the result at exit code
    // -1 with empty output.
    if (!process.waitForStarted() || !process.waitForFinished())
        return result;
    // exitCode() means nothing after a crash, so a crash is reported as -1 too, though with the
    // output it left.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

QImage render(const QString &pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -singlefile keeps the page number out of the output's name, so the picture is known to be
    // prefix.png.
    const ToolResult result = run(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                   QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                                   QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, prefix});
    if (result.exitCode != 0)
        return QImage();
    // The image is read into memory here, before the temporary folder is removed on return. The
    // fixed format lets pixels of different renderings be compared.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QByteArray pageSizeLine(const QString &pdfPath, int page)
{
    const ToolResult result = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                              QStringLiteral("-l"), QString::number(page), pdfPath});
    for (const QByteArray &line : result.output.split('\n')) {
        // With -f and -l the line carries the page number, as in "Page    1 size: 200 x 100 pts",
        // so the two parts are matched separately. "Pages:" also starts with "Page" but lacks
        // "size:". The 5 is the length of "size:"; the example yields "200 x 100 pts".
        if (line.startsWith("Page") && line.contains("size:"))
            return line.mid(line.indexOf("size:") + 5).trimmed();
    }
    return QByteArray();
}

} // namespace PdfFixtures
