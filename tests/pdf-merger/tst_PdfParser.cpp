/*
 * Tests how the two parsers and the merge treat files they should refuse, and two unusual overlays
 * they should accept. Data slots build broken PDFs, mostly by changing one thing in a sound file,
 * so that the refusal can be traced to that change. Some rows call a parser alone and compare the
 * message; others run a whole merge and also check that no merged file remains. The last two tests
 * use OverlayDocumentParser directly, with an overlay that is very short and one whose content is
 * very large.
 */
#include "support/VqTestRunner.h"

#include "pdf-merger/PdfFixtures.h"
#include "pdf-merger/PdfMergeFiles.h"

#include "pdf-merger/Document.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/OverlayDocumentParser.h"
#include "pdf-merger/Page.h"
#include "pdf-merger/Parser.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <exception>
#include <memory>

using PdfFixtures::handWrittenPdf;
using PdfFixtures::onePagePdf;
using PdfFixtures::streamObject;

namespace tst_PdfParser_helpers {

// These texts fix their own places in an object list: the catalog expects the page tree as object
// 2, and the page names 2 as its parent and 4 as its content.
const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << >> >>";
const QByteArray drawing = "0 0 m 100 50 l S";

QByteArray withStartxref(QByteArray pdf, const QByteArray &offset)
{
    // "startxref" and its line break are 10 bytes, so this is the start of the number, which is
    // replaced up to the next line break. The marker and that line break must both be there.
    const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
    return pdf.left(at) + offset + pdf.mid(pdf.indexOf('\n', at));
}

/// What parsing the file says: empty on success, else the exception's text.
QByteArray parseMessage(const QString &path, bool asOverlay)
{
    const std::string name = QFile::encodeName(path).toStdString();
    try {
        // Declared outside the branches, the document outlives the parser that made it and is
        // freed on return.
        std::unique_ptr<merge_lib::Document> document;
        if (asOverlay) {
            merge_lib::OverlayDocumentParser parser;
            document.reset(parser.parse(name));
        } else {
            merge_lib::Parser parser;
            document.reset(parser.parse(name));
        }
        // A null result gets a text of its own, so it cannot pass for success.
        return document ? QByteArray() : QByteArray("no document");
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace tst_PdfParser_helpers

using namespace tst_PdfParser_helpers;

class tst_PdfParser : public QObject
{
    Q_OBJECT
private slots:
    void refusesFile_data();
    void refusesFile();
    void mergeRefusesBaseItCannotRead_data();
    void mergeRefusesBaseItCannotRead();
    void hostileInputThrows_data();
    void hostileInputThrows();
    void readsShortOverlayWhole();
    void readsOverlayObjectLargerThanAPart();
};

void tst_PdfParser::refusesFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Messages are compared whole, including a leading space or a closing line break.
    QTest::addColumn<QByteArray>("message");

    const QByteArray content = streamObject(QByteArray(), drawing);
    QTest::newRow("a byte before the header") << " " + onePagePdf(drawing) << QByteArray("Unrecognized header of PDF file");
    QTest::newRow("version 1.8") << handWrittenPdf({catalog}, "/Root 1 0 R", "%PDF-1.8")
                                 << QByteArray(" File with verion 1.8 is not currently supported by merge library\n");
    QTest::newRow("/Encrypt in the trailer")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page, content,
                           "<< /Filter /Standard /V 1 /R 2 >>"},
                          "/Root 1 0 R /Encrypt 5 0 R")
        << QByteArray("Encrypted PDF is not supported!");
    QTest::newRow("no root in the trailer") << handWrittenPdf({catalog}, "/Info 1 0 R")
                                            << QByteArray("Cannot find Root object !");
    // The file has objects 1 to 4, so a reference to 9 is well formed but leads nowhere.
    QTest::newRow("a root that names no object")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page, content}, "/Root 9 0 R")
        << QByteArray("Cannot find Root object !");
    // Offset 0 is the "%PDF" header, where no table begins.
    QTest::newRow("no xref at startxref") << withStartxref(onePagePdf(drawing), "0")
                                          << QByteArray("Wrong xref in some document");
    QTest::newRow("a catalog without /Pages") << handWrittenPdf({"<< /Type /Catalog >>"}, "/Root 1 0 R")
                                              << QByteArray("Some document is wrong");
    // Object 2 has 3 as its child and 3 has 2, so a walk down the tree without a check for
    // ancestors would not end.
    QTest::newRow("/Kids leading back to an ancestor")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"},
                          "/Root 1 0 R")
        << QByteArray("Some document is wrong");
    // /Count is 3 and agrees with the three entries, which leaves the repeated child as the reason
    // for refusal.
    QTest::newRow("/Kids naming a child twice")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R] /Count 3 >>", page, page},
                          "/Root 1 0 R")
        << QByteArray("Internal error or wrong document (some reference is found twise)");
    // The new word is ten characters long like the old one, so the table entry keeps its width.
    QTest::newRow("an xref table number that is no number")
        << onePagePdf(drawing).replace("0000000000 65535 f", "00000000x0 65535 f") << QByteArray("Internal error");
}

void tst_PdfParser::refusesFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, message);
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    QVERIFY(files.writeBase(bytes));
    QCOMPARE(parseMessage(files.basePath(), false), message);
}

void tst_PdfParser::mergeRefusesBaseItCannotRead_data()
{
    QTest::addColumn<QByteArray>("base");
    // Only the start is compared, as a message may go on with details the test does not fix.
    QTest::addColumn<QByteArray>("messageStart");

    // Hybrid files: the classic table leaves out what sits in object streams.
    const QByteArray objectStream = streamObject("/Type /ObjStm /N 1 /First 4", "5 0 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The classic table lists objects 1 to 4. Object 5 exists just inside object 4, where "5 0 "
    // takes four bytes, hence /First 4.
    QTest::newRow("content in an object stream")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 5 0 R >>", objectStream},
                          "/Root 1 0 R /XRefStm 9999")
        << QByteArray("Content stream 5 was not read");
    // The number 7 is as long as 5, so /First stays right. The page reads without trouble here;
    // what is absent is an object its resources refer to.
    QTest::newRow("font in an object stream")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                           "/Resources << /Font << /F1 7 0 R >> >> >>",
                           streamObject(QByteArray(), "BT /F1 12 Tf 10 10 Td (A) Tj ET"),
                           QByteArray(objectStream).replace("5 0 <<", "7 0 <<")},
                          "/Root 1 0 R /XRefStm 9999")
        << QByteArray("Object 3 refers to object 7 that was not read");
    QTest::newRow("content that does not inflate")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                           streamObject("/Filter /FlateDecode", "not a zlib stream")},
                          "/Root 1 0 R")
        << QByteArray("Cannot decode content stream 4");
    // Sizes that pdfinfo and qpdf take, as they do not decode the content.
    QTest::newRow("content whose predictor sizes overflow")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                           streamObject("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2147483647 "
                                        "/Colors 2147483647 >>",
                                        qCompress(drawing).mid(4))},
                          "/Root 1 0 R")
        << QByteArray("Cannot decode content stream 4");
    // The merge copies the resources of the base page as they are.
    const QByteArray pageWithResources =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources 5 0 R >>";
    // Without its slash WinAnsiEncoding is a bare word, not a name. The fault surfaces when the
    // merged file is read back.
    QTest::newRow("a font dictionary with a word that is no PDF")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", pageWithResources,
                           streamObject(QByteArray(), "BT /F1 12 Tf 10 10 Td (A) Tj ET"), "<< /Font << /F1 6 0 R >> >>",
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding WinAnsiEncoding >>"},
                          "/Root 1 0 R")
        << QByteArray("The merged file does not read back: Wrong object syntax: an unknown word");
    // Two grey pixels of 8 bits need two bytes, but /Length says 1, so "endstream" does not follow
    // where the length ends. The expected text stops before the object's number.
    QTest::newRow("an image whose /Length is too short")
        << handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", pageWithResources,
                           streamObject(QByteArray(), "q 20 0 0 10 0 0 cm /Im1 Do Q"), "<< /XObject << /Im1 6 0 R >> >>",
                           "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Length 1 >>\nstream\n\x10\xf0\nendstream"},
                          "/Root 1 0 R")
        << QByteArray("The merged file does not read back: The stream of object ");
}

void tst_PdfParser::mergeRefusesBaseItCannotRead()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, messageStart);
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    QVERIFY(files.writeBase(base));
    QVERIFY(PdfFixtures::writeSquarePdf(files.overlayPath(), 1, QSizeF(200, 100), 0, QRectF()));
    QByteArray message;
    try {
        files.merge(200, 100);
    } catch (const std::exception &e) {
        message = e.what();
    }
    // If nothing is thrown, message is empty and cannot start with the expected text, so a merge
    // that succeeds fails here.
    QVERIFY2(message.startsWith(messageStart), message.constData());
    // Some rows are refused only when the result is read back, so this also covers the removal of
    // a file already written.
    QVERIFY(!QFileInfo::exists(files.mergedPath()));
}

void tst_PdfParser::hostileInputThrows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asOverlay");

    const QByteArray valid = onePagePdf(drawing);
    // The length has 20 digits and is larger than any 64-bit integer.
    const QByteArray hugeLength = handWrittenPdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                                                  "<< /Length 99999999999999999999 >>\nstream\n0 0 m\nendstream"},
                                                 "/Root 1 0 R");
    // 4000000000 does not fit a signed 32-bit integer but does fit an unsigned one. The drawing
    // has 16 bytes; if its length changed, this replace would find nothing and the row would hold
    // a sound file.
    const QByteArray lengthPastTheEnd = QByteArray(valid).replace("/Length 16", "/Length 4000000000");
    // The "0" keeps the search from stopping at "startxref", whose number does not begin with 0.
    const qsizetype xref = valid.lastIndexOf("xref\n0");
    // The text goes into the trailer, behind the table, so the table's offset stays true and /Prev
    // leads back to the same section.
    const QByteArray prevLoop = QByteArray(valid).replace("/Root 1 0 R", "/Root 1 0 R /Prev " + QByteArray::number(xref));
    // The header promises 2147483647 entries where five follow, so a reader has to stop at the end
    // of the entries, not at the count.
    const QByteArray endlessTable = QByteArray(valid).replace("xref\n0 5", "xref\n0 2147483647");
    // A table without line breaks, 40,000 bytes long.
    const QByteArray oneLineTable = QByteArray(valid).replace(
        valid.mid(xref, valid.indexOf("trailer") - xref),
        "xref\n0 2147483647\n" + QByteArray("0000000000 65535 f ").repeated(2000) + "\n");
    // The overlay has one section by construction; its parser reads no /Prev.
    QTest::newRow("base /Prev to itself") << prevLoop << false;
    QTest::newRow("base table of 2147483647 entries on one line") << oneLineTable << false;
    // These rows apply to both parsers; the role in the name keeps the row names distinct.
    for (bool asOverlay : {false, true}) {
        const char *role = asOverlay ? "overlay" : "base";
        QTest::addRow("%s cut in half", role) << valid.left(valid.size() / 2) << asOverlay;
        QTest::addRow("%s cut before its trailer", role) << valid.left(valid.lastIndexOf("trailer")) << asOverlay;
        QTest::addRow("%s xref past the end", role) << withStartxref(valid, "99999999") << asOverlay;
        QTest::addRow("%s huge /Length", role) << hugeLength << asOverlay;
        QTest::addRow("%s /Length past the end", role) << lengthPastTheEnd << asOverlay;
        QTest::addRow("%s endless table", role) << endlessTable << asOverlay;
    }
}

void tst_PdfParser::hostileInputThrows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asOverlay);
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QByteArray valid = onePagePdf(drawing);
    // The other file is a sound one, so the exception can be put down to the bytes under test.
    QVERIFY(files.writeBase(asOverlay ? valid : bytes));
    QVERIFY(files.writeOverlay(asOverlay ? bytes : valid));
    // Any std::exception will do, as the rows differ in where reading breaks off. A crash or an
    // endless loop is what this test rules out.
    QVERIFY_THROWS_EXCEPTION(std::exception, files.merge(200, 100));
    QVERIFY(!QFileInfo::exists(files.mergedPath()));
}

void tst_PdfParser::readsShortOverlayWhole()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    const QString path = files.overlayPath();
    QVERIFY(PdfFixtures::writeSquarePdf(path, 1, QSizeF(200, 100), 1, QRectF(10, 10, 20, 20)));
    // This keeps the test to its purpose: should the fixture grow past the limit, it fails here
    // and does not quietly test a longer file.
    QVERIFY(QFileInfo(path).size() < 3072);
    merge_lib::OverlayDocumentParser parser;
    const std::unique_ptr<merge_lib::Document> document(parser.parse(QFile::encodeName(path).toStdString()));
    QCOMPARE(document->pageCount(), 1);
}

void tst_PdfParser::readsOverlayObjectLargerThanAPart()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    // The content stream comes before the page tree and is larger than the
    // 10 MiB the overlay is read in.
    const QByteArray largeContent = drawing + QByteArray(11 * 1024 * 1024, ' ');
    QVERIFY(files.writeOverlay(
        handWrittenPdf({catalog, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", streamObject(QByteArray(), largeContent),
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 3 0 R >>"},
                       "/Root 1 0 R")));
    merge_lib::OverlayDocumentParser parser;
    const std::unique_ptr<merge_lib::Document> document(parser.parse(QFile::encodeName(files.overlayPath()).toStdString()));
    QCOMPARE(document->pageCount(), 1);
    // Pages count from 1, while 3 is the content's object number in the file. The object is
    // reached through the document, which has to stay alive while it is used.
    merge_lib::Object *content = document->getPage(1)->pageObject()->getChild(3);
    QVERIFY(content);
    std::string bytes;
    QVERIFY(content->streamBytes(bytes));
    // The stream comes back one byte longer than the content, 11,534,353 in all; a stream cut at
    // the end of a part would be far shorter.
    QCOMPARE(bytes.size(), std::size_t(largeContent.size() + 1));
    // The size says nothing about where the bytes came from, so the start is compared too.
    QCOMPARE(QByteArray::fromStdString(bytes.substr(0, std::size_t(drawing.size()))), drawing);
}

VQ_TEST_CLASS(tst_PdfParser)
#include "tst_PdfParser.moc"
