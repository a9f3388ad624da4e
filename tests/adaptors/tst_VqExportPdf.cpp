// The plain and the full PDF export, checked with poppler's and qpdf's tools
// on the files they write.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqExportAdaptor.h"
#include "adaptors/VqExportFullPDF.h"
#include "adaptors/VqExportPDF.h"

#include "app/VqAnswerProvider.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsScene.h"

#include "pdf/PDFRenderer.h"

#include "foundation/VqPageBackground.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_VqExportPdfHelpers {

// The defaults double as the failure result: runTool returns an untouched ToolRun when a tool does
// not start, crashes or runs too long, so an exit code of -1 and an empty output fail the checks
// made on them.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a tool that is
    // not installed ends here too and not in an endless wait. The limit is 60 seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Standard error is not collected, so what a tool complains about there does not show up in
    // output.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// pdfinfo's value of field ("Pages", "Title", "Page    2 size", ...).
QString pdfInfo(const QString &pdf, const QString &field)
{
    // With a page range pdfinfo prints one size line per page, such as "Page    2 size:", where it
    // would otherwise print a single "Page size:" line. pageSize relies on this form.
    const ToolRun run = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                            QStringLiteral("-l"), QStringLiteral("99"), pdf});
    // The multiline option lets ^ and $ match at line ends within the output, and the field is
    // escaped because it is plain text. Without a match captured(1) is empty, so a missing field
    // or a failed tool gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(run.output).captured(1).trimmed();
}

QString pageSize(const QString &pdf, int page)
{
    // The field width of 4 repeats pdfinfo's own padding: page 2 asks for "Page    2 size". Of a
    // value such as "595 x 842 pts (A4)" the part before " pts" is returned, "595 x 842".
    return pdfInfo(pdf, QStringLiteral("Page %1 size").arg(page, 4)).section(QStringLiteral(" pts"), 0, 0);
}

// The first page's centre colour, rendered small by pdftoppm.
QColor centreColour(const QString &pdf, const QString &workFolder)
{
    const QString prefix = workFolder + QStringLiteral("/centre");
    // The -singlefile option stops after the first page and adds no page number to the name, so
    // the picture is found at prefix plus ".png". At 10 dpi a page of 960 x 720 points becomes
    // about 133 x 100 pixels, enough for one colour.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-singlefile"), QStringLiteral("-r"), QStringLiteral("10"),
                                         QStringLiteral("-png"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".png"));
    // An invalid colour reports that no picture could be read, so callers check isValid() before
    // they judge the lightness.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Writes a page of document as its page file.
bool writePage(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex, const QSize &size, bool dark)
{
    const std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, false);
    // Size and background are set before persistScene, which writes the page from the scene as it
    // stands at that call.
    scene->setNominalSize(size);
    scene->setBackground(dark, VqPageBackground::Plain);
    return VqSvgSubsetAdaptor::persistScene(document, scene, pageIndex);
}

// Writes a page showing pageNumber of the document's PDF pdfUuid as its background.
bool writePdfPage(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex, const QUuid &pdfUuid,
                  int pageNumber)
{
    // newDocumentOverPdf builds the same path, braces included, when it puts the PDF in place.
    // Change one and the renderer looks for a file that is not there.
    const QString path = document->persistencePath() + QStringLiteral("/objects/")
                         + pdfUuid.toString(QUuid::WithBraces) + QStringLiteral(".pdf");
    const std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, false);
    auto *item = new VqGraphicsPDFItem(PDFRenderer::rendererForUuid(pdfUuid, path, true, 96), pageNumber);
    // The page takes the size of the PDF page it shows and not the 1280 x 960 of the pages from
    // writePage.
    scene->setNominalSize(item->boundingRect().size().toSize());
    scene->addItem(item);
    scene->setAsBackgroundObject(item, true, false);
    return VqSvgSubsetAdaptor::persistScene(document, scene, pageIndex);
}

} // namespace tst_VqExportPdfHelpers

using namespace tst_VqExportPdfHelpers;

// Each test builds a document through newDocument or newDocumentOverPdf, exports it to target()
// and then looks at the result from outside: pdfinfo, pdftotext and qpdf read the written file,
// and a listing of the "out" folder shows whether anything else was left there. The failure tests
// check that a refused export leaves that folder as it was. init and cleanup give each test its
// own environment, message box answers and temporary folder.
class tst_VqExportPdf final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void plainExport_pagesInPointsTitledAndCredited();
    void plainExport_darkPage_lightUnlessAsked_data();
    void plainExport_darkPage_lightUnlessAsked();
    void fullExport_withoutImportedPages_writesTheAnnotations();
    void fullExport_keepsImportedPageAsVectorText();
    void fullExport_unmergeableSource_fallsBackToPlainExport_data();
    void fullExport_unmergeableSource_fallsBackToPlainExport();
    void export_unloadablePage_failsKeepingOldTarget_data();
    void export_unloadablePage_failsKeepingOldTarget();
    void export_documentWithoutPages_fails_data();
    void export_documentWithoutPages_fails();

private:
    // A document of pageCount 1280 x 960 pages in a folder of its own.
    std::shared_ptr<VqDocumentProxy> newDocument(int pageCount, bool dark = false);
    // Three pages, the second showing page 5 of a six-page text PDF; qpdfArguments
    // (when given) rewrite that PDF first, with "in" and "out" for its paths.
    std::shared_ptr<VqDocumentProxy> newDocumentOverPdf(const QStringList &qpdfArguments = {});
    QString target() const;

    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<VqAnswerProvider> m_answers;
};

void tst_VqExportPdf::init()
{
    // From here on a warning that matches this pattern fails the test. A test that provokes one
    // has to announce it with ignoreMessage before the export runs.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqSceneTestEnvironment>();
    m_answers = std::make_unique<VqAnswerProvider>();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Exports get a folder apart from the document and the source PDF, so that a listing of it
    // shows the exporter's files alone.
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("out"))));
}

void tst_VqExportPdf::cleanup()
{
    // The persistence manager is shared by the whole process, so it is destroyed here, before the
    // folder and the environment go, and the next test does not meet this one's.
    VqPersistenceManager::destroy();
    m_folder.reset();
    m_answers.reset();
    m_env.reset();
    // The settings object outlives the test. Without the reset, the row that keeps the background
    // colour would change the exports of the tests after it.
    VqSettings::instance()->pdfExportBackgroundColor->reset();
}

// Returns null when the folder or a page cannot be written, which the tests check with QVERIFY. A
// pageCount of 0 is allowed and gives a document with a folder and a name but no page files.
std::shared_ptr<VqDocumentProxy> tst_VqExportPdf::newDocument(int pageCount, bool dark)
{
    auto document = VqSceneTestEnvironment::makeDocument(m_folder->filePath(QStringLiteral("doc")));
    // This name is what the plain export is later expected to write as the PDF's title.
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Fractions"));
    if (!QDir().mkpath(document->persistencePath()))
        return nullptr;
    for (int page = 0; page < pageCount; ++page) {
        if (!writePage(document, page, QSize(1280, 960), dark))
            return nullptr;
    }
    // The count is set once the page files 0 to pageCount - 1 are there, so the document does not
    // claim pages that failed to be written.
    document->setPageCount(pageCount);
    return document;
}

std::shared_ptr<VqDocumentProxy> tst_VqExportPdf::newDocumentOverPdf(const QStringList &qpdfArguments)
{
    // All three pages are first written as plain ones; the last step then replaces the one at
    // index 1, the second, with the page that shows the PDF.
    auto document = newDocument(3);
    const QUuid pdfUuid = QUuid::createUuid();
    const QString pdf = document->persistencePath() + QStringLiteral("/objects/")
                        + pdfUuid.toString(QUuid::WithBraces) + QStringLiteral(".pdf");
    // The source stays outside the document, so that qpdf can read it as "in" and write the
    // document's copy as "out".
    const QString source = m_folder->filePath(QStringLiteral("source.pdf"));
    if (!QDir().mkpath(QFileInfo(pdf).path()) || !VqTestPdf::writeTextPdf(source, 6))
        return nullptr;
    if (qpdfArguments.isEmpty()) {
        if (!QFile::copy(source, pdf))
            return nullptr;
    } else {
        QStringList arguments = qpdfArguments;
        // The anchors limit the replacement to arguments that are exactly "in" or "out"; an option
        // that merely contains these letters stays as it is.
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^in$")), source);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^out$")), pdf);
        // A qpdf that could not run reports -1 and is caught here as well, since anything but 0
        // counts as failure.
        if (runTool(QStringLiteral("qpdf"), arguments).exitCode != 0)
            return nullptr;
    }
    // This comes after the PDF is in place, because writePdfPage opens a renderer on that path and
    // takes the page size from it.
    return writePdfPage(document, 1, pdfUuid, 5) ? document : nullptr;
}

QString tst_VqExportPdf::target() const
{
    return m_folder->filePath(QStringLiteral("out/lesson.pdf"));
}

void tst_VqExportPdf::plainExport_pagesInPointsTitledAndCredited()
{
    const auto document = newDocument(3);
    QVERIFY(document);

    VqExportPDF exporter;
    QVERIFY(exporter.persistToFile(document, target()));

    QCOMPARE(pdfInfo(target(), QStringLiteral("Pages")), QStringLiteral("3"));
    // Scene units become points at 72 to 96: 1280 x 0.75 = 960 and 960 x 0.75 = 720. pdfinfo
    // counts pages from 1, while the page files count from 0.
    for (int page = 1; page <= 3; ++page)
        QCOMPARE(pageSize(target(), page), QStringLiteral("960 x 720"));
    QCOMPARE(pdfInfo(target(), QStringLiteral("Title")), QStringLiteral("Fractions"));
    QCOMPARE(pdfInfo(target(), QStringLiteral("Creator")), QStringLiteral("Veltro PDF export"));
    // The last message is still the progress text of the final page, which shows that progress too
    // is counted from 1.
    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Exporting page 3 of 3"));
}

void tst_VqExportPdf::plainExport_darkPage_lightUnlessAsked_data()
{
    QTest::addColumn<bool>("exportBackgroundColor");
    QTest::addColumn<bool>("comesOutDark");

    QTest::newRow("by default") << false << false;
    QTest::newRow("background colour kept") << true << true;
}

void tst_VqExportPdf::plainExport_darkPage_lightUnlessAsked()
{
    QFETCH(bool, exportBackgroundColor);
    QFETCH(bool, comesOutDark);
    const auto document = newDocument(1, true);
    QVERIFY(document);
    // The setting has to be in place before the export; cleanup puts it back.
    VqSettings::instance()->pdfExportBackgroundColor->set(exportBackgroundColor);

    VqExportPDF exporter;
    QVERIFY(exporter.persistToFile(document, target()));

    const QColor centre = centreColour(target(), m_folder->path());
    QVERIFY(centre.isValid());
    // Lightness runs from 0 to 255, so 128 splits it in half. The page holds nothing but its
    // background, so the pixel at its centre shows the background colour.
    QCOMPARE(centre.lightness() < 128, comesOutDark);
    // In both rows the document's own page must still be dark afterwards: coming out light is a
    // matter of the export and must not reach the document.
    QVERIFY(VqPersistenceManager::instance()->loadDocumentScene(document, 0, false)->isDarkBackground());
}

void tst_VqExportPdf::fullExport_withoutImportedPages_writesTheAnnotations()
{
    const auto document = newDocument(2);
    QVERIFY(document);

    VqExportFullPDF exporter;
    QVERIFY(exporter.persistToFile(document, target()));

    QCOMPARE(pdfInfo(target(), QStringLiteral("Pages")), QStringLiteral("2"));
    QCOMPARE(pageSize(target(), 2), QStringLiteral("960 x 720"));
    // The target must be the only file left, so whatever the export writes on its way may not stay
    // beside it.
    QCOMPARE(VqTestFiles::namesIn(m_folder->filePath(QStringLiteral("out"))), QStringList{QStringLiteral("lesson.pdf")});
}

void tst_VqExportPdf::fullExport_keepsImportedPageAsVectorText()
{
    const auto document = newDocumentOverPdf();
    QVERIFY(document);

    VqExportFullPDF exporter;
    QVERIFY(exporter.persistToFile(document, target()));

    QCOMPARE(pdfInfo(target(), QStringLiteral("Pages")), QStringLiteral("3"));
    QCOMPARE(pageSize(target(), 1), QStringLiteral("960 x 720"));
    // The imported page keeps the size of its source page in points, while page 1 before it has
    // the size of the document's own pages.
    QCOMPARE(pageSize(target(), 2), QStringLiteral("595 x 842"));
    // The range 2 to 2 reads the imported page alone, and "-" sends the text to standard output,
    // where runTool collects it. Had the page been turned into a picture, there would be no text
    // to find.
    const ToolRun text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                                QStringLiteral("-l"), QStringLiteral("2"),
                                                                target(), QStringLiteral("-")});
    QVERIFY2(text.output.contains(QStringLiteral("Page 5")), qPrintable(text.output));
    // With --check qpdf exits with 0 only when it finds neither errors nor warnings, so this also
    // covers the structure of the merged file.
    QCOMPARE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), target()}).exitCode, 0);
    QCOMPARE(VqTestFiles::namesIn(m_folder->filePath(QStringLiteral("out"))), QStringList{QStringLiteral("lesson.pdf")});
}

void tst_VqExportPdf::fullExport_unmergeableSource_fallsBackToPlainExport_data()
{
    QTest::addColumn<QStringList>("qpdfArguments");
    QTest::addColumn<QByteArray>("sound");
    QTest::addColumn<QByteArray>("damaged");  // as long as sound, so that every offset stays right
    QTest::addColumn<QString>("cause");

    // This row lets qpdf rewrite the source and patches no bytes, while the next one copies the
    // source as it is and patches the copy. Each thus reaches the failure by one route only.
    QTest::newRow("encrypted") << QStringList{QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                              QStringLiteral("256"), QStringLiteral("--"), QStringLiteral("in"),
                                              QStringLiteral("out")}
                               << QByteArray() << QByteArray() << QStringLiteral("Encrypted PDF is not supported!");
    // The merge copies the font descriptor as it is; the damage shows only
    // when the merged file is read back.
    QTest::newRow("a word that is no PDF in a font descriptor")
        << QStringList() << QByteArray("/Flags 4 \n") << QByteArray("/Flags 4x\n")
        << QStringLiteral("The merged file does not read back: ");
}

void tst_VqExportPdf::fullExport_unmergeableSource_fallsBackToPlainExport()
{
    QFETCH(QStringList, qpdfArguments);
    QFETCH(QByteArray, sound);
    QFETCH(QByteArray, damaged);
    QFETCH(QString, cause);
    const auto document = newDocumentOverPdf(qpdfArguments);
    QVERIFY(document);
    // The damage is done after the document is built, so the page that shows the PDF was written
    // from a sound file.
    if (!sound.isEmpty()) {
        const QString objects = document->persistencePath() + QStringLiteral("/objects/");
        // The objects folder holds just the PDF that newDocumentOverPdf put there, so the first
        // name is the right one.
        const QString pdf = objects + VqTestFiles::namesIn(objects).value(0);
        const QByteArray bytes = VqTestFiles::readFile(pdf);
        // Without this check a source that lacks the words would go through replace unchanged, and
        // the test would run on an undamaged PDF.
        QVERIFY(bytes.contains(sound));
        QVERIFY(VqTestFiles::writeFile(pdf, QByteArray(bytes).replace(sound, damaged)));
    }
    // This both exempts the warning from failOnWarning and demands it: the test fails if the
    // message never comes. The cause is plain text inside a pattern, hence the escape.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^An exception occured during PDF merging of document .* :")
                                            + QRegularExpression::escape(cause)));

    VqExportFullPDF exporter;
    QVERIFY(exporter.persistToFile(document, target()));

    // The user is told exactly once, and the export still counts as successful because the plain
    // one took over.
    QCOMPARE(m_answers->askedBoxes().size(), 1);
    QVERIFY(m_answers->askedBoxes().first().text.startsWith(QStringLiteral("The original PDF imported in Veltro")));
    // The same Creator as in the test of the plain export, here with all three pages present.
    QCOMPARE(pdfInfo(target(), QStringLiteral("Creator")), QStringLiteral("Veltro PDF export"));
    QCOMPARE(pdfInfo(target(), QStringLiteral("Pages")), QStringLiteral("3"));
    QCOMPARE(VqTestFiles::namesIn(m_folder->filePath(QStringLiteral("out"))), QStringList{QStringLiteral("lesson.pdf")});
}

void tst_VqExportPdf::export_unloadablePage_failsKeepingOldTarget_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("plain") << false;
    QTest::newRow("full") << true;
}

void tst_VqExportPdf::export_unloadablePage_failsKeepingOldTarget()
{
    QFETCH(bool, full);
    const auto document = newDocument(3);
    QVERIFY(document);
    // Only the file goes; the page count stays 3, so the exporter meets a page it is told exists
    // but cannot load.
    QVERIFY(QFile::remove(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 0)));
    // The content need not be a working PDF, as it only serves to be compared byte for byte after
    // the failed export.
    const QByteArray old("%PDF-1.4 an older export");
    QVERIFY(VqTestFiles::writeFile(target(), old));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Export failed\\. Cause: page 0 ")));

    VqExportPDF plain;
    VqExportFullPDF annotated;
    // The cast gives both branches the common base type, so the reference binds to one of the two
    // exporters themselves and the call goes through the shared interface.
    VqExportAdaptor &exporter = full ? static_cast<VqExportAdaptor &>(annotated) : plain;
    QVERIFY(!exporter.persistToFile(document, target()));

    QCOMPARE(VqTestFiles::readFile(target()), old);
    // A failed export may not leave a half-written file next to the old one either.
    QCOMPARE(VqTestFiles::namesIn(m_folder->filePath(QStringLiteral("out"))), QStringList{QStringLiteral("lesson.pdf")});
}

void tst_VqExportPdf::export_documentWithoutPages_fails_data()
{
    // A data function fills the table of the test that is running, so calling the other one gives
    // this test the same "full" column and the same two rows.
    export_unloadablePage_failsKeepingOldTarget_data();
}

void tst_VqExportPdf::export_documentWithoutPages_fails()
{
    QFETCH(bool, full);
    const auto document = newDocument(0);
    QVERIFY(document);

    VqExportPDF plain;
    VqExportFullPDF annotated;
    VqExportAdaptor &exporter = full ? static_cast<VqExportAdaptor &>(annotated) : plain;
    // No warning is announced here, so the export has to fail without logging one that init's
    // pattern catches.
    QVERIFY(!exporter.persistToFile(document, target()));
    // There was no old target in this case, so not even an empty file may appear.
    QVERIFY(VqTestFiles::namesIn(m_folder->filePath(QStringLiteral("out"))).isEmpty());
}

VQ_TEST_CLASS(tst_VqExportPdf)
#include "tst_VqExportPdf.moc"
