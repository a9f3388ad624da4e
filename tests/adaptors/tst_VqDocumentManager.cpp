// The document manager: the open-file filter, files into new documents,
// files added to documents, folders of images, and imports that fail.
#include "adaptors/VqImportFixture.h"

#include "support/VqChildProcesses.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqDocumentManager.h"
#include "adaptors/VqExportAdaptor.h"
#include "adaptors/VqImportPDF.h"
#include "adaptors/VqImportedPageWriter.h"

#include "board/VqBoardController.h"

#include "documents/VqDocumentTreeModel.h"

#include "scene/VqGraphicsScene.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "gui/VqMessageWindow.h"
#include "gui/VqSpinningWheel.h"

#include "pdf/GraphicsPDFItem.h"
#include "pdf/PDFRenderer.h"
#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/VqPdfRenderProcess.h"

#include "foundation/VqPageBackground.h"
#include "foundation/VqSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSizeF>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace VqDocumentManagerTest {
VqDocumentManager *manager()
{
    return VqDocumentManager::instance();
}

QString objectsFolder(const std::shared_ptr<VqDocumentProxy> &document)
{
    return document->persistencePath() + QStringLiteral("/objects");
}

// The PDF page that page index of document shows as its background, read from
// its file as a later run reads it; 0 for none.
int pdfPageShown(const std::shared_ptr<VqDocumentProxy> &document, int index)
{
    const auto page = VqSvgSubsetAdaptor::loadScene(document, index);
    // The cast gives null for a missing background and for one that is no PDF page. Both end as 0,
    // which no PDF page has as its number, since the tests find page 1 at index 0.
    const auto *pdf = page ? dynamic_cast<const GraphicsPDFItem *>(page->backgroundObject()) : nullptr;
    return pdf ? pdf->pageNumber() : 0;
}

// The files of a document folder that are neither a page, a thumbnail, the
// metadata nor a PDF copy: what a write left half done.
QStringList strayFiles(const QString &folder)
{
    // Anchored at both ends, so a name with something added is reported: "page001.svg" is
    // expected, "page001.svg.tmp" is stray. The folder "objects/" is part of the pattern, hence a
    // PDF copy lying beside the pages is stray as well.
    const QRegularExpression expected(
        QStringLiteral("^(page\\d{3}\\.svg|page\\d{3}\\.thumbnail\\.jpg|metadata\\.rdf|objects/\\{[0-9a-f-]{36}\\}\\.pdf)$"));
    QStringList stray;
    // Hidden files are asked for by name, because the iterator would otherwise skip a temporary
    // file whose name begins with a dot.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // The iterator gives paths that start with the folder; made relative to it they read as
        // the pattern expects, such as "objects/{...}.pdf".
        const QString name = QDir(folder).relativeFilePath(files.next());
        if (!expected.match(name).hasMatch())
            stray.append(name);
    }
    return stray;
}

// Whether the picture has a pixel darker than mid-grey.
bool hasDarkPixels(const QImage &picture)
{
    // Stops at the first dark pixel. A null or empty picture has no pixels and so gives false,
    // which is why a caller that expects no dark pixel has to check first that there is a picture.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

// The width of page index's background, which tells the imported images apart.
qreal backgroundWidth(const std::shared_ptr<VqDocumentProxy> &document, int index)
{
    const auto page = VqPersistenceManager::instance()->loadDocumentScene(document, index, false);
    // A page that does not load or has no background gives -1, a width no picture can have, so a
    // comparison with an expected width fails instead of crashing.
    return page && page->backgroundObject() ? page->backgroundObject()->boundingRect().width() : -1;
}
// What befalls a PDF's rendering after its import.
enum class RenderTrouble {
    None,
    FileGone,    // the PDF file of the document is removed
    MemoryShort, // a render process may take little more than it holds at start
};

int threadCount()
{
    // Linux lists one folder per thread of the process there. Where the path does not exist the
    // list is empty and the count is 0, before and after alike.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The item painted whole at scale, with the cache off, as a raster copy of its page draws it.
QImage paintedWithoutCache(GraphicsPDFItem &item, double scale)
{
    item.setCacheAllowed(false);
    const QSizeF size = item.boundingRect().size() * scale;
    // The size is rounded to whole pixels, so the item's right and bottom edges may end a fraction
    // of a pixel beside the image's. isPlainPaper() allows for that.
    QImage image(size.toSize(), QImage::Format_RGB32);
    // Yellow is neither paper nor ink: whatever the item leaves unpainted stays yellow and cannot
    // pass for white paper.
    image.fill(Qt::yellow);
    QPainter painter(&image);
    painter.scale(scale, scale);
    QStyleOptionGraphicsItem option;
    // No view fills in the option here. The exposed area would be an empty rectangle by default,
    // so it is set to the whole item.
    option.exposedRect = item.boundingRect();
    item.paint(&painter, &option, nullptr);
    return image;
}

// Whether paper covers the image, painted over yellow, but for a rounding's edge.
bool isPlainPaper(const QImage &image)
{
    // The last two rows and columns are left out: in an image 1122 pixels high, rows 0 to 1119 are
    // looked at. An image of two pixels or fewer in either direction would count as plain, as no
    // pixel of it is tested.
    for (int y = 0; y < image.height() - 2; ++y) {
        for (int x = 0; x < image.width() - 2; ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}
} // namespace VqDocumentManagerTest

using namespace VqDocumentManagerTest;

// QTest keeps the values of a data column as QVariant, so the enum has to be a known metatype
// before addColumn() and QFETCH can use it. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(VqDocumentManagerTest::RenderTrouble)

class tst_VqDocumentManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void exportAdaptors_archivesThenAnnotatedPdf();
    void importFileFilter_listsDocumentSetsUnlessExcluded_data();
    void importFileFilter_listsDocumentSetsUnlessExcluded();
    void importFile_storesPdfUnderLowerCaseSuffix();
    void importFile_withoutAdaptorNeverDisablesTheBoard();
    void importFile_thatYieldsNoPageLeavesNoDocument_data();
    void importFile_thatYieldsNoPageLeavesNoDocument();
    void importFile_leavesOutPdfPagesWithoutAUsableSize_data();
    void importFile_leavesOutPdfPagesWithoutAUsableSize();
    void importFile_letsTheEventLoopTurnUnderItsBusyMessages();
    void importFile_writesThumbnailsAsThePagesDrawThem_data();
    void importFile_writesThumbnailsAsThePagesDrawThem();
    void importFileForBoard_makesTheOtherPagesWhileTheBoardIsInUse();
    void importFileForBoard_whatNeedsAPageToComeWaitsForIt_data();
    void importFileForBoard_whatNeedsAPageToComeWaitsForIt();
    void addFilesToDocument_appendsPagesAndCountsFiles();
    void addFilesToDocument_leavesAPageWhoseFileCannotBeWrittenModified();
    void importedPdfPage_thatTakesTooLongToRender_isDrawnPlainAndNamed_data();
    void importedPdfPage_thatTakesTooLongToRender_isDrawnPlainAndNamed();
    void importFile_ofAPdfPageTooSlowToDraw_endsTellsAndCloses_data();
    void importFile_ofAPdfPageTooSlowToDraw_endsTellsAndCloses();
    void importFile_ofPdfPagesPopplerCannotDraw_givesThemPlainAndLeavesNothingRunning_data();
    void importFile_ofPdfPagesPopplerCannotDraw_givesThemPlainAndLeavesNothingRunning();
    void addImageDirToDocument_followsTheNumbersInNames();
    void importDir_withNothingImportedGivesNoDocument();

private:
    // Made anew in init() and dropped in cleanup(), both of which QTest calls for each data row,
    // so no row sees the documents or the counter of another.
    std::unique_ptr<VqImportFixture> m_fixture;
};

void tst_VqDocumentManager::init()
{
    // Turns a matching warning into a test failure unless the test has announced it with
    // ignoreMessage(). QTest forgets the pattern when a test function ends, so it is set here each
    // time, and before the fixture, so that warnings of the board's start count too.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqDocumentManager::cleanup()
{
    // QTest calls cleanup() after a failed test as well, so the board is gone before the next
    // init() empties the repository under it.
    m_fixture.reset();
}

void tst_VqDocumentManager::importFileFilter_listsDocumentSetsUnlessExcluded_data()
{
    QTest::addColumn<bool>("excludeDocumentSets");
    QTest::newRow("with document sets") << false;
    QTest::newRow("without document sets") << true;
}

void tst_VqDocumentManager::importFileFilter_listsDocumentSetsUnlessExcluded()
{
    QFETCH(bool, excludeDocumentSets);

    // Qt's file dialogs separate the entries of a filter by ";;". The first entry gathers the
    // suffixes of the others, which then follow one by one.
    const QStringList entries = manager()->importFileFilter(excludeDocumentSets).split(";;");

    QVERIFY(entries.first().startsWith("All supported files (*.vqz "));
    // The blanks on both sides make this a whole pattern in the middle of the list, so a longer
    // suffix that merely begins with "vqx" would not match.
    QCOMPARE(entries.first().contains(" *.vqx "), !excludeDocumentSets);
    QCOMPARE(entries.contains("Veltro (set of documents) (*.vqx)"), !excludeDocumentSets);
    QVERIFY(entries.contains("Veltro (*.vqz)"));
    QVERIFY(entries.contains("Portable Document Format (*.pdf)"));
    // Image formats come last but one. The comparison ends at the first "*.", so the list of image
    // suffixes may differ between installations.
    QVERIFY(entries.at(entries.size() - 2).startsWith("Image Format (*."));
    QCOMPARE(entries.last(), QStringLiteral("Common File Format (*.iwb)"));
}

void tst_VqDocumentManager::importFile_storesPdfUnderLowerCaseSuffix()
{
    // The suffix is in capitals on purpose: the adaptor must be found regardless of letter case,
    // and the stored copy must still end in ".pdf".
    const QString path = m_fixture->filePath("Lesson.PDF");
    QVERIFY(VqTestPdf::writeTextPdf(path, 2));

    const std::shared_ptr<VqDocumentProxy> document = manager()->importFile(QFile(path), QString());

    QVERIFY(document);
    QCOMPARE(document->name(), QStringLiteral("Lesson"));
    QCOMPARE(document->pageCount(), 2);
    // Two pages share one stored copy, so exactly one file is expected. Its name is a uuid in
    // braces, 36 characters with the hyphens, and has nothing of "Lesson" in it.
    const QStringList stored = QDir(objectsFolder(document)).entryList(QDir::Files);
    QCOMPARE(stored.size(), 1);
    QVERIFY2(QRegularExpression("^\\{[0-9a-f-]{36}\\}\\.pdf$").match(stored.first()).hasMatch(), qPrintable(stored.first()));
    // Page files are addressed by an index from 0, so this is the second page. It has to name the
    // copy by a path relative to the document folder.
    QVERIFY(VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 1))
                .contains(("objects/" + stored.first()).toUtf8()));
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
    // The document must have reached the tree model too, not just the disk; an invalid index would
    // mean that the tree does not know it.
    QVERIFY(VqDocumentTreeModel::repositoryTree()->indexForProxy(document).isValid());
    QVERIFY(m_fixture->isBoardEnabled());
}

void tst_VqDocumentManager::importFile_withoutAdaptorNeverDisablesTheBoard()
{
    const QString path = m_fixture->filePath("notes.txt");
    QVERIFY(VqTestFiles::writeFile(path, "Notes"));
    const QStringList before = VqImportFixture::repositoryFolders();

    QVERIFY(!manager()->importFile(QFile(path), QString()));

    // Equal states before and after would not show a short disabling in between, so the test
    // counts the changes: 0 means the file was turned down before the board was touched.
    QCOMPARE(m_fixture->boardEnablingChanges(), 0);
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

// Each row gives a file that yields no page and the reason the user is told. An empty warning
// column means that no PDF warning is expected; the warning about the deleted folder is handled in
// the test itself.
void tst_VqDocumentManager::importFile_thatYieldsNoPageLeavesNoDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: a folder of that name
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("reason"); // as the message gives it after the file's name
    const QString pdfWarning = QStringLiteral("an error occured while trying to open the PDF file");
    QTest::newRow("undecodable image") << "broken.png" << QByteArray("not a picture") << QString()
                                       << "the file is not an image that can be read";
    // The name has two dots, which shows that the last part alone selects the adaptor and that the
    // message still gives the name in full.
    QTest::newRow("not a PDF") << "notes.v2.pdf" << QByteArray("plain notes") << pdfWarning
                               << "the file is not a PDF or is damaged";
    QTest::newRow("PDF that does not open") << "broken.pdf" << QByteArray("%PDF-1.4 torn") << pdfWarning
                                            << "the file is not a PDF or is damaged";
    QTest::newRow("PDF without a page") << "nothing.pdf" << VqTestPdf::pdfWithoutPages() << pdfWarning
                                        << "the PDF has no page";
    QTest::newRow("PDF protected by a password") << "locked.pdf" << VqTestPdf::passwordProtectedPdf() << pdfWarning
                                                 << "the PDF is protected by a password";
    // QByteArray("") is empty but not null, unlike the QByteArray() of the next row. The test
    // therefore writes an empty file here and makes a folder there.
    QTest::newRow("empty file") << "empty.pdf" << QByteArray("") << QString() << "the file is empty";
    QTest::newRow("unreadable: a folder") << "folder.pdf" << QByteArray() << QString() << "the file cannot be read";
}

void tst_VqDocumentManager::importFile_thatYieldsNoPageLeavesNoDocument()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    QFETCH(QString, reason);
    const QString path = m_fixture->filePath(name);
    QVERIFY(content.isNull() ? QDir().mkpath(path) : VqTestFiles::writeFile(path, content));
    const QStringList before = VqImportFixture::repositoryFolders();
    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    const QStringList rowsBefore = tree->childNames(tree->myDocumentsIndex(), false);
    // An announced message is also a demand: QTest fails the test when it does not come. Hence it
    // is announced just for the rows that name a warning.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // A file that cannot be read at all gets no document to take away again.
    const bool readable = !content.isEmpty();
    // With content there is something to import, so a document is made first and deleted when no
    // page comes of it; the deletion warns. The empty file and the folder are turned down earlier,
    // without that warning.
    if (readable)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^deleting dir with path: "));

    QVERIFY(!manager()->importFile(QFile(path), QString()));

    // Checked in both places, on disk and in the tree: a document taken away from just one of them
    // would show up in the other.
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
    QCOMPARE(tree->childNames(tree->myDocumentsIndex(), false), rowsBefore);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import of file %1 failed: %2.").arg(name, reason));
    QVERIFY(m_fixture->isBoardEnabled());
}

// The boxes are at most 37 characters long, the length of the one they replace. That is why the
// crop box rows do without the blank after the key: "/MediaBox[0 0 9 9]/CropBox[5 5 5 9]" has 35.
void tst_VqDocumentManager::importFile_leavesOutPdfPagesWithoutAUsableSize_data()
{
    QTest::addColumn<QByteArray>("box"); // in place of the second page's media box
    QTest::newRow("flat page") << QByteArray("/MediaBox [0 0 595 0]");
    // The crop box runs from x 5 to x 5, so the page is 0 wide and 4 high although its media box
    // is sound. The visible size is what decides.
    QTest::newRow("crop box without width") << QByteArray("/MediaBox[0 0 9 9]/CropBox[5 5 5 9]");
    // Its thumbnail's scale would be 0 / 0.
    QTest::newRow("crop box without area") << QByteArray("/MediaBox[0 0 9 9]/CropBox[5 5 5 5]");
    QTest::newRow("wider than PDF allows") << QByteArray("/MediaBox [0 0 99999999999 842]");
}

void tst_VqDocumentManager::importFile_leavesOutPdfPagesWithoutAUsableSize()
{
    QFETCH(QByteArray, box);
    const QString path = m_fixture->filePath("three.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(path, 3));
    QByteArray pdf = VqTestFiles::readFile(path);
    // Same length, so that every byte offset of the file holds.
    const QByteArray upright("/MediaBox [0 0 595.000000 842.000000]");
    // The inner search finds the first page's box; the outer one starts a byte later and so finds
    // the second page's. When there is none the result is -1, which the next check stops before
    // the replacing.
    const qsizetype second = pdf.indexOf(upright, pdf.indexOf(upright) + 1);
    QVERIFY(second > 0);
    // leftJustified() fills the box up with blanks, which PDF ignores between tokens. It does not
    // shorten a longer text, so a new row longer than the original box would shift the offsets and
    // damage the file.
    QVERIFY(VqTestFiles::writeFile(path, pdf.replace(second, upright.size(), box.leftJustified(upright.size(), ' '))));
    // The page is named by its number in the PDF, counted from 1. The import goes on with pages 1
    // and 3, hence the two pages and the message of success below.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^PDF page 2 of .* is left out")));

    const std::shared_ptr<VqDocumentProxy> document = manager()->importFile(QFile(path), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 2);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
}

// Checks that the import lets the window repaint while it is at work. A timer notes what is on
// screen at each turn of the event loop, and afterwards both stages of the import must be among
// the notes.
void tst_VqDocumentManager::importFile_letsTheEventLoopTurnUnderItsBusyMessages()
{
    const QString path = m_fixture->filePath("four.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(path, 4));
    const VqMessageWindow *window = m_fixture->messageWindow();
    QVERIFY(window);
    const auto *wheel = window->findChild<VqSpinningWheel *>();
    QVERIFY(wheel);
    // The messages on screen, with the busy indicator, whenever the event loop turns.
    QStringList shownAtTurns;
    QTimer turns;
    // An interval of 0 makes the timer fire as soon as the event loop has nothing else waiting. No
    // loop runs in this function itself, so each note comes from a turn that importFile() allowed.
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, this, [&] {
        // Both must be visible: a text set in a hidden window, or one without the turning wheel,
        // is not noted.
        if (window->isVisible() && wheel->isVisible())
            shownAtTurns.append(window->text());
    });
    turns.start();

    const std::shared_ptr<VqDocumentProxy> document = manager()->importFile(QFile(path), QString());
    // Stopped before the checks, so that no later turn adds to the list.
    turns.stop();

    QVERIFY(document);
    // Looks for the text among the notes instead of comparing the list, since the number of turns
    // depends on the machine. On failure the noted texts are printed.
    QVERIFY2(shownAtTurns.contains("Importing 4 PDF pages. Please wait..."), qPrintable(shownAtTurns.join('|')));
    QVERIFY2(shownAtTurns.contains("Creating 4 pages. Please wait..."), qPrintable(shownAtTurns.join('|')));
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
}

void tst_VqDocumentManager::importFile_writesThumbnailsAsThePagesDrawThem_data()
{
    QTest::addColumn<QString>("name");
    // The background travels as an int, so the enum needs no metatype of its own; the test casts
    // it back.
    QTest::addColumn<int>("background");
    QTest::addColumn<bool>("dark");
    QTest::newRow("PDF on plain pages") << "pages.pdf" << int(VqPageBackground::Plain) << false;
    QTest::newRow("PDF on crossed pages") << "pages.pdf" << int(VqPageBackground::Crossed) << false;
    QTest::newRow("PDF on dark ruled pages") << "pages.pdf" << int(VqPageBackground::Ruled) << true;
    QTest::newRow("picture") << "picture.png" << int(VqPageBackground::Plain) << false;
}

// The thumbnails an import writes must equal, byte for byte, those made from the pages loaded
// again. The rows vary the background, since it is part of the picture, and the test turns the
// first page, since its shape differs from the rest.
void tst_VqDocumentManager::importFile_writesThumbnailsAsThePagesDrawThem()
{
    QFETCH(QString, name);
    QFETCH(int, background);
    QFETCH(bool, dark);
    const QString path = m_fixture->filePath(name);
    if (name.endsWith(".pdf")) {
        // A landscape first page, then portrait ones: more than a worker thread takes at once.
        QVERIFY(VqTestPdf::writeTextPdf(path, 2 * QThread::idealThreadCount() + 1));
        QVERIFY(VqTestFiles::writeFile(path, VqTestPdf::withFirstPageTurned(VqTestFiles::readFile(path))));
    } else {
        QVERIFY(VqImportFixture::writePng(path, QSize(300, 200)));
    }
    VqSettings *settings = VqSettings::instance();
    settings->setPageBackground(VqPageBackground(background));
    settings->setDarkBackground(dark);

    const std::shared_ptr<VqDocumentProxy> document = manager()->importFile(QFile(path), QString());
    // Put back right after the import and before the first check, because a failing check leaves
    // the function at once and would hand the settings on to later tests. The pages are thus
    // compared by the background stored with them, not by the current setting.
    settings->setPageBackground(VqPageBackground::Plain);
    settings->setDarkBackground(false);

    QVERIFY(document);
    for (int index = 0; index < document->pageCount(); ++index) {
        const auto page = VqPersistenceManager::instance()->loadDocumentScene(document, index, false);
        QVERIFY(page);
        QCOMPARE(page->isDarkBackground(), dark);
        const QString thumbnail = VqThumbnailAdaptor::thumbnailPath(document->persistencePath(), index);
        // Compares the file's bytes with a fresh rendering sent through the same encoder, so that
        // lossy JPEG compression affects both sides alike.
        QVERIFY2(VqTestFiles::readFile(thumbnail) == VqThumbnailAdaptor::encodePicture(VqThumbnailAdaptor::renderPicture(*page)),
                 qPrintable(QStringLiteral("page %1").arg(index)));
    }
}

// importFileForBoard() returns as soon as the first page is there and makes the others from the
// event loop. The test checks the state at that moment, waits for the end, and then checks the
// files on disk.
void tst_VqDocumentManager::importFileForBoard_makesTheOtherPagesWhileTheBoardIsInUse()
{
    constexpr int pageCount = 30;
    const QString path = m_fixture->filePath("book.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(path, pageCount));
    // Connected before the import, so that no signal is missed, however early it comes.
    QSignalSpy pagesMade(manager(), &VqDocumentManager::pagesMade);

    const std::shared_ptr<VqDocumentProxy> document = manager()->importFileForBoard(QFile(path));

    QVERIFY(document);
    // One page is enough for the board to show. The message already speaks of all 30, and the
    // board is enabled although the import still runs.
    QCOMPARE(document->pageCount(), 1);
    QVERIFY(manager()->isImporting());
    QVERIFY(m_fixture->isBoardEnabled());
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Creating %1 pages. Please wait...").arg(pageCount));
    // This check runs the event loop while it waits, and the loop is what makes the remaining
    // pages. A plain sleep would wait in vain.
    QTRY_VERIFY_WITH_TIMEOUT(!manager()->isImporting(), 30000);
    QVERIFY(!pagesMade.isEmpty());
    QCOMPARE(pagesMade.last().first().value<std::shared_ptr<VqDocumentProxy>>(), document);
    QCOMPARE(document->pageCount(), pageCount);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
    for (int index = 0; index < pageCount; ++index) {
        QVERIFY(QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(document->persistencePath(), index)));
        // Index 0 has to show PDF page 1, index 29 page 30: pages made in the background must not
        // change places.
        QCOMPARE(pdfPageShown(document, index), index + 1);
    }
    // Once the repository's writer is done, nothing is left half-written.
    VqPersistenceManager::destroy();
    QVERIFY(QFileInfo::exists(document->persistencePath() + QStringLiteral("/metadata.rdf")));
    // Compared with an empty list instead of testing the size, so that a failure tells a name that
    // was left over.
    QCOMPARE(strayFiles(document->persistencePath()), QStringList());
}

// The last column lists the PDF page behind each document page once the import is done. A copy of
// the first page goes to index 1, so that row shows page 1 twice and has 13 pages in place of 12.
void tst_VqDocumentManager::importFileForBoard_whatNeedsAPageToComeWaitsForIt_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QList<int>>("pdfPagesShown");
    QTest::newRow("the last page") << "last" << 11 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("the page after the last made") << "next" << 1 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("a copy of the first page")
        << "duplicate" << 1 << QList<int>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

// Uses the board while one page of twelve exists. An action that depends on pages still to come
// must finish the import first; otherwise "last" would stop at index 0 and a copy could land among
// pages that are being added.
void tst_VqDocumentManager::importFileForBoard_whatNeedsAPageToComeWaitsForIt()
{
    QFETCH(QString, action);
    QFETCH(int, shownIndex);
    QFETCH(QList<int>, pdfPagesShown);
    const QString path = m_fixture->filePath("twelve.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(path, 12));
    const std::shared_ptr<VqDocumentProxy> document = manager()->importFileForBoard(QFile(path));
    QVERIFY(document);
    VqBoardController &board = m_fixture->board();
    QVERIFY(board.setActiveDocumentScene(document, 0, true, true));
    QCOMPARE(document->pageCount(), 1);
    // States the precondition: with the import already done, the actions below would have nothing
    // to wait for and the test would prove nothing.
    QVERIFY(VqPersistenceManager::instance()->hasPagesToCome(document));
    // What the user sees whenever the event loop turns meanwhile.
    QStringList shownAtTurns;
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, this, [&] { shownAtTurns.append(m_fixture->lastMessage()); });
    turns.start();

    // The calls return after the waiting is over, so the timer's notes fall within them: the user
    // must have seen the message about the pages meanwhile.
    if (action == QLatin1String("last"))
        board.lastScene();
    else if (action == QLatin1String("next"))
        board.nextScene();
    else
        board.duplicateScene();
    turns.stop();

    QVERIFY(!manager()->isImporting());
    QVERIFY2(shownAtTurns.contains("Creating 12 pages. Please wait..."), qPrintable(shownAtTurns.join('|')));
    QCOMPARE(board.activeSceneIndex(), shownIndex);
    QCOMPARE(document->pageCount(), int(pdfPagesShown.size()));
    // The order is read from the page files, so it shows what the next start would find and not
    // just what is in memory.
    for (int index = 0; index < document->pageCount(); ++index)
        QCOMPARE(pdfPageShown(document, index), pdfPagesShown.at(index));
}

void tst_VqDocumentManager::addFilesToDocument_appendsPagesAndCountsFiles()
{
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Three pages", true);
    QVERIFY(document);
    // createDocument() has already made the page at index 0, so indexes 1 and 2 bring the document
    // to three pages.
    for (int index = 1; index < 3; ++index)
        VqPersistenceManager::instance()->createDocumentSceneAt(document, index, false);
    QCOMPARE(document->pageCount(), 3);
    const QString pdf = m_fixture->filePath("two.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(pdf, 2));
    const QString text = m_fixture->filePath("notes.txt");
    QVERIFY(VqTestFiles::writeFile(text));

    // The result counts files that were added, not pages: the PDF gives 1 although it brings two
    // pages, and the text file, which has no adaptor, adds nothing.
    QCOMPARE(manager()->addFilesToDocument(document, {pdf, text}), 1);

    QCOMPARE(document->pageCount(), 5);
    for (int index = 3; index < 5; ++index) {
        const auto page = VqPersistenceManager::instance()->loadDocumentScene(document, index, false);
        QVERIFY(page && page->backgroundObject());
        // The test PDF's pages measure 595 by 842 points. At 4/3 pixels a point that is 793.3 by
        // 1122.7, and the page size drops the fractions.
        QCOMPARE(page->nominalSize(), QSize(793, 1122));
    }
    QVERIFY(m_fixture->isBoardEnabled());
}

// One page that cannot be saved must neither stop the import nor be taken for saved. It keeps its
// modified mark, while its neighbours are written and unmarked.
void tst_VqDocumentManager::addFilesToDocument_leavesAPageWhoseFileCannotBeWrittenModified()
{
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Blocked", true);
    QVERIFY(document);
    // A folder where the second imported page's file would go: its write fails.
    const QString blocked = VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 2);
    // The inner folder keeps the outer one from being empty, so it cannot simply be removed to
    // make room for the page file.
    QVERIFY(QDir().mkpath(blocked + "/taken"));
    const QString pdf = m_fixture->filePath("three.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(pdf, 3));

    QCOMPARE(manager()->addFilesToDocument(document, {pdf}), 1);

    QCOMPARE(document->pageCount(), 4);
    for (int index = 1; index < 4; ++index) {
        // Asks for the pages held in memory. The page at index 2 has no file to load from, and its
        // modified mark exists in memory alone.
        const auto page = VqPersistenceManager::instance()->cachedDocumentScene(document, index);
        QVERIFY(page);
        const bool written = index != 2;
        QCOMPARE(page->isModified(), !written);
        QCOMPARE(QFileInfo(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), index)).isFile(), written);
        // The thumbnail has a path of its own that nothing blocks, so it is expected even for the
        // page whose file failed.
        QVERIFY(QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(document->persistencePath(), index)));
    }
}

// Both PDFs have two pages, the first of which is the trouble: one takes very long, the other does
// not end at all. The 250 ms in the warning is the limit that the test sets, so the two have to be
// changed together.
void tst_VqDocumentManager::importedPdfPage_thatTakesTooLongToRender_isDrawnPlainAndNamed_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("warning");
    QTest::newRow("a page slow to render")
        << VqTestPdf::slowFirstPagePdf(400000)
        << QStringLiteral("PDF page 1 took longer than 250 ms to render; it is shown plain");
    QTest::newRow("a page poppler does not finish")
        << VqTestPdf::unfinishedFirstPagePdf()
        << QStringLiteral("PDF page 1 could not be drawn: poppler does not stop rendering it; the PDF is shown plain");
}

// Goes past the document manager and drives the importer and the page writer directly, so that the
// thumbnails arrive here as pictures. The slow page must come out blank and the page after it
// drawn, within a bounded time.
void tst_VqDocumentManager::importedPdfPage_thatTakesTooLongToRender_isDrawnPlainAndNamed()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, warning);
    // Far more than a page is given before it is drawn plain.
    constexpr qint64 boundMs = 30000;
    QElapsedTimer clock;
    clock.start();
    const QString path = m_fixture->filePath("slow.pdf");
    QVERIFY(VqTestFiles::writeFile(path, pdf));
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Slow", true);
    QVERIFY(document);
    VqImportPDF importer;
    const QList<VqGraphicsItem *> items = importer.importItems(QUuid::createUuid(), path);
    QCOMPARE(items.size(), 2);
    // The limit holds for the whole process. The guard remembers the old value on creation and
    // puts it back on leaving the function, also when a failing check returns early.
    const auto restoreTimeLimit = qScopeGuard([limitMs = VqPdfRenderDeadline::timeLimitMs()] {
        VqPdfRenderDeadline::setTimeLimitMs(limitMs);
    });
    VqPdfRenderDeadline::setTimeLimitMs(250);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Keyed by page index, since the writer may finish the pages in a different order than they
    // were given.
    QHash<int, QImage> thumbnails;
    {
        VqImportedPageWriter writer(400);
        connect(&writer, &VqImportedPageWriter::thumbnailWritten, this,
                [&thumbnails](int index, const QImage &picture) { thumbnails.insert(index, picture); });
        for (VqGraphicsItem *item : items) {
            // Taken before the page is made, so it is the index the new page gets. The document
            // starts with one page, hence the two imported ones become 1 and 2.
            const int index = document->pageCount();
            const std::shared_ptr<VqGraphicsScene> page
                = VqDocument::getDocument(document)->createPage(index, true, false);
            QVERIFY(page);
            // The item has to lie on the page before the page is handed to the writer, or the
            // written file and thumbnail would lack it.
            importer.placeImportedItem(page, item);
            writer.write(document, page, index);
        }
        // One wait need not cover both pages, so it is repeated until nothing is pending. The
        // writer then goes out of scope, before the thumbnails are looked at.
        while (writer.pendingCount() > 0)
            writer.waitForWritten(30000);
    }

    QCOMPARE(thumbnails.size(), 2);
    // Without this check a missing thumbnail would pass as a blank one, because hasDarkPixels()
    // gives false for a null picture.
    QVERIFY(!thumbnails.value(1).isNull());
    QVERIFY(!hasDarkPixels(thumbnails.value(1)));
    QVERIFY(hasDarkPixels(thumbnails.value(2)));
    // The notice stands alone here, as no import through the manager adds its "Import successful."
    // in front of it.
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Page 1 of the PDF took too long to render; it is shown plain"));
    QVERIFY2(clock.elapsed() < boundMs, QByteArray::number(clock.elapsed()));
}

void tst_VqDocumentManager::importFile_ofAPdfPageTooSlowToDraw_endsTellsAndCloses_data()
{
    // Reuses the columns and rows of the test above, so both see the same two PDFs and warnings.
    importedPdfPage_thatTakesTooLongToRender_isDrawnPlainAndNamed_data();
}

// The same slow pages, this time by way of importFile(). The import has to end and tell of the
// page, and deleting the document afterwards must not hang on a rendering that was given up.
void tst_VqDocumentManager::importFile_ofAPdfPageTooSlowToDraw_endsTellsAndCloses()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, warning);
    // Far more than a page is given before it is drawn plain.
    constexpr qint64 boundMs = 30000;
    const QString path = m_fixture->filePath("lesson.pdf");
    QVERIFY(VqTestFiles::writeFile(path, pdf));
    const auto restoreTimeLimit = qScopeGuard([limitMs = VqPdfRenderDeadline::timeLimitMs()] {
        VqPdfRenderDeadline::setTimeLimitMs(limitMs);
    });
    VqPdfRenderDeadline::setTimeLimitMs(250);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QElapsedTimer clock;
    clock.start();

    const std::shared_ptr<VqDocumentProxy> document = manager()->importFile(QFile(path), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 2);
    // The last message still tells of the page.
    QCOMPARE(m_fixture->lastMessage(),
             QStringLiteral("Import successful. Page 1 of the PDF took too long to render; it is shown plain"));
    QVERIFY2(clock.elapsed() < boundMs, QByteArray::number(clock.elapsed()));

    // Closed: the pages go, and the PDF's renderer with them.
    QList<QPointer<PDFRenderer>> renderers = PDFRenderer::registry().values();
    // The list holds guarded pointers, copied before the deletion, that turn null when their
    // renderer is destroyed. It must not be empty, because all_of() is true for an empty list and
    // the check below would pass without a renderer.
    QVERIFY(!renderers.isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^deleting dir with path: "));
    QVERIFY(VqPersistenceManager::instance()->deleteDocument(document));
    // Tried again while the event loop runs, since the renderers may go some time after
    // deleteDocument() has returned.
    QTRY_VERIFY(std::all_of(renderers.cbegin(), renderers.cend(),
                            [](const QPointer<PDFRenderer> &renderer) { return renderer.isNull(); }));
    // The clock has run since before the import, so the bound covers importing and closing
    // together.
    QVERIFY2(clock.elapsed() < boundMs, QByteArray::number(clock.elapsed()));
}

// Each row pairs a PDF with what happens to its rendering after the import, the notice the import
// adds to its message, and the warning expected. The notice is empty for the memory row, because
// its trouble starts when the import is over.
void tst_VqDocumentManager::importFile_ofPdfPagesPopplerCannotDraw_givesThemPlainAndLeavesNothingRunning_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<RenderTrouble>("trouble");
    QTest::addColumn<QString>("notice"); // after "Import successful."
    QTest::addColumn<QString>("warning"); // a pattern; empty for none
    // The page number is left open: with several endless pages it is not fixed which one is warned
    // about first.
    const QString unfinished = QStringLiteral(
        "^PDF page \\d+ could not be drawn: poppler does not stop rendering it; the PDF is shown plain$");
    QTest::newRow("500 endless pages: none left rendering, the rest plain, the import says how many are plain")
        << VqTestPdf::unfinishedPagesPdf(500) << RenderTrouble::None
        << QStringLiteral(" 500 pages of the PDF took too long to render; they are shown plain") << unfinished;
    QTest::newRow("40 endless pages: no thread outlives the renderer")
        << VqTestPdf::unfinishedPagesPdf(40) << RenderTrouble::None
        << QStringLiteral(" 40 pages of the PDF took too long to render; they are shown plain") << unfinished;
    QTest::newRow("allocation failure in a rendering gives a plain page")
        << VqTestPdf::slowFirstPagePdf(1) << RenderTrouble::MemoryShort << QString()
        << QStringLiteral("^PDF page 1 could not be drawn: .*; it is shown plain$");
    QTest::newRow("file gone before the reopen gives plain pages, no crash")
        << VqTestPdf::unfinishedPagesPdf(2) << RenderTrouble::FileGone
        << QStringLiteral(" 2 pages of the PDF took too long to render; they are shown plain") << unfinished;
}

// Imports a PDF, brings on the row's trouble, paints the first two pages directly and then deletes
// the document. Troubled pages must be plain paper rather than crash or hang, and renderers, child
// processes and threads must be gone at the end.
void tst_VqDocumentManager::importFile_ofPdfPagesPopplerCannotDraw_givesThemPlainAndLeavesNothingRunning()
{
    QFETCH(QByteArray, pdf);
    QFETCH(RenderTrouble, trouble);
    QFETCH(QString, notice);
    QFETCH(QString, warning);
#if defined(__SANITIZE_ADDRESS__)
    if (trouble == RenderTrouble::MemoryShort)
        QSKIP("AddressSanitizer's reserved shadow memory holds no address-space limit");
#endif
    const QString path = m_fixture->filePath("lesson.pdf");
    QVERIFY(VqTestFiles::writeFile(path, pdf));
    // Both limits hold for the whole process, so the old values are kept here and put back however
    // the function ends.
    const auto restoreLimits = qScopeGuard([limitMs = VqPdfRenderDeadline::timeLimitMs(),
                                            budget = VqPdfRenderProcess::memoryBudgetBytes()] {
        VqPdfRenderDeadline::setTimeLimitMs(limitMs);
        VqPdfRenderProcess::setMemoryBudgetBytes(budget);
    });
    VqPdfRenderDeadline::setTimeLimitMs(250);
    // Counted before the import, so that threads started for the rendering stand out at the end.
    const int threadsBefore = threadCount();
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    std::shared_ptr<VqDocumentProxy> document = manager()->importFile(QFile(path), QString());

    QVERIFY(document);
    std::shared_ptr<VqGraphicsScene> first = VqPersistenceManager::instance()->loadDocumentScene(document, 0, false);
    QVERIFY(first);
    auto *pdfPage = dynamic_cast<GraphicsPDFItem *>(first->backgroundObject());
    QVERIFY(pdfPage);
    if (trouble == RenderTrouble::FileGone) {
        const QStringList stored = QDir(objectsFolder(document)).entryList(QDir::Files);
        // One stored copy is expected; removing it takes the file from every page of the document
        // at once.
        QCOMPARE(stored.size(), 1);
        QVERIFY(QFile::remove(objectsFolder(document) + '/' + stored.first()));
    } else if (trouble == RenderTrouble::MemoryShort) {
        // 16 MiB. Set after the import, which thus still ran under the normal budget.
        VqPdfRenderProcess::setMemoryBudgetBytes(16 * 1024 * 1024);
    }
    // Scale 4 asks for 16 times the pixels of scale 1, which is what makes the small budget run
    // out on the first page. The endless pages fail at any size, so scale 1 does for them.
    QVERIFY(isPlainPaper(paintedWithoutCache(*pdfPage, trouble == RenderTrouble::MemoryShort ? 4 : 1)));
    std::shared_ptr<VqGraphicsScene> second = VqPersistenceManager::instance()->loadDocumentScene(document, 1, false);
    QVERIFY(second);
    auto *secondPdfPage = dynamic_cast<GraphicsPDFItem *>(second->backgroundObject());
    QVERIFY(secondPdfPage);
    // A page poppler draws within its bounds still is drawn; the endless ones are plain.
    QCOMPARE(isPlainPaper(paintedWithoutCache(*secondPdfPage, 1)), trouble != RenderTrouble::MemoryShort);

    // Painting the pages again after the import must not have changed the message; the notice
    // still gives the count found during the import.
    QCOMPARE(m_fixture->lastMessage(), "Import successful." + notice);

    // Deleted: the pages go, the PDF's renderers with them, and nothing they started outlives them.
    QList<QPointer<PDFRenderer>> renderers = PDFRenderer::registry().values();
    // The local pointers would keep the pages alive, and with them the renderers, so they are let
    // go before the deletion is judged.
    first.reset();
    second.reset();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^deleting dir with path: "));
    QVERIFY(VqPersistenceManager::instance()->deleteDocument(document));
    document.reset();
    QTRY_VERIFY(std::all_of(renderers.cbegin(), renderers.cend(),
                            [](const QPointer<PDFRenderer> &renderer) { return renderer.isNull(); }));
    // Rendering can run in child processes. None may be left, also where poppler would never have
    // finished by itself.
    QTRY_COMPARE(VqChildProcesses::running().size(), 0);
    // At most as many as before, not exactly as many, since an older thread may have ended
    // meanwhile. The long wait leaves time for idle threads: those of a QThreadPool end after 30
    // seconds by default.
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= threadsBefore, 40000);
}

void tst_VqDocumentManager::addImageDirToDocument_followsTheNumbersInNames()
{
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Pictures", true);
    QVERIFY(document);
    const QDir folder(m_fixture->filePath("pictures"));
    QVERIFY(QDir().mkpath(folder.path()));
    // Sorted as plain text, "img10" would come before "img2"; by their numbers, 2 comes before 10.
    // The widths tell the pictures apart, and the hidden file must be passed over.
    const QList<std::pair<QString, int>> images{{"img10.png", 30}, {"img2.png", 20}, {"cover.png", 10}, {".hidden.png", 40}};
    for (const auto &[name, width] : images)
        QVERIFY(VqImportFixture::writePng(folder.filePath(name), QSize(width, 10)));

    // Three of the four files count, the hidden one being left out. With the page the document
    // began with, that makes four pages.
    QCOMPARE(manager()->addImageDirToDocument(folder, document), 3);

    QCOMPARE(document->pageCount(), 4);
    // Index 0 is the document's own first page, so the pictures start at 1: cover at 10 pixels,
    // img2 at 20, img10 at 30.
    QCOMPARE(backgroundWidth(document, 1), 10.0);
    QCOMPARE(backgroundWidth(document, 2), 20.0);
    QCOMPARE(backgroundWidth(document, 3), 30.0);
}

void tst_VqDocumentManager::importDir_withNothingImportedGivesNoDocument()
{
    const QDir folder(m_fixture->filePath("texts"));
    QVERIFY(VqTestFiles::writeFile(folder.filePath("notes.txt")));
    const QStringList before = VqImportFixture::repositoryFolders();
    // The document is made before the folder's files are tried. When none of them gives a page it
    // is deleted again, which causes this warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^deleting dir with path: "));

    QVERIFY(!manager()->importDir(folder, QString()));

    // The deletion must be complete: not even an empty document folder may stay behind.
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

void tst_VqDocumentManager::exportAdaptors_archivesThenAnnotatedPdf()
{
    QStringList extensions;
    for (const VqExportAdaptor *adaptor : manager()->supportedExportAdaptors())
        extensions << adaptor->exportExtension();
    // Compares the order as well as the contents, so an adaptor that is added or moved has to be
    // entered here.
    QCOMPARE(extensions, (QStringList{QStringLiteral(".vqz"), QStringLiteral(".vqx"), QStringLiteral(".pdf")}));
}

VQ_TEST_CLASS(tst_VqDocumentManager)
#include "tst_VqDocumentManager.moc"
