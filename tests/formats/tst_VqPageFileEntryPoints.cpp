/*
 * Checks the functions of VqSvgSubsetAdaptor that read, write, upgrade and convert the page files
 * of a document. A test puts page files into a temporary folder, as raw bytes or through persist,
 * calls an entry point with the document and a page index, and then checks the result, the error
 * text or the bytes left on disk. Environment, folder and document are made anew for each test,
 * while the control screen's DPI is shared and put back in cleanup. Warnings not announced
 * beforehand fail a test, so a call without ignoreMessage also shows that the function stays
 * silent. The byte helpers build page roots in various namespaces and encodings, which lets a row
 * give the input beside the expected file.
 */
#include "support/VqTestRunner.h"

#include "formats/VqSamplePage.h"
#include "formats/VqTestPageFiles.h"
#include "support/VqFileSizeLimit.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestFiles.h"

#include "formats/VqPageFileSettings.h"
#include "formats/VqSvgReaderContext.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetWriter.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrentRun>

#include <memory>
#include <utility>

using VqTestPageFiles::vq;

namespace {
// The entry points that open a page file, as a table column, so that each can be crossed with each
// kind of unreadable file.
enum class Reader { LoadScene, ReadPageFile, SceneUuid, LoadSceneDocument, SetSceneUuid };

// inEncoding searches for this exact encoding="UTF-8", so a change of spelling or quotes here
// would leave its replacement without effect.
const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Both arguments go in as raw markup, so callers escape them and declare their own prefixes. The
// root is in the SVG namespace and has a separate end tag even without content.
QByteArray svgRoot(const QByteArray &attributes, const QByteArray &content = QByteArray())
{
    return declaration + "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">\r\n" + content + "</svg>\r\n";
}

// svg with a comment of non-ASCII text before its root.
QByteArray withComment(QByteArray svg)
{
    // The comment makes byte and character positions differ: "Größe: ü" is 8 characters but 11
    // bytes in UTF-8, so an offset counted in one and used in the other would miss its place.
    // Every "<svg " is replaced, so the input should have just one.
    return svg.replace("<svg ", "<!-- Größe: ü -->\r\n<svg ");
}

// svg declared, and written, in encoding; declared as blank as long, and written in UTF-8, when read.
QByteArray inEncoding(const QByteArray &svg, const char *encoding, bool read = false)
{
    // With read set, the encoding declaration is overwritten by blanks of the same length as the
    // one naming encoding: for windows-1252 that is 10 + 12 + 1 = 23 blanks. The bytes stay UTF-8,
    // which an XML parser assumes when no encoding is declared. Without read, the declaration
    // names the encoding and the text is really converted to it.
    const QByteArray named = "encoding=\"" + QByteArray(encoding) + "\"";
    QByteArray declared = svg;
    declared.replace("encoding=\"UTF-8\"", read ? QByteArray(named.size(), ' ') : named);
    return read ? declared : QByteArray(QStringEncoder(encoding).encode(QString::fromUtf8(declared)));
}

QByteArray documentNamespace()
{
    return VqSettings::documentNamespaceUri.toUtf8();
}

QByteArray legacyNamespace()
{
    return VqSvgSubsetAdaptor::legacyDocumentNamespaceUri.toUtf8();
}

// The second argument turns on namespace processing, without which look-ups by namespace would
// find nothing. Bytes that don't parse give a null element.
QDomElement rootOf(const QByteArray &svg)
{
    QDomDocument document;
    document.setContent(svg, true);
    return document.documentElement();
}

// Counts direct children only, so elements nested inside a group are left out. A null parent gives
// 0.
int childCount(const QDomElement &parent, const QString &name)
{
    int count = 0;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        ++count;
    return count;
}
} // namespace

// The page file entry points: loading messages and missing or unreadable files, persisting with
// its failures, the page uuid rewrite and reading, upgrades and document-wide conversions.
class tst_VqPageFileEntryPoints final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pageFilePath_data();
    void pageFilePath();
    void loadScene_showsLoadingMessage();
    void loadScene_takesHandedDownScreenDpi_data();
    void loadScene_takesHandedDownScreenDpi();
    void missingPageFile_givesNothingSilently();
    void unreadablePageFile_warns_data();
    void unreadablePageFile_warns();
    void loadSceneFromData_empty_givesNoPage();
    void withoutNullCharacters_data();
    void withoutNullCharacters();

    void persistScene_writesPage_leavesModifiedFlag();
    void persistScene_withoutPage_refused();
    void persistScene_failedWrite_keepsOldPage();
    void persistScene_unwritableFolder_reportsError();
    void persistScene_onWorkerThread_usesGivenSettings();
    void persistScene_onGuiThread_givesDocumentScreenDpi();

    void setSceneUuid_changesRootOnly_data();
    void setSceneUuid_changesRootOnly();
    void setSceneUuid_missingFile_false();
    void sceneUuid_data();
    void sceneUuid();
    void loadSceneDocument_parsesWithNamespaces();
    void loadSceneDocument_parseError_empty();

    void upgradeScene_data();
    void upgradeScene();
    void upgradeScene_missingFile_writesNothing();
    void convertToImages_rewritesOnlyPagesWithSuchItems_data();
    void convertToImages_rewritesOnlyPagesWithSuchItems();

private:
    QString pagePath(int index = 0) const;
    /// Writes page through the adaptor, failing the test when it cannot.
    void persist(const std::shared_ptr<VqGraphicsScene> &page, int index = 0);

    // Declared in the order in which they are made. Destruction runs backwards, so the document
    // goes before its folder and the folder before the environment, the same order as in cleanup.
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<VqDocumentProxy> m_document;
};

// Runs once for the class and is not undone between tests. Tests can therefore show PDF pages
// without a PDF file, as loadScene_takesHandedDownScreenDpi does.
void tst_VqPageFileEntryPoints::initTestCase()
{
    VqSamplePage::installPdfRendererDouble();
}

void tst_VqPageFileEntryPoints::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure inside init makes Qt Test skip the test function, so no test runs without its
    // folder.
    QVERIFY(m_dir->isValid());
    m_document = VqPageTestEnvironment::makeDocument(m_dir->path());
}

void tst_VqPageFileEntryPoints::cleanup()
{
    // This DPI is static and outlives the test that set it. Without the reset, the 120 or 120.7 of
    // one test would change the page DPI and PDF scale seen by the next.
    VqPageFileSettings::setControlScreenDpi(96);
    m_document.reset();
    m_dir.reset();
    m_env.reset();
}

// Uses the adaptor's own naming, so files written by a test lie where the adaptor looks. The names
// themselves are checked against literals in pageFilePath.
QString tst_VqPageFileEntryPoints::pagePath(int index) const
{
    return VqSvgSubsetAdaptor::pageFilePath(m_dir->path(), index);
}

// QVERIFY2 returns from this helper only: the test is then marked as failed, but its remaining
// lines still run.
void tst_VqPageFileEntryPoints::persist(const std::shared_ptr<VqGraphicsScene> &page, int index)
{
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document, page, index, &error), qPrintable(error));
}

void tst_VqPageFileEntryPoints::pageFilePath_data()
{
    // The index counts from 0 and is padded to at least three digits; longer numbers are not cut,
    // as 1234 shows.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::newRow("first page") << 0 << "/doc/page000.svg";
    QTest::newRow("one digit") << 7 << "/doc/page007.svg";
    QTest::newRow("124th page") << 123 << "/doc/page123.svg";
    QTest::newRow("four digits") << 1234 << "/doc/page1234.svg";
}

void tst_VqPageFileEntryPoints::pageFilePath()
{
    QFETCH(int, index);
    QFETCH(QString, path);
    QCOMPARE(VqSvgSubsetAdaptor::pageFilePath(QStringLiteral("/doc"), index), path);
}

// No page file exists, so loading gives no page, yet the message is shown once all the same. Index
// 2 reads as 3 of 5: the message counts from 1 and takes its total from the document's page count.
void tst_VqPageFileEntryPoints::loadScene_showsLoadingMessage()
{
    m_document->setPageCount(5);
    QStringList messages;
    QVERIFY(!VqSvgSubsetAdaptor::loadScene(m_document, 2, [&messages](const QString &message) { messages << message; }));
    QCOMPARE(messages, QStringList{QStringLiteral("Loading scene (3/5)")});
}

void tst_VqPageFileEntryPoints::loadScene_takesHandedDownScreenDpi_data()
{
    QTest::addColumn<bool>("stepwise");
    QTest::addColumn<QByteArray>("pageDpi"); // the root's attribute; empty: none
    QTest::addColumn<int>("documentDpi");
    QTest::addColumn<qreal>("pdfScale");
    // A 120 DPI control screen shows a 96 DPI page's PDF pages at 96 / 120.
    QTest::newRow("whole page, page DPI 96") << false << QByteArray("pageDpi=\"96\"") << 96 << 0.8;
    // Without the attribute the page takes the control screen's DPI, so the scale is 120 / 120 =
    // 1.
    QTest::newRow("whole page, no page DPI: the screen's") << false << QByteArray() << 120 << 1.0;
    QTest::newRow("step by step, page DPI 96") << true << QByteArray("pageDpi=\"96\"") << 96 << 0.8;
    QTest::newRow("step by step, no page DPI: the screen's") << true << QByteArray() << 120 << 1.0;
}

// Loads the same page at one go or step by step through a reader context. Both ways must hand the
// same DPI to the document and scale the PDF page alike.
void tst_VqPageFileEntryPoints::loadScene_takesHandedDownScreenDpi()
{
    QFETCH(bool, stepwise);
    QFETCH(QByteArray, pageDpi);
    QFETCH(int, documentDpi);
    QFETCH(qreal, pdfScale);
    const QByteArray pdfUuid = "eeeeeeee-0000-4000-8000-00000000000e";
    const QByteArray itemUuid = "aaaaaaaa-0000-4000-8000-00000000000a";
    QVERIFY(VqTestFiles::writeFile(
        pagePath(), svgRoot("xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:vq=\"" + documentNamespace()
                                + "\" vq:version=\"4.8.0\" " + pageDpi,
                            "<foreignObject xlink:href=\"objects/{" + pdfUuid + "}.pdf#page=1\" vq:uuid=\"" + itemUuid
                                + "\"/>\r\n")));
    // Has to come before loading, when the DPI is read.
    VqPageFileSettings::setControlScreenDpi(120);

    std::shared_ptr<VqGraphicsScene> page;
    if (stepwise) {
        const std::shared_ptr<VqSvgReaderContext> context = VqSvgSubsetAdaptor::createReaderContext(m_document, 0);
        while (!context->isFinished())
            context->step();
        page = context->scene();
    } else {
        page = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    }

    QVERIFY(page);
    QCOMPARE(m_document->pageDpi(), documentDpi);
    // The item is found by the vq:uuid given to the foreignObject in the page file, which shows
    // that it is kept on loading.
    const QGraphicsItem *pdfPage = page->itemForUuid(QUuid::fromString(QString::fromLatin1(itemUuid)));
    QVERIFY(pdfPage);
    // Scale and bounding rectangle are checked apart, as the rectangle is in the item's own
    // coordinates. For the 96 DPI page the width is 595 * 120 / 72 = 991.67, and times 0.8 it
    // shows as 793.33, which is 595 * 96 / 72.
    QCOMPARE(pdfPage->scale(), pdfScale);
    // An A4 page, 595 points wide, in scene units of the 120 DPI screen.
    QCOMPARE(pdfPage->boundingRect().width(), 595.0 * 120 / 72);
}

// A page file that does not exist is an ordinary case for these readers: each gives its empty
// result without a warning. Only the stepwise reader warns, since it goes on to parse no bytes.
void tst_VqPageFileEntryPoints::missingPageFile_givesNothingSilently()
{
    QVERIFY(!VqSvgSubsetAdaptor::loadScene(m_document, 0));
    QVERIFY(VqSvgSubsetAdaptor::readPageFile(m_document, 0).isEmpty());
    QVERIFY(VqSvgSubsetAdaptor::sceneUuid(m_document, 0).isNull());
    const QDomDocument document = VqSvgSubsetAdaptor::loadSceneDocument(m_document, 0);
    QVERIFY(document.documentElement().isNull());
    // Even without a file the document carries its "page" doctype, so the missing root element is
    // what tells callers that nothing was read.
    QCOMPARE(document.doctype().name(), QStringLiteral("page"));

    // The reader finds no document in no bytes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error parsing file ")));
    const std::shared_ptr<VqSvgReaderContext> context = VqSvgSubsetAdaptor::createReaderContext(m_document, 0);
    QVERIFY(context);
    // The limit of ten steps turns a context that never finishes into a failed check instead of an
    // endless loop.
    for (int step = 0; step < 10 && !context->isFinished(); ++step)
        context->step();
    QVERIFY(context->isFinished());
    QVERIFY(!context->scene());
}

void tst_VqPageFileEntryPoints::unreadablePageFile_warns_data()
{
    using Kind = VqTestFiles::NotABoundedFile;
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<Kind>("kind");
    const QList<std::pair<const char *, Kind>> kinds = {{"a folder", Kind::Folder},
                                                         {"a link to /dev/zero", Kind::LinkToEndlessDevice},
                                                         {"a pipe", Kind::Pipe},
                                                         {"a file past the bound", Kind::LongerFile}};
    const QList<std::pair<const char *, Reader>> readers = {{"loadScene", Reader::LoadScene},
                                                             {"readPageFile", Reader::ReadPageFile},
                                                             {"sceneUuid", Reader::SceneUuid},
                                                             {"loadSceneDocument", Reader::LoadSceneDocument},
                                                             {"setSceneUuid", Reader::SetSceneUuid}};
    // Five readers times four kinds give 20 rows, named like "loadScene of a folder".
    for (const auto &[readerName, reader] : readers) {
        for (const auto &[kindName, kind] : kinds)
            QTest::addRow("%s of %s", readerName, kindName) << reader << kind;
    }
}

void tst_VqPageFileEntryPoints::unreadablePageFile_warns()
{
    QFETCH(Reader, reader);
    QFETCH(VqTestFiles::NotABoundedFile, kind);
    // Something that exists where the page file should be but cannot be read as one, or not whole.
    QVERIFY(VqTestFiles::makeNotABoundedFile(pagePath(), kind, VqSvgSubsetAdaptor::maximumPageFileBytes));
    // The rewrite reports to its caller instead.
    if (reader != Reader::SetSceneUuid)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Cannot open file ") + pagePath()
                                                      + QStringLiteral(" for reading ...")));
    // Filled by setSceneUuid alone; the other readers have only the warning to report with.
    QString error;
    switch (reader) {
    case Reader::LoadScene:
        QVERIFY(!VqSvgSubsetAdaptor::loadScene(m_document, 0));
        break;
    case Reader::ReadPageFile:
        QVERIFY(VqSvgSubsetAdaptor::readPageFile(m_document, 0).isEmpty());
        break;
    case Reader::SceneUuid:
        QVERIFY(VqSvgSubsetAdaptor::sceneUuid(m_document, 0).isNull());
        break;
    case Reader::LoadSceneDocument:
        QVERIFY(VqSvgSubsetAdaptor::loadSceneDocument(m_document, 0).documentElement().isNull());
        break;
    case Reader::SetSceneUuid:
        // A refused rewrite returns false and puts the path, a colon and a blank before the
        // reason.
        QVERIFY(!VqSvgSubsetAdaptor::setSceneUuid(m_document, 0, QUuid::createUuid(), &error));
        QVERIFY2(error.startsWith(pagePath() + QStringLiteral(": ")), qPrintable(error));
        break;
    }
}

// With empty data the parser runs and warns, unlike loadScene for a missing file, which returns
// before that without a word.
void tst_VqPageFileEntryPoints::loadSceneFromData_empty_givesNoPage()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error parsing file ")));
    QVERIFY(!VqSvgSubsetAdaptor::loadSceneFromData(m_document, QByteArray()));
}

void tst_VqPageFileEntryPoints::withoutNullCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("without NUL") << QByteArray("<svg a=\"1\"/>") << QByteArray("<svg a=\"1\"/>");
    // The NUL is appended as a single character because a QByteArray made from a plain literal
    // ends at the first NUL.
    QTest::newRow("NUL inside a value") << QByteArray("<svg a=\"1") + '\0' + QByteArray("2\"/>")
                                        << QByteArray("<svg a=\"12\"/>");
    QTest::newRow("only NULs") << QByteArray(3, '\0') << QByteArray();
    // The length has to be given for the same reason: 2 bytes, a NUL, 3 bytes and a NUL make 7.
    QTest::newRow("NULs between multi-byte characters")
        << QByteArray("\xc3\xa9\0\xe2\x82\xac\0", 7) << QByteArray("\xc3\xa9\xe2\x82\xac");
    // The reader reads a replacement character for it.
    QTest::newRow("invalid UTF-8 without NUL as it is") << QByteArray("a\xff") << QByteArray("a\xff");
    // Removing a NUL means decoding the text and encoding it again, so the invalid byte ff becomes
    // U+FFFD, ef bf bd in UTF-8. The row before has no NUL, and its bytes come back untouched.
    QTest::newRow("invalid UTF-8 with a NUL read as replacement character")
        << QByteArray("a\xff\0", 3) << QByteArray("a\xef\xbf\xbd");
    // Puts the NUL inside "Größe", between characters that windows-1252 and UTF-8 write
    // differently. The "e" stands in a literal of its own, as a hexadecimal escape takes in the
    // hexadecimal digits after it and "\x9fe" would be one escape.
    const QByteArray withNull = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg a=\"Gr\xc3\xb6\xc3\x9f") + '\0'
        + QByteArray("e\"/>");
    QTest::newRow("windows-1252 as it is") << inEncoding(svgRoot(""), "windows-1252") << inEncoding(svgRoot(""), "windows-1252");
    // The result is no longer windows-1252, so its declaration has to be blanked; left in place,
    // it would make a parser misread the UTF-8 bytes.
    QTest::newRow("windows-1252 with a NUL read in UTF-8")
        << inEncoding(withNull, "windows-1252") << inEncoding(QByteArray(withNull).remove(withNull.indexOf('\0'), 1), "windows-1252", true);
    // In UTF-16LE "<" is 3c 00. Dropping zero bytes without regard to the encoding would ruin the
    // text.
    QTest::newRow("UTF-16, whose zero bytes are no NUL") << inEncoding(svgRoot(""), "UTF-16LE") << inEncoding(svgRoot(""), "UTF-16LE");
}

void tst_VqPageFileEntryPoints::withoutNullCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(VqSvgSubsetAdaptor::withoutNullCharacters(bytes), expected);
}

// A successful write leaves the page marked as modified, so clearing the flag is up to the caller.
void tst_VqPageFileEntryPoints::persistScene_writesPage_leavesModifiedFlag()
{
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    VqSamplePage::addPressureStroke(*page, 3, Qt::red, QPointF());
    QVERIFY(page->isModified());

    persist(page);

    QVERIFY(page->isModified());
    // The file must hold exactly what the writer makes with the settings taken from the document;
    // persistScene adds nothing of its own.
    QCOMPARE(VqTestFiles::readFile(pagePath()),
             VqSvgSubsetWriter(m_document, page, 0, VqPageFileSettings::forDocument(*m_document)).pageSvg());
}

// A missing page and a missing document are both refused before anything reaches the disk.
void tst_VqPageFileEntryPoints::persistScene_withoutPage_refused()
{
    QString error;
    QVERIFY(!VqSvgSubsetAdaptor::persistScene(m_document, nullptr, 0, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!VqSvgSubsetAdaptor::persistScene(nullptr, VqSamplePage::create(m_document), 0, &error));
    QVERIFY(!QFileInfo::exists(pagePath()));
}

void tst_VqPageFileEntryPoints::persistScene_failedWrite_keepsOldPage()
{
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    VqSamplePage::addPressureStroke(*page, 2, Qt::red, QPointF());
    persist(page);
    const QByteArray oldPage = VqTestFiles::readFile(pagePath());
    // Makes the page longer than the old file. The limit below is the old file's size, so the new
    // page can't fit and writing has to fail part of the way.
    for (int i = 0; i < 20; ++i)
        VqSamplePage::addPressureStroke(*page, 10, Qt::blue, QPointF(0, 10 * i));

    // This message is critical and not a warning, so failOnWarning would not notice it. Announcing
    // it also requires it: the test fails if it is not logged.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^cannot open ")
                                                           + QRegularExpression::escape(pagePath())
                                                           + QStringLiteral(" for writing\\. Error : .+")));
    QString error;
    bool written = true;
    {
        // Holds just for this block, so the limit is gone before the checks read the file.
        const VqFileSizeLimit limit(oldPage.size());
        written = VqSvgSubsetAdaptor::persistScene(m_document, page, 0, &error);
    }

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    // The old page must survive whole, neither cut short nor mixed with the new one, and the page
    // below must still count as modified so that it can be written again.
    QCOMPARE(VqTestFiles::readFile(pagePath()), oldPage);
    QVERIFY(page->isModified());
}

void tst_VqPageFileEntryPoints::persistScene_unwritableFolder_reportsError()
{
    // A plain file in the folder's place makes writing fail for every user, whereas root would
    // pass over missing write permission.
    const QString folderThatIsAFile = m_dir->filePath(QStringLiteral("document"));
    QVERIFY(VqTestFiles::writeFile(folderThatIsAFile));
    m_document = VqPageTestEnvironment::makeDocument(folderThatIsAFile);
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    VqSamplePage::addPressureStroke(*page, 2, Qt::red, QPointF());

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^cannot open .*page000\\.svg for writing")));
    QString error;
    QVERIFY(!VqSvgSubsetAdaptor::persistScene(m_document, page, 0, &error));
    QVERIFY(!error.isEmpty());
    // "x" is what writeFile puts in when it is given no content; the failed write must not have
    // touched it.
    QCOMPARE(VqTestFiles::readFile(folderThatIsAFile), QByteArray("x"));
}

// Calls the overload that is handed its settings. The lambda may capture by reference, as result()
// waits for the thread before the locals go out of scope.
void tst_VqPageFileEntryPoints::persistScene_onWorkerThread_usesGivenSettings()
{
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    const VqPageFileSettings settings{10, 144};
    QString error;

    const bool written = QtConcurrent::run([&] {
                             return VqSvgSubsetAdaptor::persistScene(m_document, page, 0, settings, &error);
                         }).result();

    QVERIFY2(written, qPrintable(error));
    const QDomElement root = rootOf(VqTestFiles::readFile(pagePath()));
    // The first setting widens the page on each side: an 800x600 page around the origin starts at
    // -400 - 10 = -410 and -300 - 10 = -310 and is 800 + 20 = 820 by 600 + 20 = 620.
    QCOMPARE(root.attribute(QStringLiteral("viewBox")), QStringLiteral("-410 -310 820 620"));
    QCOMPARE(root.attribute(QStringLiteral("pageDpi")), QStringLiteral("144"));
    // With the settings handed in, the document's own DPI is left alone, so the worker thread
    // changes nothing there.
    QCOMPARE(m_document->pageDpi(), 0);
}

// 120.7 is cut to 120 and not rounded to 121. Without explicit settings, the value goes into the
// document as well as into the file.
void tst_VqPageFileEntryPoints::persistScene_onGuiThread_givesDocumentScreenDpi()
{
    VqPageFileSettings::setControlScreenDpi(120.7);
    persist(VqSamplePage::create(m_document));
    QCOMPARE(m_document->pageDpi(), 120);
    QCOMPARE(rootOf(VqTestFiles::readFile(pagePath())).attribute(QStringLiteral("pageDpi")), QStringLiteral("120"));
}

void tst_VqPageFileEntryPoints::setSceneUuid_changesRootOnly_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected"); // "@NEW@" stands for the new uuid; empty: untouched, warned
    const QByteArray oldUuid = "1b0c7f5e-3a9d-4a41-9a2e-5f3c2d1e0a9b";
    // Sits on an item below the root and must come through unchanged in the rows that are
    // rewritten.
    const QByteArray itemUuid = "99999999-3a9d-4a41-9a2e-5f3c2d1e0a9b";
    const QByteArray item = "    <polygon vq:uuid=\"" + itemUuid + "\" points=\"0,0 1,1 \"/>\r\n";
    const QByteArray legacyItem = "    <polygon ol:uuid=\"" + itemUuid + "\"/>\r\n";
    const QByteArray current = "xmlns:vq=\"" + documentNamespace() + "\" version=\"1.1\" vq:version=\"4.8.0\" ";
    const QByteArray legacy = "xmlns:ol=\"" + legacyNamespace() + "\" version=\"1.1\" ";

    // The braces are part of the old value and go with it; the new uuid is written without them.
    QTest::newRow("braced value") << svgRoot(current + "vq:uuid=\"{" + oldUuid + "}\" viewBox=\"0 0 1 1\"", item)
                                  << svgRoot(current + "vq:uuid=\"@NEW@\" viewBox=\"0 0 1 1\"", item);
    // The attribute is recognised by its namespace, not by the prefix "vq". Quotes and blanks stay
    // as they were, because only the value is replaced.
    QTest::newRow("other prefix, single quotes, blanks around =")
        << svgRoot("xmlns:x=\"" + documentNamespace() + "\" x:version='4.8.0' x:uuid = '" + oldUuid + "'", item)
        << svgRoot("xmlns:x=\"" + documentNamespace() + "\" x:version='4.8.0' x:uuid = '@NEW@'", item);
    QTest::newRow("non-ASCII before the uuid")
        << withComment(svgRoot(current + "vq:title=\"Übung\" vq:uuid=\"" + oldUuid + "\"", item))
        << withComment(svgRoot(current + "vq:title=\"Übung\" vq:uuid=\"@NEW@\"", item));
    const QByteArray withNonAscii = withComment(svgRoot(current + "vq:title=\"Übung\" vq:uuid=\"" + oldUuid + "\"", item));
    const QByteArray withNew = withComment(svgRoot(current + "vq:title=\"Übung\" vq:uuid=\"@NEW@\"", item));
    // A file in another encoding is not written back in it: the result is UTF-8 with the
    // declaration blanked, even though just the uuid changed.
    for (const char *encoding : {"windows-1252", "UTF-16LE"}) {
        QTest::addRow("%s, non-ASCII before the uuid: read in UTF-8", encoding)
            << inEncoding(withNonAscii, encoding) << inEncoding(withNew, encoding, true);
    }
    QTest::newRow("legacy page") << svgRoot(legacy + "ol:uuid=\"" + oldUuid + "\"", legacyItem)
                                 << svgRoot(legacy + "ol:uuid=\"@NEW@\"", legacyItem);
    // The item's uuid is the only one in the file and must not be taken for the root's.
    QTest::newRow("legacy page without root uuid") << svgRoot(legacy + "viewBox=\"0 0 1 1\"", legacyItem)
                                                   << QByteArray();
    // On a page of the document namespace, a root uuid in the legacy namespace does not count, so
    // the file is left alone.
    QTest::newRow("current page with a legacy root uuid")
        << svgRoot(current + "xmlns:ol=\"" + legacyNamespace() + "\" ol:uuid=\"" + oldUuid + "\"", item)
        << QByteArray();
    QTest::newRow("no uuid at all") << svgRoot(current) << QByteArray();
    // The text uuid="..." is there but belongs to no element, so a bare text search would go wrong
    // here.
    QTest::newRow("no root element") << declaration + "uuid=\"" + oldUuid + "\"" << QByteArray();
}

void tst_VqPageFileEntryPoints::setSceneUuid_changesRootOnly()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    QVERIFY(VqTestFiles::writeFile(pagePath(), content));
    const QUuid newUuid = QUuid::createUuid();
    if (expected.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Cannot read UUID from file ") + pagePath()
                                                      + QStringLiteral(" to set new UUID")));

    const bool changed = VqSvgSubsetAdaptor::setSceneUuid(m_document, 0, newUuid);

    // The result tells whether the file was rewritten. Where it was not, the content is compared
    // byte for byte with what the test wrote.
    QCOMPARE(changed, !expected.isEmpty());
    const QByteArray newText = newUuid.toByteArray(QUuid::WithoutBraces);
    QCOMPARE(VqTestFiles::readFile(pagePath()), expected.isEmpty() ? content : expected.replace("@NEW@", newText));
}

// There is nothing to rewrite, so the call fails without a warning and must not create the page
// file.
void tst_VqPageFileEntryPoints::setSceneUuid_missingFile_false()
{
    QVERIFY(!VqSvgSubsetAdaptor::setSceneUuid(m_document, 0, QUuid::createUuid()));
    QVERIFY(!QFileInfo::exists(pagePath()));
}

void tst_VqPageFileEntryPoints::sceneUuid_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QUuid>("uuid");
    const QUuid uuid = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QByteArray bare = uuid.toByteArray(QUuid::WithoutBraces);
    const QByteArray current = "xmlns:vq=\"" + documentNamespace() + "\" ";
    const QByteArray legacy = "xmlns:ol=\"" + legacyNamespace() + "\" ";
    QTest::newRow("current page") << svgRoot(current + "vq:uuid=\"" + bare + "\"") << uuid;
    QTest::newRow("braced") << svgRoot(current + "vq:uuid=\"" + uuid.toByteArray() + "\"") << uuid;
    QTest::newRow("legacy page") << svgRoot(legacy + "ol:uuid=\"" + bare + "\"") << uuid;
    // The legacy uuid comes first in the text and differs from the other, so it is the namespace
    // that decides and not the order.
    QTest::newRow("document namespace first")
        << svgRoot(current + legacy + "ol:uuid=\"" + other.toByteArray() + "\" vq:uuid=\"" + bare + "\"") << uuid;
    // The svg element need be neither the root nor in the SVG namespace, which is not declared
    // here.
    QTest::newRow("svg inside another element")
        << declaration + "<page><svg " + current + "vq:uuid=\"" + bare + "\"/></page>" << uuid;
    QTest::newRow("no uuid") << svgRoot(current) << QUuid();
    // Unusable values give a null uuid without a warning, as does the row below, which is no XML
    // at all.
    QTest::newRow("text that is no uuid") << svgRoot(current + "vq:uuid=\"page one\"") << QUuid();
    QTest::newRow("not XML") << QByteArray("uuid=" + bare) << QUuid();
}

void tst_VqPageFileEntryPoints::sceneUuid()
{
    QFETCH(QByteArray, content);
    QFETCH(QUuid, uuid);
    QVERIFY(VqTestFiles::writeFile(pagePath(), content));
    QCOMPARE(VqSvgSubsetAdaptor::sceneUuid(m_document, 0), uuid);
}

void tst_VqPageFileEntryPoints::loadSceneDocument_parsesWithNamespaces()
{
    QVERIFY(VqTestFiles::writeFile(pagePath(), svgRoot("xmlns:vq=\"" + documentNamespace() + "\" vq:version=\"4.3\"")));
    const QDomDocument document = VqSvgSubsetAdaptor::loadSceneDocument(m_document, 0);
    // Set only when the parser handles namespaces; otherwise it would be a null string.
    QCOMPARE(document.documentElement().namespaceURI(), VqSvgSubsetAdaptor::svgNamespaceUri);
    QCOMPARE(vq(document.documentElement(), QStringLiteral("version")), QStringLiteral("4.3"));
}

// The g element is closed by the wrong tag. The result is the same as for a missing file, a "page"
// doctype without a root, and no warning is logged.
void tst_VqPageFileEntryPoints::loadSceneDocument_parseError_empty()
{
    QVERIFY(VqTestFiles::writeFile(pagePath(), declaration + "<svg><g></svg>"));
    const QDomDocument document = VqSvgSubsetAdaptor::loadSceneDocument(m_document, 0);
    QCOMPARE(document.doctype().name(), QStringLiteral("page"));
    QVERIFY(document.documentElement().isNull());
}

void tst_VqPageFileEntryPoints::upgradeScene_data()
{
    QTest::addColumn<QByteArray>("version"); // the root's attributes that give it
    QTest::addColumn<bool>("upgraded");
    // Ends inside the version's quotes: the rows add the number, and ownAttributes starts with the
    // closing quote.
    const QByteArray inDocumentNamespace = " xmlns:vq=\"" + documentNamespace() + "\" vq:version=\"";
    QTest::newRow("legacy page without version") << QByteArray() << true;
    // The legacy attribute says 4.8.0, but a version outside the document namespace counts as
    // none, so the page is upgraded.
    QTest::newRow("version only in the legacy namespace") << QByteArray(" ol:version=\"4.8.0\"") << true;
    const QByteArray ownAttributes = "\" vq:uuid=\"@UUID@\" vq:nominal-size=\"800x600\"";
    QTest::newRow("4.3.1") << inDocumentNamespace + "4.3.1" + ownAttributes << true;
    // The first version that is left alone; 4.3.1 above is still upgraded.
    QTest::newRow("4.4.0") << inDocumentNamespace + "4.4.0" + ownAttributes << false;
    QTest::newRow("current") << inDocumentNamespace + "4.8.0" + ownAttributes << false;
}

void tst_VqPageFileEntryPoints::upgradeScene()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, upgraded);
    const QUuid uuid = QUuid::createUuid();
    // Each page has its uuid and nominal size in the legacy namespace, and the rows with
    // ownAttributes repeat them in the document namespace. The version is copied before replace,
    // which changes the array it is called on.
    const QByteArray content =
        svgRoot("xmlns:ol=\"" + legacyNamespace() + "\" ol:uuid=\"" + uuid.toByteArray(QUuid::WithoutBraces) + "\""
                    + QByteArray(version).replace("@UUID@", uuid.toByteArray(QUuid::WithoutBraces))
                    + " viewBox=\"-450 -350 900 700\" ol:nominal-size=\"800x600\"",
                "    <rect fill=\"white\" x=\"-450\" y=\"-350\" width=\"900\" height=\"700\"/>\r\n");
    QVERIFY(VqTestFiles::writeFile(pagePath(), content));

    QString error;
    // Success means that no step failed, not that the file changed; a page that needs no upgrade
    // gives true as well.
    QVERIFY2(VqSvgSubsetAdaptor::upgradeScene(m_document, 0, &error), qPrintable(error));

    const QByteArray after = VqTestFiles::readFile(pagePath());
    QCOMPARE(after != content, upgraded);
    if (upgraded) {
        // The upgraded page must have these attributes in the document namespace, for legacy pages
        // taken over from the old ones. The size has to stay the nominal 800x600 and not become
        // the 900x700 of the viewBox.
        const QDomElement root = rootOf(after);
        QCOMPARE(vq(root, QStringLiteral("version")), QStringLiteral("4.8.0"));
        QCOMPARE(vq(root, QStringLiteral("uuid")), uuid.toString(QUuid::WithoutBraces));
        QCOMPARE(vq(root, QStringLiteral("nominal-size")), QStringLiteral("800x600"));
    }
}

// A page that isn't there counts as upgraded, and no file may be left behind in the folder.
void tst_VqPageFileEntryPoints::upgradeScene_missingFile_writesNothing()
{
    QVERIFY(VqSvgSubsetAdaptor::upgradeScene(m_document, 0));
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void tst_VqPageFileEntryPoints::convertToImages_rewritesOnlyPagesWithSuchItems_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("PDF pages") << true;
    QTest::newRow("SVG images") << false;
}

// Of three pages, the first has just a stroke, the second two items of the kind to convert and a
// stroke, and the third an item of the other kind. Only the second may be rewritten.
void tst_VqPageFileEntryPoints::convertToImages_rewritesOnlyPagesWithSuchItems()
{
    QFETCH(bool, pdf);
    // The number selects the PDF page and also moves the item down by 100 units for each, so the
    // two items do not lie on top of each other.
    const auto addConverted = [pdf](VqGraphicsScene &page, const QUuid &pdfUuid, int number) {
        if (pdf)
            VqSamplePage::addPdfPage(page, pdfUuid, number, QTransform::fromTranslate(0, 100 * number));
        else
            VqSamplePage::addSvg(page, QTransform::fromTranslate(0, 100 * number));
    };
    const auto addOther = [pdf](VqGraphicsScene &page) {
        if (pdf)
            VqSamplePage::addSvg(page, QTransform());
        else
            VqSamplePage::addPdfPage(page, QUuid::createUuid(), 1, QTransform());
    };
    QList<std::shared_ptr<VqGraphicsScene>> pages;
    for (int i = 0; i < 3; ++i)
        pages.append(VqSamplePage::create(m_document));
    VqSamplePage::addPressureStroke(*pages.at(0), 2, Qt::red, QPointF());
    const QUuid pdfUuid = QUuid::createUuid();
    addConverted(*pages.at(1), pdfUuid, 1);
    addConverted(*pages.at(1), pdfUuid, 2);
    VqSamplePage::addPressureStroke(*pages.at(1), 2, Qt::red, QPointF());
    addOther(*pages.at(2));
    for (int i = 0; i < 3; ++i)
        persist(pages.at(i), i);
    // The test lets go of its scenes, so what follows is checked on the files alone.
    pages.clear();
    // The conversion takes no page index, so the document's page count is set to match the three
    // files first.
    m_document->setPageCount(3);
    // Taken before the conversion and compared byte for byte after it; writing a page again with
    // small differences would show.
    const QByteArray untouched[] = {VqTestFiles::readFile(pagePath(0)), VqTestFiles::readFile(pagePath(2))};

    QString error;
    const bool converted = pdf ? VqSvgSubsetAdaptor::convertPdfObjectsToImages(m_document, &error)
                               : VqSvgSubsetAdaptor::convertSvgImagesToImages(m_document, &error);

    QVERIFY2(converted, qPrintable(error));
    QCOMPARE(VqTestFiles::readFile(pagePath(0)), untouched[0]);
    QCOMPARE(VqTestFiles::readFile(pagePath(2)), untouched[1]);
    const QDomElement root = rootOf(VqTestFiles::readFile(pagePath(1)));
    // A page that failed to parse would also count 0 here. The two images and the one stroke group
    // below rule that out and show that nothing else on the page was lost.
    QCOMPARE(childCount(root, QStringLiteral("foreignObject")), 0);
    QCOMPARE(childCount(root, QStringLiteral("image")), 2);
    QCOMPARE(childCount(root, QStringLiteral("g")), 1);
    for (QDomElement image = root.firstChildElement("image"); !image.isNull();
         image = image.nextSiblingElement("image")) {
        const QString href = image.attributeNS(VqSvgSubsetAdaptor::xlinkNamespaceUri, QStringLiteral("href"));
        // The suffix shows that the items really became bitmaps, since an image element alone does
        // not tell its format. The path is relative to the document's folder, where the file has
        // to exist.
        QVERIFY2(href.endsWith(QStringLiteral(".png")), qPrintable(href));
        QVERIFY(QFileInfo::exists(m_dir->filePath(href)));
    }
}

VQ_TEST_CLASS(tst_VqPageFileEntryPoints)
#include "tst_VqPageFileEntryPoints.moc"
