// The files a document keeps for its items, as its pages name them: pages
// added from outside never take a name a page of the document holds, nor two
// items of one page one uuid, a file goes only once no page names it as the
// page reader reads it (page1000.svg and on included), and a duplicate keeps
// the sharing of its source's pictures.
#include "adaptors/VqImportFixture.h"

#include "support/VqTestDocumentFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPagePictures.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"
#include "adaptors/VqExportDocument.h"

#include "board/VqBoardController.h"

#include "document/VqPersistenceManager.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace VqPictureFileNamesTest {
// Gives a red square for 'A' and a green one for any other letter. The tests compare stored files
// byte for byte with a fresh call, so one letter must give the same bytes each time.
QByteArray picture(QChar name)
{
    return VqTestPng::filledPng(QSize(8, 8), name == QLatin1Char('A') ? QColor(Qt::red) : QColor(Qt::green));
}

// The file that page pageIndex of document names for its picture.
QString pictureFileOf(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    // Captures the path from images/ up to the closing quote, in the page's raw text: a name
    // written with character references, or a page not in UTF-8, is beyond this helper. The first
    // match wins, so on a page with several pictures the answer is the first one's file.
    static const QRegularExpression href(QStringLiteral("xlink:href=\"(images/[^\"]+)\""));
    const QByteArray page = VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), pageIndex));
    const QRegularExpressionMatch match = href.match(QString::fromUtf8(page));
    // A page that names no picture gives an empty string, which fails the callers' existence check
    // instead of pointing at the folder itself.
    return match.hasMatch() ? document->persistencePath() + QLatin1Char('/') + match.captured(1) : QString();
}

// A year of lessons: pageCount pages, the last of them alone showing a picture,
// named by uuid, in a new folder of the repository.
QString writeLongDocument(int pageCount, const QUuid &uuid)
{
    const QString folder = VqPersistenceManager::generateUniqueDocumentPath();
    const QByteArray name = uuid.toString(QUuid::WithoutBraces).toLatin1();
    // Every body starts empty, and last() needs at least one, so pageCount must be 1 or more. With
    // 1001 pages the picture lands at index 1000.
    QList<QByteArray> bodies(pageCount);
    bodies.last() = VqTestDocumentFiles::pictureElement(name, "images/{" + name + "}.png");
    // The picture is stored where VqItemFiles puts it for this uuid, and the href above must spell
    // that same path, braces included, or the page would name a file that was never written.
    const bool written = VqTestDocumentFiles::writeDocumentFolder(folder, "Year", bodies)
        && VqTestFiles::writeFile(VqItemFiles::imageFilePath(folder, uuid, QStringLiteral("png")), picture('A'));
    return written ? folder : QString();
}

// The distinct stored files the names in folder lead to (hard links are one).
int storedFilesIn(const QString &folder)
{
    // Holds one path for each stored file met so far. A name is added when it is equivalent to
    // none of them: of six hard links to one file the first is kept, the other five match it, and
    // the count is 1.
    std::vector<std::filesystem::path> distinct;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names) {
        const std::filesystem::path path = (folder + QLatin1Char('/') + name).toStdString();
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&path](const std::filesystem::path &known) { return std::filesystem::equivalent(known, path); }))
            distinct.push_back(path);
    }
    return int(distinct.size());
}
} // namespace VqPictureFileNamesTest

using namespace VqPictureFileNamesTest;

// Qt Test runs init() and cleanup() around every data row, so each row has its own fixture and
// item uuid. Tests that close the program destroy the fixture themselves and afterwards look at
// nothing but files and the documents they still hold.
class tst_VqPictureFileNames final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagesFromOutside_keepTheirOwnPictureFiles_data();
    void pagesFromOutside_keepTheirOwnPictureFiles();
    void pictureDeletedForGood_leavesNoFile_data();
    void pictureDeletedForGood_leavesNoFile();
    void duplicate_sharesOnePictureAsItsSourceDoes();
    void pageOverTheReadBound_keepsTheFilesItNames_data();
    void pageOverTheReadBound_keepsTheFilesItNames();
    void pagePastTheThousandth_keepsItsPicture_data();
    void pagePastTheThousandth_keepsItsPicture();
    void closing_keepsTheFilesAPageNamesAsItsReaderReadsIt_data();
    void closing_keepsTheFilesAPageNamesAsItsReaderReadsIt();
    void pictureDeletedForGood_leavesTheOneThatRepeatedItsUuid_data();
    void pictureDeletedForGood_leavesTheOneThatRepeatedItsUuid();

private:
    /// An archive of pictures.size() pages, each with one picture, all named by
    /// one item uuid: pictures[i] is the picture of page i.
    QString archiveOf(const QString &pictures);
    /// The program's close, once the pages of document have changed in this run.
    void closeAfterEditing(const std::shared_ptr<VqDocumentProxy> &document);

    // Reset early by the tests that end the program; the reset in cleanup() then does nothing.
    std::unique_ptr<VqImportFixture> m_fixture;
    // Given to each picture archiveOf() makes within one row, so that archives built separately
    // collide on the same uuid and file name.
    QUuid m_itemUuid;
    std::shared_ptr<VqDocumentProxy> m_lesson; // the document archiveOf() made last
};

void tst_VqPictureFileNames::init()
{
    // A matching warning fails the test unless it was announced with ignoreMessage() beforehand,
    // and an announced message that never comes fails it too. The expected warnings below are
    // therefore checks in their own right.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
    m_itemUuid = QUuid::createUuid();
}

void tst_VqPictureFileNames::cleanup()
{
    // The lesson is released before the fixture, so that this reference does not outlive the
    // surroundings the document was made in.
    m_lesson.reset();
    m_fixture.reset();
}

// Builds a one-page lesson, renames its picture to the shared uuid, copies the page for each
// further letter and exports the result. Needs at least one letter, and returns an empty string
// when a checked step fails.
QString tst_VqPictureFileNames::archiveOf(const QString &pictures)
{
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    const std::shared_ptr<VqDocumentProxy> source = repository->createDocument(QString(), QStringLiteral("Lesson"), true);
    if (!source)
        return {};
    // The page is loaded and the folder's files are handled directly from here on, so pending
    // writes of the new document must be finished first.
    repository->waitUntilWritten(source);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(source, 0);
    VqGraphicsPixmapItem *item = page ? page->addImage(picture(pictures.front()), nullptr) : nullptr;
    if (!item)
        return {};
    // As a lesson made elsewhere names its picture: by the uuid it was given there.
    const QString folder = source->persistencePath();
    // The file moves while the item still has its old uuid, since the source path is worked out
    // from it. Once setUuid() has run, the old name could no longer be derived from the item.
    QFile::rename(VqItemFiles::imageFilePath(folder, item->uuid(), QStringLiteral("png")),
                  VqItemFiles::imageFilePath(folder, m_itemUuid, QStringLiteral("png")));
    item->setUuid(m_itemUuid);
    if (!VqSvgSubsetAdaptor::persistScene(source, page, 0))
        return {};
    for (int pageIndex = 1; pageIndex < pictures.size(); ++pageIndex) {
        // Further pages are byte copies of page 0, so they name the same file and can show no
        // other picture: "AA" gives two pages, while "AB" is refused with an empty string.
        if (pictures.at(pageIndex) != pictures.front()
            || !QFile::copy(VqSvgSubsetAdaptor::pageFilePath(folder, 0), VqSvgSubsetAdaptor::pageFilePath(folder, pageIndex)))
            return {};
        // Keeps the document's count in step with the page file just copied into its folder.
        source->incPageCount();
    }
    // A new name for each call, as one row may build several archives and import them all later.
    const QString archive = m_fixture->filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".vqz");
    // The latest call wins: in the row that copies a page twice, this is the lesson whose archive
    // was imported.
    m_lesson = source;
    VqExportDocument exporter;
    return exporter.persistToFile(source, archive) ? archive : QString();
}

// Ends the fixture, so callers must not touch m_fixture afterwards. It expects the board's
// selected document to be still empty, because the warning announced below is about that
// document's folder.
void tst_VqPictureFileNames::closeAfterEditing(const std::shared_ptr<VqDocumentProxy> &document)
{
    // Its first page shown and saved again.
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    // Page 0 alone is saved again; the page whose files a test watches stays on disk exactly as
    // the test wrote it.
    repository->persistDocumentScene(document, repository->loadDocumentScene(document, 0, false), 0, false, true);
    // The board's own document, left empty, goes at the close.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("deleting dir with path: " + m_fixture->board().selectedDocument()->persistencePath()));
    m_fixture->board().closing();
    m_fixture.reset();
}

void tst_VqPictureFileNames::pagesFromOutside_keepTheirOwnPictureFiles_data()
{
    QTest::addColumn<QString>("imported");      // the archive imported as a new document
    QTest::addColumn<QStringList>("added");     // archives then added to it; "page": its first page copied
    QTest::addColumn<int>("deletedPage");       // whose picture is deleted for good
    QTest::addColumn<QString>("pagePictures");  // what each page shows after
    QTest::newRow("archive added twice, picture deleted on the added page") << "A" << QStringList{"A"} << 1 << "AA";
    QTest::newRow("archive added twice, picture deleted on the first page") << "A" << QStringList{"A"} << 0 << "AA";
    QTest::newRow("one archive whose two pages name one uuid") << "AA" << QStringList() << 1 << "AA";
    // Both archives use m_itemUuid, but the second holds the green picture. After the red one on
    // page 0 is deleted, page 1 must still show green: sharing one name would lose it or show the
    // wrong colour.
    QTest::newRow("added archive names another picture by a uuid in use") << "A" << QStringList{"B"} << 0 << "AB";
    // The lesson's page 0 is appended twice, which makes three pages. The middle one loses its
    // picture, and pages 0 and 2 must both keep theirs.
    QTest::newRow("page of a lesson copied twice") << "A" << QStringList{"page", "page"} << 1 << "AAA";
}

void tst_VqPictureFileNames::pagesFromOutside_keepTheirOwnPictureFiles()
{
    QFETCH(QString, imported);
    QFETCH(QStringList, added);
    QFETCH(int, deletedPage);
    QFETCH(QString, pagePictures);
    QStringList archives;
    // All archives are built before anything is imported. The word "page" passes through
    // unchanged, and cannot be mistaken for an archive later because archive paths end in .vqz.
    for (const QString &pictures : QStringList{imported} + added) {
        archives.append(pictures == QLatin1String("page") ? pictures : archiveOf(pictures));
        QVERIFY(!archives.last().isEmpty());
    }

    VqDocumentManager *manager = VqDocumentManager::instance();
    // takeFirst() removes the imported archive from the list, leaving the loop below just the
    // additions, in their order.
    const std::shared_ptr<VqDocumentProxy> document = manager->importFile(QFile(archives.takeFirst()), QString());
    QVERIFY(document);
    for (const QString &archive : std::as_const(archives)) {
        if (QFileInfo(archive).fileName() == QLatin1String("page"))
            VqPersistenceManager::instance()->copyDocumentScene(m_lesson, 0, document, document->pageCount());
        else
            QCOMPARE(manager->addFilesToDocument(document, {archive}), 1);
    }
    QCOMPARE(document->pageCount(), int(pagePictures.size()));

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, deletedPage);
    QVERIFY(page);
    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*page);
    QCOMPARE(pictures.size(), 1);
    // removeItem() takes the picture off the scene and hands it to the caller; deleteItem() then
    // disposes of it. This page is not saved afterwards, so its file may still name the picture,
    // which is why the loop below skips it.
    page->removeItem(pictures.first());
    QVERIFY(page->deleteItem(pictures.first()));

    for (int pageIndex = 0; pageIndex < pagePictures.size(); ++pageIndex) {
        if (pageIndex == deletedPage)
            continue;
        // What the page names once it has been shown and saved again.
        const std::shared_ptr<VqGraphicsScene> shown = VqSvgSubsetAdaptor::loadScene(document, pageIndex);
        // Loading and saving first makes the check cover the name the page will go on using, not
        // just the one the import wrote. The bytes are then compared, since a file could exist
        // under that name and hold the other picture.
        QVERIFY(shown && VqSvgSubsetAdaptor::persistScene(document, shown, pageIndex));
        const QString file = pictureFileOf(document, pageIndex);
        QVERIFY2(QFileInfo::exists(file), qPrintable(QStringLiteral("page %1 names %2").arg(pageIndex).arg(file)));
        QCOMPARE(VqTestFiles::readFile(file), picture(pagePictures.at(pageIndex)));
    }
}

void tst_VqPictureFileNames::pictureDeletedForGood_leavesNoFile_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("after the page is left, quit and restart") << true;
    QTest::newRow("in a duplicate of the document") << false;
}

void tst_VqPictureFileNames::pictureDeletedForGood_leavesNoFile()
{
    QFETCH(bool, restart);
    VqBoardController &board = m_fixture->board();
    const std::shared_ptr<VqGraphicsScene> page = board.activeScene();
    const std::shared_ptr<VqDocumentProxy> document = page->document();
    VqGraphicsPixmapItem *item = page->addImage(picture(QLatin1Char('A')), nullptr);
    QVERIFY(item);
    // Worked out while the item exists; after the deletion there is nothing left to ask for the
    // uuid.
    const QString file = VqItemFiles::imageFilePath(document->persistencePath(), item->uuid(), QStringLiteral("png"));
    QVERIFY(QFileInfo::exists(file));
    // Announced before the page is first left and due in both rows, so the test also proves that
    // the file went through the clean-up of unreferenced files.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Deleting unreferenced file images/" + QFileInfo(file).fileName()));
    // Leaving the page and coming back puts the picture through a page change before it is
    // deleted. It is then looked up afresh on the active scene instead of through the earlier item
    // pointer.
    board.addScene();
    board.setActiveDocumentScene(0);

    // The delete button, then the page left: no undo brings it back.
    VqTestPagePictures::picturesOn(*board.activeScene()).first()->remove(true);
    board.addScene();

    if (restart) {
        // The file must be gone once the close has finished. The test returns here because the
        // duplicate below needs the program still running.
        board.closing();
        m_fixture.reset();
        QVERIFY(!QFileInfo::exists(file));
        return;
    }
    const std::shared_ptr<VqDocumentProxy> copy = VqPersistenceManager::instance()->duplicateDocument(document);
    QVERIFY(copy);
    // Shows that the page itself was copied, so an empty images folder means the picture was left
    // out and not that the duplicate failed.
    QVERIFY(QFileInfo::exists(copy->persistencePath() + "/page000.svg"));
    QCOMPARE(VqTestFiles::namesIn(copy->persistencePath() + "/images"), QStringList());
}

void tst_VqPictureFileNames::duplicate_sharesOnePictureAsItsSourceDoes()
{
    constexpr int names = 6;
    const std::shared_ptr<VqGraphicsScene> page = m_fixture->board().activeScene();
    const std::shared_ptr<VqDocumentProxy> document = page->document();
    VqGraphicsPixmapItem *source = page->addImage(picture(QLatin1Char('A')), nullptr);
    QVERIFY(source);
    // The source is the first use and the loop adds five, for uses 1 to 5, which makes six items.
    for (int use = 1; use < names; ++use)
        m_fixture->board().duplicateItem(source);
    // Saved before duplicating, so that the page on disk names all six pictures and none counts as
    // unreferenced.
    m_fixture->board().persistCurrentScene(false, true);
    const QString images = document->persistencePath() + "/images";
    QCOMPARE(QDir(images).entryList(QDir::Files).size(), names);
    // Six names lead to one stored file. This is checked on the source first, because the same
    // figures for the copy prove nothing unless the source shares. Copying name by name would give
    // the copy six stored files.
    QCOMPARE(storedFilesIn(images), 1);

    const std::shared_ptr<VqDocumentProxy> copy = VqPersistenceManager::instance()->duplicateDocument(document);

    QVERIFY(copy);
    QCOMPARE(QDir(copy->persistencePath() + "/images").entryList(QDir::Files).size(), names);
    QCOMPARE(storedFilesIn(copy->persistencePath() + "/images"), 1);
}

void tst_VqPictureFileNames::pageOverTheReadBound_keepsTheFilesItNames_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("file");
    // toString() keeps the braces, so both the href and the file name carry them.
    const QString uuid = QUuid::createUuid().toString();
    QTest::newRow("audio") << "<audio xlink:href=\"audios/%1.mp3\"/>" << "audios/" + uuid + ".mp3";
    QTest::newRow("video") << "<video xlink:href=\"videos/%1.mp4\"/>" << "videos/" + uuid + ".mp4";
    // The href ends in a page fragment that is no part of the file name: the file to keep is the
    // .pdf without "#page=1".
    QTest::newRow("PDF") << "<foreignObject xlink:href=\"objects/%1.pdf#page=1\"/>" << "objects/" + uuid + ".pdf";
    QTest::newRow("picture") << "<image xlink:href=\"images/%1.png\"/>" << "images/" + uuid + ".png";
}

void tst_VqPictureFileNames::pageOverTheReadBound_keepsTheFilesItNames()
{
    QFETCH(QString, element);
    QFETCH(QString, file);
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), QStringLiteral("Long page"), true);
    QVERIFY(document);
    const QString folder = document->persistencePath();
    // The braced uuid is recovered from the file name, "{u}" from "audios/{u}.mp3", and put into
    // the element so that the page and the file agree.
    const QString uuid = QFileInfo(file).completeBaseName();
    const QString pagePath = VqSvgSubsetAdaptor::pageFilePath(folder, 1);
    QVERIFY(VqTestFiles::writeFile(pagePath, QStringLiteral("<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">%1")
                                                  .arg(element.arg(uuid)).toUtf8()));
    // Blank to past the bound, as a page of many strokes is.
    QFile page(pagePath);
    // One byte more than maximumPageFileBytes is the smallest size above the bound. The reference
    // stands at the very start of the page, yet the page as a whole must count as unreadable.
    QVERIFY(page.open(QIODevice::ReadWrite) && page.resize(VqSvgSubsetAdaptor::maximumPageFileBytes + 1));
    page.close();
    // Page 1 was written straight into the folder, so the document has to be told that it has a
    // second page.
    document->incPageCount();
    QVERIFY(VqTestFiles::writeFile(folder + QLatin1Char('/') + file));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Cannot open file " + pagePath + " for reading ..."));
    // A page that cannot be read might name any file, so the clean-up must give up on the whole
    // folder. Both warnings have to appear, which rules out the file surviving because its page
    // was never looked at.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("keeping every file of " + folder + ": cannot read page001.svg"));

    VqPersistenceManager::instance()->cleanupUnreferencedFiles(document);

    QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + file));
}

void tst_VqPictureFileNames::pagePastTheThousandth_keepsItsPicture_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("program closed") << "closed";
    QTest::newRow("program closed, the document from an archive") << "archive closed";
    QTest::newRow("duplicate") << "duplicate";
    QTest::newRow("archive added to a document") << "added";
}

void tst_VqPictureFileNames::pagePastTheThousandth_keepsItsPicture()
{
    QFETCH(QString, road);
    // Indexes run from 0 to 1000, so the last page is page1000.svg, the first name with four
    // digits. A search for three-digit names would miss it and take its picture for unreferenced.
    constexpr int pageCount = 1001;
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    const QString folder = writeLongDocument(pageCount, m_itemUuid);
    QVERIFY(!folder.isEmpty());
    // Opens the folder just written as a document, with its page count passed in.
    std::shared_ptr<VqDocumentProxy> document = repository->createDocument(QString(), "Year", false, folder, pageCount);
    QVERIFY(document);
    if (road.startsWith("archive") || road == "added") {
        const QString archive = m_fixture->filePath("year.vqz");
        repository->waitUntilWritten(document);
        QVERIFY(VqExportDocument().persistToFile(document, archive));
        // The target of an addition begins with one page of its own, while an import makes a
        // document of the archive's pages alone.
        const std::shared_ptr<VqDocumentProxy> imported = road == "added"
            ? repository->createDocument(QString(), "Target", true)
            : VqDocumentManager::instance()->importFile(QFile(archive), QString());
        QVERIFY(imported);
        if (road == "added")
            QCOMPARE(VqDocumentManager::instance()->addFilesToDocument(imported, {archive}), 1);
        document = imported;
    }
    const int lastPage = document->pageCount() - 1;
    // Added to a one-page target, the 1001 pages make 1002 and the last index is 1001; on the
    // other roads it is 1000. A page dropped on the way would show here, before any file is looked
    // for.
    QCOMPARE(lastPage, road == "added" ? pageCount : pageCount - 1);

    // Matches both "closed" and "archive closed". The "added" road needs no further step, as the
    // addition itself is under test.
    if (road.endsWith("closed")) {
        closeAfterEditing(document);
    } else if (road == "duplicate") {
        document = repository->duplicateDocument(document);
        QVERIFY(document);
    }

    const QString file = pictureFileOf(document, lastPage);
    QVERIFY2(QFileInfo::exists(file), qPrintable(QStringLiteral("the last page names %1").arg(file)));
    QCOMPARE(VqTestFiles::readFile(file), picture('A'));
}

void tst_VqPictureFileNames::closing_keepsTheFilesAPageNamesAsItsReaderReadsIt_data()
{
    QTest::addColumn<QByteArray>("page"); // page 1; %1 and %2 stand for two uuids
    QTest::addColumn<bool>("inUtf16");
    // In XML &#x7B; and &#x7D; are the two braces. The reader decodes them, but a plain text
    // search of the page for "{uuid}" would find nothing and take both files for unreferenced.
    const QByteArray referenced = VqTestDocumentFiles::pictureElement("%1", "images/&#x7B;%1&#x7D;.png")
        + VqTestDocumentFiles::pictureElement("%2", "images/&#x7B;%2&#x7D;.png");
    QTest::newRow("names written with character references") << VqTestDocumentFiles::pageFile(referenced) << false;
    const QByteArray plain = VqTestDocumentFiles::pictureElement("%1", "images/{%1}.png")
        + VqTestDocumentFiles::pictureElement("%2", "images/{%2}.png");
    // The declaration is changed to match the bytes, which are converted when the test writes the
    // page.
    QTest::newRow("a page in UTF-16") << VqTestDocumentFiles::pageFile(plain).replace("UTF-8", "UTF-16") << true;
}

void tst_VqPictureFileNames::closing_keepsTheFilesAPageNamesAsItsReaderReadsIt()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, inUtf16);
    const QString folder = VqPersistenceManager::generateUniqueDocumentPath();
    const QString pagePath = VqSvgSubsetAdaptor::pageFilePath(folder, 1);
    QStringList kept;
    for (const QString &placeholder : {QStringLiteral("%1"), QStringLiteral("%2")}) {
        const QUuid uuid = QUuid::createUuid();
        // Replaces each occurrence, so the item's uuid and its href get the same value and name
        // the file stored just below.
        page.replace(placeholder.toLatin1(), uuid.toString(QUuid::WithoutBraces).toLatin1());
        kept.append(VqItemFiles::imageFilePath(folder, uuid, QStringLiteral("png")));
        QVERIFY(VqTestFiles::writeFile(kept.last(), picture('A')));
    }
    // Writes two empty pages; page 1 is replaced afterwards, so this has to come first or it would
    // overwrite the page under test.
    QVERIFY(VqTestDocumentFiles::writeDocumentFolder(folder, "Lesson", {QByteArray(), QByteArray()}));
    // The byte order mark tells an XML reader which byte order the UTF-16 text has.
    QStringEncoder utf16(QStringConverter::Utf16, QStringConverter::Flag::WriteBom);
    QVERIFY(VqTestFiles::writeFile(pagePath, inUtf16 ? QByteArray(utf16(QString::fromUtf8(page))) : page));
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Lesson", false, folder, 2);
    QVERIFY(document);
    // A page its reader cannot read may name any file: then none goes.
    const bool readable = VqSvgSubsetAdaptor::readPageElements(pagePath, [](const QXmlStreamReader &) {});
    QVERIFY(readable || inUtf16);
    if (readable)
        QCOMPARE(VqTestPagePictures::picturesOn(*VqSvgSubsetAdaptor::loadScene(document, 1)).size(), 2);
    else
        QTest::ignoreMessage(QtWarningMsg, qPrintable("keeping every file of " + folder + ": cannot read page001.svg"));

    closeAfterEditing(document);

    for (const QString &file : std::as_const(kept))
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
}

void tst_VqPictureFileNames::pictureDeletedForGood_leavesTheOneThatRepeatedItsUuid_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("archive imported as a document") << "imported";
    QTest::newRow("archive added to a document") << "added";
    QTest::newRow("page copied into another document") << "copied";
    QTest::newRow("document set imported") << "set";
}

void tst_VqPictureFileNames::pictureDeletedForGood_leavesTheOneThatRepeatedItsUuid()
{
    QFETCH(QString, road);
    // A page made elsewhere whose two pictures carry one item uuid, and so name one file.
    const QByteArray uuid = m_itemUuid.toString(QUuid::WithoutBraces).toLatin1();
    // Two identical elements. Unless the page's arrival gives them separate files, deleting one
    // picture would take away the file the other still shows.
    const QByteArray twice = VqTestDocumentFiles::pictureElement(uuid, "images/{" + uuid + "}.png").repeated(2);
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    VqDocumentManager *documents = VqDocumentManager::instance();
    std::shared_ptr<VqDocumentProxy> document;
    if (road == "set") {
        const QString archive = m_fixture->filePath("lessons.vqx");
        QVERIFY(VqTestZip::writeZip(archive, {{"Set/metadata.rdf", VqTestDocumentFiles::metadataFile("Set lesson")},
                                              {"Set/page000.svg", VqTestDocumentFiles::pageFile(twice)},
                                              {"Set/images/{" + uuid + "}.png", picture('A')}}));
        const QFileInfoList folders = documents->importDocumentSet(archive, VqSettings::userDocumentDirectory());
        QCOMPARE(folders.size(), 1);
        repository->createDocumentProxies(folders, true);
        // This proxy is made from the folder path, and its page count is set here because the page
        // index below is derived from it.
        document = std::make_shared<VqDocumentProxy>(folders.first().filePath());
        document->setPageCount(1);
    } else {
        const QString folder = VqPersistenceManager::generateUniqueDocumentPath();
        QVERIFY(VqTestDocumentFiles::writeDocumentFolder(folder, "Lesson", {twice}));
        QVERIFY(VqTestFiles::writeFile(VqItemFiles::imageFilePath(folder, m_itemUuid, QStringLiteral("png")), picture('A')));
        const std::shared_ptr<VqDocumentProxy> lesson = repository->createDocument(QString(), "Lesson", false, folder, 1);
        QVERIFY(lesson);
        const QString archive = m_fixture->filePath("lesson.vqz");
        repository->waitUntilWritten(lesson);
        QVERIFY(VqExportDocument().persistToFile(lesson, archive));
        // An imported document has the lesson's page at index 0. A target already has a page
        // there, so the added or copied page becomes index 1; taking the last page covers both
        // cases.
        document = road == "imported" ? documents->importFile(QFile(archive), QString())
                                      : repository->createDocument(QString(), "Target", true);
        QVERIFY(document);
        if (road == "added")
            QCOMPARE(documents->addFilesToDocument(document, {archive}), 1);
        else if (road == "copied")
            repository->copyDocumentScene(lesson, 0, document, 1);
    }
    const int pageIndex = document->pageCount() - 1;

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, pageIndex);
    QVERIFY(page);
    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*page);
    QCOMPARE(pictures.size(), 2);
    page->removeItem(pictures.first());
    QVERIFY(page->deleteItem(pictures.first()));
    // Saved without the deleted picture, so the first href in the page file, which pictureFileOf()
    // returns, belongs to the survivor.
    QVERIFY(VqSvgSubsetAdaptor::persistScene(document, page, pageIndex));

    // Loaded again from disk, so the count of one picture describes what was saved and not the
    // scene still in memory.
    const std::shared_ptr<VqGraphicsScene> saved = VqSvgSubsetAdaptor::loadScene(document, pageIndex);
    QVERIFY(saved);
    QCOMPARE(VqTestPagePictures::picturesOn(*saved).size(), 1);
    const QString file = pictureFileOf(document, pageIndex);
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QCOMPARE(VqTestFiles::readFile(file), picture('A'));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
VQ_TEST_CLASS(tst_VqPictureFileNames)
#include "tst_VqPictureFileNames.moc"
