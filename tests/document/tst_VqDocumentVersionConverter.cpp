// Converting a document of the id-numbered page layout back to positional page
// files: the question, the renames, the image copies and the failures.
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRepositoryContext.h"
#include "support/VqTestRunner.h"

#include "document/VqDocumentProxy.h"
#include "document/VqDocumentVersionConverter.h"
#include "document/VqPersistenceManager.h"
#include "document/VqToc.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <limits>
#include <memory>

namespace {
using Result = VqDocumentVersionConverter::Result;
using BoxKind = VqTestRepositoryContext::BoxKind;

// The rename test compares this with the whole title of the question box, so a change of wording
// in the converter has to be made here too.
const QString questionTitle = QStringLiteral("This document was created using Veltro 1.8");

// The pattern brings its own leading slash, so folder must come without a trailing one. Number 1
// with "/page%1.svg" gives folder/page001.svg.
QString numberedFile(const QString &folder, const QString &pattern, int number)
{
    return folder + VqFileSystemUtils::formatThreeDigits(pattern, number);
}

QString converterPagePath(const QString &folder, int number)
{
    return numberedFile(folder, QStringLiteral("/page%1.svg"), number);
}

QString converterThumbnailPath(const QString &folder, int number)
{
    return numberedFile(folder, QStringLiteral("/page%1.thumbnail.jpg"), number);
}

// Page and thumbnail files named by ids, each telling which id it was written
// under, and the table listing the ids in page order.
bool writeIdNumberedPages(const QString &folder, const QList<int> &ids)
{
    // The table is filled in memory while the files are written, and reaches the disk only with
    // save() below.
    VqToc toc(folder);
    for (int position = 0; position < ids.size(); ++position) {
        const QByteArray id = QByteArray::number(ids.at(position));
        if (!VqTestFiles::writeFile(converterPagePath(folder, ids.at(position)), "page " + id)
            || !VqTestFiles::writeFile(converterThumbnailPath(folder, ids.at(position)), "thumbnail " + id))
            return false;
        // The list index is the page's place in the document and the value is the number in its
        // file name. With {1, 0} the first page lies in page001.svg and the second in page000.svg.
        toc.setPageId(position, ids.at(position));
    }
    toc.save();
    // The table file itself is looked for, so a save that wrote nothing stops the test here and
    // not in a later comparison.
    return QFile::exists(folder + QStringLiteral("/toc.json"));
}

// Reads the table afresh from disk, so a test sees what was saved and not what some object still
// holds in memory. A table that cannot be loaded gives an empty list, which makes a comparison
// with expected ids fail.
QList<int> tocIdsIn(const QString &folder)
{
    VqToc toc(folder);
    QList<int> ids;
    if (toc.load()) {
        for (int position = 0; position < toc.pageCount(); ++position)
            ids.append(toc.pageId(position));
    }
    return ids;
}

// One page holding one picture of the images folder, listed with assets.
bool writePictureDocument(const QString &folder, const QString &href, const QUuid &itemUuid,
                          const QStringList &assets)
{
    // The three texts go in with a single arg() call, so a percent sign inside href is not taken
    // for a placeholder. The uuid is written without braces here, while the file name of a copied
    // picture carries them.
    const QString page = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:vq=\"%1\""
        " version=\"1.1\" vq:version=\"4.8.0\" viewBox=\"-400 -300 800 600\" vq:nominal-size=\"800x600\">\n"
        "    <image xlink:href=\"%2\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" vq:uuid=\"%3\"/>\n"
        "</svg>\n").arg(VqSettings::documentNamespaceUri, href, itemUuid.toString(QUuid::WithoutBraces));
    VqToc toc(folder);
    // Id 0 at position 0 is already in place, so the conversion has no page to rename and the
    // tests see the picture step alone.
    toc.setPageId(0, 0);
    // The listed assets are independent of the href on the page, so a test can list only a sound
    // although the page shows a picture.
    toc.setPageAssets(0, assets);
    toc.save();
    return VqTestFiles::writeFile(converterPagePath(folder, 0), page.toUtf8());
}
} // namespace

// Every test gets a new repository context, which answers and records message boxes, and a new
// temporary document. Most tests write pages into the document's folder, run
// convertTemporaryDocument() and then check three things: the files on disk, the metadata and page
// count of the proxy, and the boxes that were asked.
class tst_VqDocumentVersionConverter final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void convert_renamesPagesToTheirPositions_data();
    void convert_renamesPagesToTheirPositions();
    void convert_withoutConversion_changesNothing_data();
    void convert_withoutConversion_changesNothing();
    void convert_withoutDocument_asksNothing();
    void convert_failedRename_keepsTableAndVersion();
    void convert_copiesPicturesOfPagesWithImageAssets_data();
    void convert_copiesPicturesOfPagesWithImageAssets();
    void convert_pictureOutsideDocument_leavesItAlone();

private:
    // Sets the version, queues one answer for the question and runs the converter on the proxy of
    // m_document.
    Result convertTemporaryDocument(const QString &version, bool agree);

    std::unique_ptr<VqTestRepositoryContext> m_repository;
    std::unique_ptr<VqTemporaryDocument> m_document;
};

void tst_VqDocumentVersionConverter::init()
{
    // Each unexpected warning fails the test. A test that provokes one has to announce it with
    // QTest::ignoreMessage() before converting. Qt forgets the pattern after each test function,
    // so it is set again here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_repository = std::make_unique<VqTestRepositoryContext>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
}

void tst_VqDocumentVersionConverter::cleanup()
{
    // Goes first, while the document and the repository context still exist. The two are then
    // released in the reverse order of their creation in init().
    VqPersistenceManager::destroy();
    m_document.reset();
    m_repository.reset();
}

VqDocumentVersionConverter::Result tst_VqDocumentVersionConverter::convertTemporaryDocument(const QString &version,
                                                                                           bool agree)
{
    // A null version stands for a document without the entry, so nothing is set at all. An empty
    // but non-null string would be stored.
    if (!version.isNull())
        m_document->proxy()->setMetaData(VqSettings::documentVersionKey, version);
    // Queued even when no question is expected; the tests then check that no box was recorded. One
    // answer is also enough for the failing conversion, whose second box is a warning.
    m_repository->queueAnswers({agree});
    return VqDocumentVersionConverter(m_document->proxy()).convert();
}

void tst_VqDocumentVersionConverter::convert_renamesPagesToTheirPositions_data()
{
    QTest::addColumn<QList<int>>("ids");
    // Each page wants the name the other one holds, page001 to page000 and page000 to page001, so
    // no order of direct renames works and one file has to step aside first.
    QTest::newRow("two-cycle") << QList<int>{1, 0};
    // Here page005 becomes page000 and page000 becomes page001. The second rename has to come
    // first, or a page would be overwritten.
    QTest::newRow("chain") << QList<int>{5, 0};
    // Here page001 becomes page000, which frees the name that page007 needs.
    QTest::newRow("chain ending on its start") << QList<int>{1, 7};
    // No file changes its name, yet the table still has to go and the version still has to change.
    QTest::newRow("already in place") << QList<int>{0, 1};
    // An interim number found by adding one to the highest id would overflow int here.
    QTest::newRow("largest possible id") << QList<int>{std::numeric_limits<int>::max(), 0};
}

void tst_VqDocumentVersionConverter::convert_renamesPagesToTheirPositions()
{
    QFETCH(QList<int>, ids);
    const QString folder = m_document->path();
    QVERIFY(writeIdNumberedPages(folder, ids));

    QCOMPARE(convertTemporaryDocument(QStringLiteral("4.9.0"), true), Result::Converted);

    // The complete listing also shows that toc.json is gone, that no file is left under an interim
    // name, and that the metadata has been written to disk.
    QCOMPARE(VqTestFiles::namesIn(folder),
             QStringList({"metadata.rdf", "page000.svg", "page000.thumbnail.jpg", "page001.svg",
                          "page001.thumbnail.jpg"}));
    // The content tells where a file came from. For {5, 0}, page000.svg must read "page 5" and
    // page001.svg "page 0", and the thumbnails must have moved along with their pages.
    for (int position = 0; position < ids.size(); ++position) {
        const QByteArray id = QByteArray::number(ids.at(position));
        QCOMPARE(VqTestFiles::readFile(converterPagePath(folder, position)), "page " + id);
        QCOMPARE(VqTestFiles::readFile(converterThumbnailPath(folder, position)), "thumbnail " + id);
    }
    // A second proxy on the same folder is asked, so the version must have been stored and not
    // only changed in the converted proxy.
    QCOMPARE(VqDocumentProxy(folder).metaData(VqSettings::documentVersionKey).toString(), QStringLiteral("4.8.0"));
    // The proxy handed to the converter must learn the page count as well.
    QCOMPARE(m_document->proxy()->pageCount(), ids.size());
    QCOMPARE(m_repository->askedBoxes().size(), 1);
    QCOMPARE(m_repository->askedBoxes().first().kind, BoxKind::Question);
    QCOMPARE(m_repository->askedBoxes().first().title, questionTitle);
}

void tst_VqDocumentVersionConverter::convert_withoutConversion_changesNothing_data()
{
    QTest::addColumn<QString>("version"); // null: no "Version"
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("withTable");
    // The expected Result as a number: 3 where no question is asked, 0 where the user declines,
    // and 2 where the user agrees but the table is missing.
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("asked");
    QTest::newRow("no version") << QString() << true << true << 3 << false;
    QTest::newRow("current version") << "4.8.0" << true << true << 3 << false;
    QTest::newRow("old version") << "4.1" << true << true << 3 << false;
    QTest::newRow("newer layout, declined") << "4.9.0" << false << true << 0 << true;
    QTest::newRow("later layout, declined") << "5.0" << false << true << 0 << true;
    // The question is still asked, so it comes before the missing table is noticed. Unlike after a
    // failed rename, no warning box follows.
    QTest::newRow("newer layout without table") << "4.9.0" << true << false << 2 << true;
}

void tst_VqDocumentVersionConverter::convert_withoutConversion_changesNothing()
{
    QFETCH(QString, version);
    QFETCH(bool, agree);
    QFETCH(bool, withTable);
    QFETCH(int, result);
    QFETCH(bool, asked);
    const QString folder = m_document->path();
    // Swapped ids make an unwanted conversion visible, because pages already in place would keep
    // their names.
    QVERIFY(writeIdNumberedPages(folder, {1, 0}));
    if (!withTable)
        QVERIFY(QFile::remove(folder + QStringLiteral("/toc.json")));
    // Taken after the table may have been removed and before the version is set, so even setting
    // the version must leave the folder as it was.
    const QStringList before = VqTestFiles::treeWithContents(folder);

    QCOMPARE(int(convertTemporaryDocument(version, agree)), result);

    QCOMPARE(VqTestFiles::treeWithContents(folder), before);
    // A missing entry reads as an empty string, which equals the null version of the first row.
    QCOMPARE(m_document->proxy()->allMetaData().value(VqSettings::documentVersionKey).toString(), version);
    QCOMPARE(m_repository->askedBoxes().size(), asked ? 1 : 0);
}

void tst_VqDocumentVersionConverter::convert_withoutDocument_asksNothing()
{
    QCOMPARE(VqDocumentVersionConverter(nullptr).convert(), Result::NothingToDo);
    QVERIFY(m_repository->askedBoxes().isEmpty());
}

// A folder in the way of a page's new name stops the conversion, for root too.
void tst_VqDocumentVersionConverter::convert_failedRename_keepsTableAndVersion()
{
    const QString folder = m_document->path();
    // The first two pages only swap names. The third has to go from page005.svg to page002.svg,
    // the name that the folder made below occupies.
    QVERIFY(writeIdNumberedPages(folder, {1, 0, 5}));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("page002.svg")));
    // Has to stand before the conversion. It lets this one warning pass, and fails the test if the
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^document conversion failed: .*page")));

    QCOMPARE(convertTemporaryDocument(QStringLiteral("4.9.0"), true), Result::Failed);

    // The first two pages were swapped before the failure; the table says so.
    QCOMPARE(tocIdsIn(folder), QList<int>({0, 1, 99999}));
    QCOMPARE(VqTestFiles::readFile(converterPagePath(folder, 0)), "page 1");
    QCOMPARE(VqTestFiles::readFile(converterPagePath(folder, 1)), "page 0");
    // The third page ends under 99999, which is neither its old id nor its position. The table
    // names the same number, so the two still agree and the page can be found.
    QCOMPARE(VqTestFiles::readFile(converterPagePath(folder, 99999)), "page 5");
    // The version was set in memory only, and a failed conversion must not write the metadata to
    // disk.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/metadata.rdf")));
    QCOMPARE(m_document->proxy()->metaData(VqSettings::documentVersionKey).toString(), QStringLiteral("4.9.0"));
    // The count stays at its initial zero, since the proxy is told the number of pages only when
    // the conversion succeeds.
    QCOMPARE(m_document->proxy()->pageCount(), 0);
    // The question comes first, then the warning about the failure.
    QCOMPARE(m_repository->askedBoxes().size(), 2);
    QCOMPARE(m_repository->askedBoxes().last().kind, BoxKind::Warning);
    QCOMPARE(m_repository->askedBoxes().last().title, QStringLiteral("Document conversion failed"));
}

void tst_VqDocumentVersionConverter::convert_copiesPicturesOfPagesWithImageAssets_data()
{
    QTest::addColumn<QStringList>("assets");
    QTest::addColumn<bool>("copied");
    // Both rows convert the same page with the same picture; only the asset list differs, and it
    // alone decides whether the picture is copied.
    QTest::newRow("image and audio assets")
        << QStringList{"images/{5e6f7a8b-0000-4000-8000-000000000001}.png", "audios/a.mp3"} << true;
    QTest::newRow("audio asset only") << QStringList{"audios/a.mp3"} << false;
}

void tst_VqDocumentVersionConverter::convert_copiesPicturesOfPagesWithImageAssets()
{
    QFETCH(QStringList, assets);
    QFETCH(bool, copied);
    // Needed for pages with a real picture; the rename tests convert plain text files without it.
    VqPageTestEnvironment scenes;
    const QString folder = m_document->path();
    const QString sharedImage = QStringLiteral("images/{5e6f7a8b-0000-4000-8000-000000000001}.png");
    QVERIFY(QDir(folder).mkdir(QStringLiteral("images")));
    QVERIFY(QImage(2, 2, QImage::Format_RGB32).save(m_document->filePath(sharedImage)));
    const QUuid itemUuid = QUuid::createUuid();
    QVERIFY(writePictureDocument(folder, sharedImage, itemUuid, assets));

    QCOMPARE(convertTemporaryDocument(QStringLiteral("4.9.0"), true), Result::Converted);

    // The copy is named after the item's uuid with braces, images/{uuid}.png, although the page
    // file writes that uuid without them.
    const QString itemImage = m_document->filePath(QStringLiteral("images/%1.png").arg(itemUuid.toString()));
    QCOMPARE(QFile::exists(itemImage), copied);
    // Equal bytes mean that the file was copied as it is, not decoded and saved again.
    if (copied)
        QCOMPARE(VqTestFiles::readFile(itemImage), VqTestFiles::readFile(m_document->filePath(sharedImage)));
    // The original stays, whether or not it was copied.
    QVERIFY(QFile::exists(m_document->filePath(sharedImage)));
}

void tst_VqDocumentVersionConverter::convert_pictureOutsideDocument_leavesItAlone()
{
    VqPageTestEnvironment scenes;
    QTemporaryDir outer;
    QVERIFY(outer.isValid());
    // Two levels below the outer folder, so "../../victim.png" on the page leads to the file
    // written there. The listed asset starts with images/ but also leaves the document, ending at
    // a/victim.png.
    const QString folder = outer.filePath(QStringLiteral("a/lesson"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/images")));
    QVERIFY(VqTestFiles::writeFile(outer.filePath(QStringLiteral("victim.png")), "victim"));
    QVERIFY(writePictureDocument(folder, QStringLiteral("../../victim.png"), QUuid::createUuid(),
                                 {QStringLiteral("images/../../victim.png")}));
    // The document lies in a folder of the test's own, so the proxy is built by hand and
    // convertTemporaryDocument() cannot be used.
    const auto record = std::make_shared<VqDocumentProxy>();
    record->setPersistencePath(folder);
    record->setMetaData(VqSettings::documentVersionKey, QStringLiteral("4.9.0"));
    m_repository->queueAnswers({true});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused file reference .*victim")));

    // A refused picture costs only its copy; the conversion as a whole still succeeds.
    QCOMPARE(VqDocumentVersionConverter(record).convert(), Result::Converted);

    // Each level is listed in turn, from the outer folder down to images, so a copy placed in one
    // of them would show.
    QCOMPARE(VqTestFiles::namesIn(outer.path()), QStringList({"a", "victim.png"}));
    QCOMPARE(VqTestFiles::namesIn(outer.filePath(QStringLiteral("a"))), QStringList({"lesson"}));
    QCOMPARE(VqTestFiles::readFile(outer.filePath(QStringLiteral("victim.png"))), QByteArray("victim"));
    QVERIFY(VqTestFiles::namesIn(folder + QStringLiteral("/images")).isEmpty());
}

VQ_TEST_CLASS(tst_VqDocumentVersionConverter)
#include "tst_VqDocumentVersionConverter.moc"
