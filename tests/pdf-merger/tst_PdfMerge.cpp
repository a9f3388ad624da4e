/*
 * Checks the merging of an overlay PDF onto a base PDF by examining the finished file. A test
 * writes a base and an overlay into its own PdfMergeFiles, merges them, and reads the result
 * through outside means: pdftotext for text, qpdf for structure, rendered pixels for drawing. PDFs
 * written object by object serve where an exact object number, stream ending or entry order
 * matters. Both inputs have to be on disk before the merge. The last test drives merge_lib::Merger
 * directly, because it needs the write step by itself, with targets that cannot be written.
 */
#include "support/VqTestRunner.h"

#include "pdf-merger/PdfFixtures.h"
#include "pdf-merger/PdfMergeFiles.h"
#include "support/VqFileSizeLimit.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"

#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/Merger.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <exception>
#include <vector>

using PdfFixtures::run;

namespace tst_PdfMerge_helpers {

// White has full red as well, so the green and blue limits are what tell red from blank paper:
// (255, 0, 0) passes, (255, 255, 255) fails.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// qGray weighs the three channels, so black gives 0 and passes, while pure red gives 87 and does
// not count as dark.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 60;
}

/// The page size pdfinfo reports, as width and height in points.
QSizeF pageSizePt(const QString &path, int page)
{
    // A line such as "200 x 100 pts" splits into words of which 0 and 2 are the numbers. With
    // fewer than three words the result is an invalid size, which callers can detect with
    // isEmpty().
    const QList<QByteArray> words = PdfFixtures::pageSizeLine(path, page).split(' ');
    return words.size() >= 3 ? QSizeF(words.at(0).toDouble(), words.at(2).toDouble()) : QSizeF();
}

QByteArray pageText(const QString &path, int page)
{
    // The same number for -f and -l limits the output to one page, and "-" sends it to standard
    // output. The exit code is not looked at, so a failed run shows up as text that is missing.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), path, QStringLiteral("-")})
        .output;
}

/// What qpdf --check finds wrong with the file; empty when nothing (a qpdf
/// that does not run finds that).
QByteArray qpdfFaults(const QString &path)
{
    // qpdf also exits with a code other than 0 when it has nothing but warnings, so a warning
    // counts as a fault here.
    const PdfFixtures::ToolResult check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    return check.exitCode == 0 ? QByteArray()
                               : "qpdf --check exit code " + QByteArray::number(check.exitCode) + ": " + check.output
                                     + check.errors;
}

/// The file as qpdf writes it with every stream it can decode decoded.
QByteArray expanded(const QString &path, const QString &expandedPath)
{
    // Any exit code but 0 gives an empty array, so a search in the result then fails instead of
    // reading a half-written file.
    if (run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path,
                                     expandedPath})
            .exitCode != 0)
        return QByteArray();
    return VqTestFiles::readFile(expandedPath);
}

/// A widget's appearance that fills two rectangles, as a zlib stream.
QByteArray twoFillsStream()
{
    // qCompress puts a four-byte length before the zlib data. /FlateDecode expects the bare zlib
    // stream, so those bytes are cut off.
    return qCompress(QByteArray("0 0 1 rg 0 0 40 20 re f 1 0 0 rg 0 0 10 10 re f")).mid(4);
}

/// A base file of one 200 x 100 pt page whose content writes "Kept" in the
/// font of object 5; the page's dictionary holds pageEntries, and
/// moreObjects are numbered from 6.
QByteArray keptTextPdf(const QByteArray &pageEntries, const QList<QByteArray> &moreObjects)
{
    // An object's number is its place in this list, counted from 1. The page entries passed in
    // must therefore name 2 as /Parent, 4 as /Contents and 5 as the font /F1.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< " + pageEntries + " >>",
                              PdfFixtures::streamObject(QByteArray(), "BT /F1 20 Tf 10 40 Td (Kept) Tj ET"),
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    objects += moreObjects;
    return PdfFixtures::handWrittenPdf(objects, "/Root 1 0 R");
}

} // namespace tst_PdfMerge_helpers

using namespace tst_PdfMerge_helpers;

// Qt Test calls a slot once for each row that the slot of the same name plus "_data" adds, so the
// two names must stay in step.
class tst_PdfMerge : public QObject
{
    Q_OBJECT
private slots:
    void overlayDrawsOverBasePage();
    void inheritedRotationComesOutUpright();
    void joinedContentStreamsStaySeparate();
    void mergedPageRefersToItsPageTreeNode();
    void nestedEntriesOfBasePageSurvive_data();
    void nestedEntriesOfBasePageSurvive();
    void widgetAppearanceLosesItsFirstFillOnce_data();
    void widgetAppearanceLosesItsFirstFillOnce();
    void writeErrorsThrow();
};

// Three base pages get an overlay whose square is on page 2, which shows both that the drawing
// arrives and that it stays on its own page.
void tst_PdfMerge::overlayDrawsOverBasePage()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QString base = files.basePath();
    const QString overlay = files.overlayPath();
    const QString merged = files.mergedPath();
    QVERIFY(VqTestPdf::writeTextPdf(base, 3));
    // The overlay and the merge both use the size measured here, so the test does not depend on
    // the page format that writeTextPdf picks.
    const QSizeF baseSize = pageSizePt(base, 2);
    QVERIFY(!baseSize.isEmpty());
    QVERIFY(PdfFixtures::writeSquarePdf(overlay, 3, baseSize, 2, QRectF(100, 300, 200, 200)));

    files.merge(baseSize.width(), baseSize.height());

    const QByteArray faults = qpdfFaults(merged);
    QVERIFY2(faults.isEmpty(), faults.constData());
    QCOMPARE(PdfFixtures::pageSizeLine(merged, 2), PdfFixtures::pageSizeLine(base, 2));
    QVERIFY(pageText(merged, 1).contains("Page 1"));
    QVERIFY(pageText(merged, 2).contains("Page 2"));
    // At 36 dpi a pixel covers two points. The square spans 100 to 300 across and 300 to 500 down,
    // so its centre (200, 400) is pixel (100, 200), while pixel (20, 20) is point (40, 40),
    // outside it.
    const QImage second = PdfFixtures::render(merged, 2, 36);
    QVERIFY(!second.isNull());
    QVERIFY(isRed(second.pixel(100, 200)));   // the square's centre, at half the points
    QVERIFY(!isRed(second.pixel(20, 20)));
    // The same spot on page 1 must stay free of red, or the square was drawn on the wrong page.
    const QImage first = PdfFixtures::render(merged, 1, 36);
    QVERIFY(!isRed(first.pixel(100, 200)));
}

// /Rotate stands on the page tree node, not on the page, so the merge has to follow inheritance to
// find it. The page must then look the same before and after merging.
void tst_PdfMerge::inheritedRotationComesOutUpright()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QString base = files.basePath();
    const QString overlay = files.overlayPath();
    const QString merged = files.mergedPath();
    // A landscape page whose left quarter is black, turned by its page tree node.
    QVERIFY(files.writeBase(PdfFixtures::onePagePdf("0 0 0 rg 0 0 50 100 re f", "[0 0 200 100]", "/Rotate 90")));
    QVERIFY(PdfFixtures::writeSquarePdf(overlay, 1, QSizeF(100, 200), 0, QRectF()));

    // The size passed is the one a reader sees: the 200 x 100 media box turned by 90 degrees is
    // 100 wide and 200 high.
    files.merge(100, 200);

    const QImage shown = PdfFixtures::render(base, 1, 72);
    const QImage result = PdfFixtures::render(merged, 1, 72);
    QCOMPARE(shown.size(), QSize(100, 200));
    QCOMPARE(result.size(), shown.size());
    // At 72 dpi a pixel is a point. The turn moves the black quarter to the top 50 rows, and the
    // samples at y = 45 and y = 55 lie on either side of its edge, so blended edge pixels are not
    // compared.
    for (int y = 5; y < 200; y += 10) {
        for (int x = 5; x < 100; x += 10)
            QCOMPARE(isDark(result.pixel(x, y)), isDark(shown.pixel(x, y)));
    }
    // Without this check two blank renderings would pass the comparison above.
    QVERIFY(isDark(result.pixel(50, 20)));
}

// A page's /Contents may be an array whose streams are read as one, with a break between them.
// Joined without a break, "ET" and "BT" would become the unknown operator "ETBT", and the second
// text could be lost.
void tst_PdfMerge::joinedContentStreamsStaySeparate()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QString base = files.basePath();
    const QString overlay = files.overlayPath();
    const QString merged = files.mergedPath();
    const QString expanded = files.filePath(QStringLiteral("expanded.pdf"));
    // Each /Length must match its text exactly: the "Alpha" stream has 35 bytes and the "Beta"
    // stream 34, one letter less.
    QVERIFY(files.writeBase(PdfFixtures::handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents [4 0 R 5 0 R]"
         " /Resources << /Font << /F1 6 0 R >> >> >>",
         // Streams that end without a line break before "endstream".
         "<< /Length 35 >>\nstream\nBT /F1 20 Tf 10 60 Td (Alpha) Tj ETendstream",
         "<< /Length 34 >>\nstream\nBT /F1 20 Tf 10 20 Td (Beta) Tj ETendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        "/Root 1 0 R")));
    QVERIFY(PdfFixtures::writeSquarePdf(overlay, 1, QSizeF(200, 100), 0, QRectF()));

    files.merge(200, 100);

    const QByteArray text = pageText(merged, 1);
    QVERIFY2(text.contains("Alpha") && text.contains("Beta"), text.constData());
    // The local path named expanded hides the helper function of that name, so qpdf is run
    // directly here.
    QCOMPARE(run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                          merged, expanded})
                 .exitCode,
             0);
    const QByteArray expandedBytes = VqTestFiles::readFile(expanded);
    // The line break between ET and BT is the separator being tested. On failure the message shows
    // the bytes around "Alpha".
    QVERIFY2(expandedBytes.contains("(Alpha) Tj ET\nBT /F1 20 Tf"), expandedBytes.mid(expandedBytes.indexOf("Alpha") - 40, 120).constData());
}

// A reference to a node with a two-digit number must be replaced whole; a digit left behind or cut
// off would make /Parent name another object.
void tst_PdfMerge::mergedPageRefersToItsPageTreeNode()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QString base = files.basePath();
    const QString overlay = files.overlayPath();
    const QString merged = files.mergedPath();
    QVERIFY(files.writeBase(PdfFixtures::onePagePdf("0 0 m 100 50 l S")));
    // The overlay's page tree node has a two-digit number.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 12 0 R >>"};
    // Ten empty objects take the numbers 2 to 11, so that the page tree node becomes 12, the page
    // 13 and its content 14.
    for (int i = 2; i < 12; ++i)
        objects.append("<< >>");
    objects << "<< /Type /Pages /Kids [13 0 R] /Count 1 >>"
            << "<< /Type /Page /Parent 12 0 R /MediaBox [0 0 200 100] /Contents 14 0 R >>"
            << PdfFixtures::streamObject(QByteArray(), "0 0 m 50 50 l S");
    QVERIFY(files.writeOverlay(PdfFixtures::handWrittenPdf(objects, "/Root 1 0 R")));

    files.merge(200, 100);

    const QByteArray bytes = VqTestFiles::readFile(merged);
    // The node's new number is taken from the merged file itself, so the test does not fix the
    // numbering. Latin-1 turns each byte into one character, so binary stream data cannot upset
    // the match.
    const QRegularExpressionMatch node =
        QRegularExpression(QStringLiteral("(\\d+) 0 obj\n<< /Type /Pages")).match(QString::fromLatin1(bytes));
    QVERIFY(node.hasMatch());
    QVERIFY(bytes.contains("/Parent " + node.captured(1).toLatin1() + " 0 R"));
    const QByteArray faults = qpdfFaults(merged);
    QVERIFY2(faults.isEmpty(), faults.constData());
}

void tst_PdfMerge::nestedEntriesOfBasePageSurvive_data()
{
    QTest::addColumn<QByteArray>("pageEntries");
    QTest::addColumn<QList<QByteArray>>("moreObjects");

    // These entries are shared by both rows; what differs is where a nested name equals the name
    // of an entry of the page itself.
    const QByteArray entries = "/Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R";
    // The page's /VP and /B are dropped from the form; nothing nested may go with them.
    QTest::newRow("/Type of a viewport before the page's own")
        << "/VP [<< /Type /Viewport /BBox [0 0 200 100] >>] /Type /Page " + entries
               + " /Resources << /Font << /F1 5 0 R >> >>"
        << QList<QByteArray>();
    // Here /B is a colorant's name inside an array, not a key. Object 6, the function that maps it
    // to grey, comes from moreObjects.
    QTest::newRow("/B of a DeviceN colour space")
        << "/Type /Page " + entries
               + " /Resources << /ColorSpace << /CS0 [/DeviceN [/B] /DeviceGray 6 0 R] >> /Font << /F1 5 0 R >> >>"
        << QList<QByteArray>{"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"};
}

void tst_PdfMerge::nestedEntriesOfBasePageSurvive()
{
    QFETCH(QByteArray, pageEntries);
    QFETCH(QList<QByteArray>, moreObjects);
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    QVERIFY(files.writeBase(keptTextPdf(pageEntries, moreObjects)));
    QVERIFY(PdfFixtures::writeSquarePdf(files.overlayPath(), 1, QSizeF(200, 100), 1, QRectF(150, 10, 20, 20)));

    files.merge(200, 100);

    const QByteArray faults = qpdfFaults(files.mergedPath());
    QVERIFY2(faults.isEmpty(), faults.constData());
    // The text is drawn with /F1, so finding it also shows that the content still works with the
    // resources it was merged with.
    QVERIFY(pageText(files.mergedPath(), 1).contains("Kept"));
}

void tst_PdfMerge::widgetAppearanceLosesItsFirstFillOnce_data()
{
    QTest::addColumn<QByteArray>("annotations");
    QTest::addColumn<QByteArray>("appearanceEntries");

    // Widgets 6 and 7 show appearance 8; object 9 holds its length.
    QTest::newRow("shared by two widgets")
        << QByteArray("[6 0 R 7 0 R]") << "/Filter /FlateDecode /Length " + QByteArray::number(twoFillsStream().size());
    // The length is an indirect reference placed ahead of /Filter, so neither a direct number nor
    // a fixed order of the entries can be assumed when the stream is rewritten.
    QTest::newRow("its /Length in another object, before /Filter")
        << QByteArray("[6 0 R]") << QByteArray("/Length 9 0 R /Filter /FlateDecode");
}

// The appearance first fills its whole 40 x 20 box in blue, then a 10 x 10 square in red. The
// merge must take away the first fill and leave the second.
void tst_PdfMerge::widgetAppearanceLosesItsFirstFillOnce()
{
    QFETCH(QByteArray, annotations);
    QFETCH(QByteArray, appearanceEntries);
    const QByteArray stored = twoFillsStream();
    const QByteArray widget = "<< /Type /Annot /Subtype /Widget /Rect [10 10 50 30] /P 3 0 R /AP << /N 8 0 R >> >>";
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    // moreObjects become 6 and 7, the widgets, 8, the appearance, and 9, its length. The second
    // widget is a copy of the first with another /Rect, and it goes unused when /Annots names just
    // object 6.
    QVERIFY(files.writeBase(keptTextPdf(
        "/Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >>"
        " /Annots " + annotations,
        {widget, QByteArray(widget).replace("10 10 50 30", "60 10 100 30"),
         "<< /Type /XObject /Subtype /Form /BBox [0 0 40 20] " + appearanceEntries + " >>\nstream\n" + stored
             + "\nendstream",
         QByteArray::number(stored.size())})));
    QVERIFY(PdfFixtures::writeSquarePdf(files.overlayPath(), 1, QSizeF(200, 100), 0, QRectF()));

    files.merge(200, 100);

    const QByteArray faults = qpdfFaults(files.mergedPath());
    QVERIFY2(faults.isEmpty(), faults.constData());
    const QByteArray bytes = expanded(files.mergedPath(), files.filePath(QStringLiteral("expanded.pdf")));
    // The first "f" has become a space, hence three spaces before "1 0 0 rg". The "f" at the end
    // must remain: handling the shared appearance once per widget would blank that one too.
    QVERIFY2(bytes.contains("0 0 40 20 re   1 0 0 rg 0 0 10 10 re f"), bytes.constData());
}

// The base is loaded, the pages are merged, and then the same Merger is asked to write twice, so a
// failed write must leave it able to try again.
void tst_PdfMerge::writeErrorsThrow()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QString base = files.basePath();
    const QString overlay = files.overlayPath();
    QVERIFY(VqTestPdf::writeTextPdf(base, 1));
    const QSizeF size = pageSizePt(base, 1);
    QVERIFY(PdfFixtures::writeSquarePdf(overlay, 1, size, 1, QRectF(10, 10, 50, 50)));
    merge_lib::Merger merger;
    merger.loadBaseFile(QFile::encodeName(base).toStdString());
    // The description names the base by the same encoded path that loadBaseFile was given, and has
    // the page size used for the overlay.
    std::vector<merge_lib::MergePageDescription> descriptions{
        {size.width(), size.height(), 1, QFile::encodeName(base).toStdString(), merge_lib::TransformationDescription(),
         1, merge_lib::TransformationDescription(), false, false}};
    merger.mergeAllPages(QFile::encodeName(overlay).toStdString(), descriptions);

    const QString inMissingFolder = files.filePath(QStringLiteral("absent/merged.pdf"));
    // It stays empty if nothing is thrown, so a write that wrongly succeeds fails the comparison
    // below.
    QByteArray message;
    try {
        merger.writeMergedFile(QFile::encodeName(inMissingFolder).toStdString());
    } catch (const std::exception &e) {
        message = e.what();
    }
    QCOMPARE(message, "Access denied on file " + QFile::encodeName(inMissingFolder));

    const QString onFullDisk = files.filePath(QStringLiteral("merged.pdf"));
    message.clear();
    {
        // The limit has a block of its own so that it is destroyed before the checks. The merged
        // file has to be larger than 512 bytes for the write to fail.
        const VqFileSizeLimit limit(512);
        try {
            merger.writeMergedFile(QFile::encodeName(onFullDisk).toStdString());
        } catch (const std::exception &e) {
            message = e.what();
        }
    }
    QCOMPARE(message, "Write error on file " + QFile::encodeName(onFullDisk));
    // A write that breaks off must not leave a partial file under the target's name.
    QVERIFY(!QFileInfo::exists(onFullDisk));
}

// The moc include after this line is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class has no meta-object code to link.
VQ_TEST_CLASS(tst_PdfMerge)
#include "tst_PdfMerge.moc"
