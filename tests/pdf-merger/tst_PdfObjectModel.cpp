/*
 * Tests two steps below the whole merge: turning a page object into a form XObject, and saving a
 * parsed document under new object numbers. The first works on objects built in memory from text
 * and compares the rewritten dictionary. The second goes through files, from Parser to
 * Document::saveAs, and compares the saved bytes before letting qpdf check them.
 */
#include "support/VqTestRunner.h"

#include "pdf-merger/PdfFixtures.h"
#include "pdf-merger/PdfMergeFiles.h"
#include "support/VqTestFiles.h"

#include "pdf-merger/Document.h"
#include "pdf-merger/Object.h"
#include "pdf-merger/Page.h"
#include "pdf-merger/Parser.h"

#include <QFile>
#include <QList>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

class tst_PdfObjectModel : public QObject
{
    Q_OBJECT
private slots:
    void pageBecomesFormXObject_data();
    void pageBecomesFormXObject();
    void saveRenumbersFromTwo();
};

void tst_PdfObjectModel::pageBecomesFormXObject_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<QList<QByteArray>>("present");
    QTest::addColumn<QList<QByteArray>>("absent");

    // The expected parts are compared byte for byte, so the double space and the line breaks
    // belong to the format that is tested.
    const QByteArray typeRewritten = "/Type  /XObject\n/Subtype /Form\n";
    // The crop box wins over the media box, and the matrix moves its lower left corner (36, 36) to
    // the origin.
    QTest::newRow("crop box and media box")
        << QByteArray("<< /Type /Page /Parent 2 0 R /CropBox [36 36 576 756] /MediaBox [0 0 612 792] >>")
        << QByteArray("<< /Type /Pages >>")
        << QList<QByteArray>{"/Matrix [ 1 0 0 1 -36 -36 ]\n/BBox [36 36 576 756 ]\n", typeRewritten}
        << QList<QByteArray>{"/MediaBox", "/CropBox", "/Parent"};
    // A media box that starts at 0 0 needs no shift, so the matrix is the identity.
    QTest::newRow("media box only")
        << QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>") << QByteArray("<< /Type /Pages >>")
        << QList<QByteArray>{"/Matrix [ 1 0 0 1 0 0 ]\n/BBox [0 0 612 792]", typeRewritten}
        << QList<QByteArray>{"/MediaBox"};
    QTest::newRow("media box of the parent")
        << QByteArray("<< /Type /Page /Parent 2 0 R >>")
        << QByteArray("<< /Type /Pages /MediaBox [0 0 595 842] >>")
        << QList<QByteArray>{"/Matrix [ 1 0 0 1 0 0 ]\n/BBox [0 0 595 842]"} << QList<QByteArray>{"/MediaBox"};
    // Both boxes are inherited here. The crop box still wins, and its corner (10, 20) gives the
    // shift -10 -20.
    QTest::newRow("crop box of the parent")
        << QByteArray("<< /Type /Page /Parent 2 0 R >>")
        << QByteArray("<< /Type /Pages /CropBox [10 20 110 220] /MediaBox [0 0 595 842] >>")
        << QList<QByteArray>{"/Matrix [ 1 0 0 1 -10 -20 ]\n/BBox [10 20 110 220 ]\n"}
        << QList<QByteArray>{"/MediaBox", "/CropBox"};
    // The value of /Tabs is the name /S, which is also a key inside /Group; dropping the one must
    // leave the other whole.
    QTest::newRow("page-only entries dropped, others kept")
        << QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Rotate 90 /Dur 3 /Group << /S /Transparency >> "
                      "/Tabs /S >>")
        << QByteArray("<< /Type /Pages >>") << QList<QByteArray>{"/Group << /S /Transparency >>"}
        << QList<QByteArray>{"/Rotate", "/Dur", "/Tabs"};
}

void tst_PdfObjectModel::pageBecomesFormXObject()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, parent);
    QFETCH(QList<QByteArray>, present);
    QFETCH(QList<QByteArray>, absent);

    merge_lib::Object parentObject(2, 0, parent.toStdString(), std::string(), {0, 0}, false);
    merge_lib::Object pageObject(3, 0, page.toStdString(), std::string(), {0, 0}, false);
    // The child is registered with the offset of its reference in the page's text, 23 in the first
    // row. Each row's page must therefore contain "2 0 R", as indexOf would otherwise give -1,
    // which turns into a huge offset.
    pageObject.addChild(&parentObject, {std::size_t(page.indexOf("2 0 R"))});
    std::vector<merge_lib::Object *> annotations;
    // The page object is rewritten in place, so its text and children are read again afterwards.
    merge_lib::Page::makeFormXObject(&pageObject, annotations);

    const QByteArray form = QByteArray::fromStdString(pageObject.contentText());
    for (const QByteArray &part : present)
        QVERIFY2(form.contains(part), form.constData());
    for (const QByteArray &part : absent)
        QVERIFY2(!form.contains(part), form.constData());
    // With /Parent gone from the text, the link to the parent object has to go as well.
    QVERIFY(pageObject.getChildren().empty());
}

void tst_PdfObjectModel::saveRenumbersFromTwo()
{
    PdfMergeFiles files;
    QVERIFY(files.isValid());
    // The catalog is object 9 and refers to the page tree twice.
    QList<QByteArray> objects;
    // Eight empty objects that nothing refers to push the catalog to 9. They must not turn up in
    // the saved file.
    for (int i = 1; i < 9; ++i)
        objects.append("<< >>");
    objects << "<< /Type /Catalog /Pages 10 0 R /OpenAction [11 0 R /Fit] /PageLabels << /Nums [0 << /S /D >>] >> /Outlines 10 0 R >>"
            << "<< /Type /Pages /Kids [11 0 R] /Count 1 >>"
            << "<< /Type /Page /Parent 10 0 R /MediaBox [0 0 200 100] /Contents 12 0 R >>"
            << PdfFixtures::streamObject(QByteArray(), "0 0 m 100 50 l S");
    QVERIFY(files.writeBase(PdfFixtures::handWrittenPdf(objects, "/Root 9 0 R")));
    merge_lib::Parser parser;
    const std::unique_ptr<merge_lib::Document> document(
        parser.parse(QFile::encodeName(files.basePath()).toStdString()));
    document->saveAs(QFile::encodeName(files.mergedPath()).toStdString());

    const QByteArray saved = VqTestFiles::readFile(files.mergedPath());
    QVERIFY(saved.startsWith("%PDF-1.4\n1 0 obj\n"));
    // Object 1 is the one /Info names, so the catalog 9 becomes 2, the page tree 10 becomes 3 and
    // the page 11 becomes 4. Replacing "10" by "3" shortens the text, so the places of later
    // references shift.
    QVERIFY(saved.contains("2 0 obj\n<< /Type /Catalog /Pages 3 0 R /OpenAction [4 0 R /Fit]"));
    // The second reference to the page tree must get the number already given to it, not a new
    // one.
    QVERIFY(saved.contains("/Outlines 3 0 R"));
    // Five objects plus the free entry 0 make six.
    QVERIFY(saved.contains("xref\n0 6\n"));
    QVERIFY(saved.contains("/Size 6\n/Info 1 0 R\n/Root 2 0 R\n"));
    const PdfFixtures::ToolResult check = PdfFixtures::run(QStringLiteral("qpdf"), {QStringLiteral("--check"),
                                                                                     files.mergedPath()});
    QVERIFY2(check.exitCode == 0, check.output + check.errors);
}

VQ_TEST_CLASS(tst_PdfObjectModel)
#include "tst_PdfObjectModel.moc"
