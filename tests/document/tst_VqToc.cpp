// The table of contents of the id-numbered page layout and its file "toc.json".
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "document/VqToc.h"

#include <QTest>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <limits>

namespace {
QString tocPathIn(const QTemporaryDir &folder)
{
    return folder.filePath(QStringLiteral("toc.json"));
}
} // namespace

// A table gives each page position an id and, if set, a uuid and a list of assets. The tests work
// on a toc.json in a temporary folder of their own; VqToc is given only the folder and adds the
// file name itself.
class tst_VqToc final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void save_thenLoad_givesTheSameTable();
    void save_indentsOneBlankPerLevel();
    void save_withoutChanges_writesNothing();
    void load_malformedFile_fails_data();
    void load_malformedFile_fails();
    void load_missingFile_fails();
    void load_nextIdFollowsLargestId();
    void load_largestPossibleId_leavesNoIdToInsert();
    void insertPage_acceptsPositionsUpToTheEnd_data();
    void insertPage_acceptsPositionsUpToTheEnd();
    void setPageId_beyondTheEnd_growsTable();
    void movePage_reordersEntries();
};

void tst_VqToc::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqToc::save_thenLoad_givesTheSameTable()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QUuid uuid = QUuid::createUuid();
    // Four blanks are one level of indentation in Qt's JSON output, so a name holding them would
    // suffer if narrowing the indentation to one blank touched strings.
    const QStringList assets = {QStringLiteral("images/four    blanks.png"), QStringLiteral("audios/a.mp3")};
    VqToc written(folder.path());
    written.setPageId(0, 7);
    written.setPageUuid(0, uuid);
    written.setPageAssets(0, assets);
    // Ids don't follow the positions: page 1 has the smaller id here.
    written.setPageId(1, 3);
    written.save();

    VqToc read(folder.path());
    QVERIFY(read.load());

    QCOMPARE(read.version(), VqToc::currentVersion);
    QCOMPARE(read.pageCount(), 2);
    QCOMPARE(read.pageId(0), 7);
    QCOMPARE(read.pageUuid(0), uuid);
    QCOMPARE(read.pageAssets(0), assets);
    QCOMPARE(read.pageId(1), 3);
    // Page 1 was given only an id, and loading must not invent an asset list for it.
    QVERIFY(!read.hasPageAssets(1));
    QCOMPARE(read.findPageByUuid(uuid), 0);
}

void tst_VqToc::save_indentsOneBlankPerLevel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QUuid uuid = QUuid::fromString(QStringLiteral("5e6f7a8b-0000-4000-8000-000000000001"));
    VqToc toc(folder.path());
    toc.setPageId(0, 0);
    toc.setPageUuid(0, uuid);
    toc.setPageAssets(0, {QStringLiteral("images/a    b.png")});

    toc.save();

    // Keys are in alphabetical order whatever the order of the calls. An asset sits at level four
    // and so has four blanks before it, while the four blanks inside its name stay.
    QCOMPARE(VqTestFiles::readFile(tocPathIn(folder)),
             QByteArray("{\n"
                        " \"pages\": [\n"
                        "  {\n"
                        "   \"assets\": [\n"
                        "    \"images/a    b.png\"\n"
                        "   ],\n"
                        "   \"id\": 0,\n"
                        "   \"uuid\": \"5e6f7a8b-0000-4000-8000-000000000001\"\n"
                        "  }\n"
                        " ],\n"
                        " \"version\": \"1.0\"\n"
                        "}\n"));
}

void tst_VqToc::save_withoutChanges_writesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    VqToc toc(folder.path());
    toc.save();
    // A new table with nothing set counts as unchanged, so save() leaves no empty file behind.
    QVERIFY(!QFile::exists(tocPathIn(folder)));
}

void tst_VqToc::load_malformedFile_fails_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("version"); // a new table's 1.0 stays until the file names one
    QTest::addColumn<QList<int>>("ids");
    // The text breaks off after its 11 characters, which is the position named in the warning.
    QTest::newRow("no JSON") << QByteArray("{\"pages\": [") << "^Parse error reading TOC: .* at 11$" << "1.0"
                             << QList<int>();
    QTest::newRow("array at top") << QByteArray("[]") << "^Error reading TOC: JSON document is not an object$"
                                  << "1.0" << QList<int>();
    // The version is taken over even though the pages are unusable.
    QTest::newRow("pages not an array") << QByteArray(R"({"version": "2.1", "pages": {}})")
                                        << "^Error reading TOC: pages is not an array$" << "2.1" << QList<int>();
    // The entry before the bad one is kept, and the bad one still takes up a position, with id 0.
    QTest::newRow("entry not an object") << QByteArray(R"({"version": "1.0", "pages": [{"id": 3}, 7]})")
                                         << "^Error reading TOC: JSON entry is not an object$" << "1.0"
                                         << QList<int>{3, 0};
}

void tst_VqToc::load_malformedFile_fails()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    QFETCH(QString, version);
    QFETCH(QList<int>, ids);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(VqTestFiles::writeFile(tocPathIn(folder), content));
    VqToc toc(folder.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    // A failed load doesn't empty the table: what could be read before the error stays, as the
    // checks below show.
    QVERIFY(!toc.load());

    QCOMPARE(toc.version(), QVersionNumber::fromString(version));
    QList<int> readIds;
    for (int index = 0; index < toc.pageCount(); ++index)
        readIds.append(toc.pageId(index));
    QCOMPARE(readIds, ids);
}

void tst_VqToc::load_missingFile_fails()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    VqToc toc(folder.path());
    // A missing file gives only a debug message; a warning would fail the test because of the
    // pattern set in init().
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Cannot load TOC: Cannot open file \"%1\"")
                                                        .arg(tocPathIn(folder))));
    QVERIFY(!toc.load());
    QCOMPARE(toc.pageCount(), 0);
}

void tst_VqToc::load_nextIdFollowsLargestId()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(VqTestFiles::writeFile(tocPathIn(folder),
                                   R"({"version": "1.0", "pages": [{"id": 0}, {"id": 5}, {"id": 2}]})"));
    VqToc toc(folder.path());
    QVERIFY(toc.load());

    // The next id is one above the largest loaded, 5 + 1 = 6, and not the page count of 3.
    QCOMPARE(toc.insertPage(3), 6);
    QCOMPARE(toc.insertPage(0), 7);
    QCOMPARE(toc.pageId(0), 7);
    // The page appended at 3 with id 6 was pushed to 4 by the insertion at the front.
    QCOMPARE(toc.pageId(4), 6);
}

void tst_VqToc::load_largestPossibleId_leavesNoIdToInsert()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    constexpr int largestId = std::numeric_limits<int>::max();
    VqToc written(folder.path());
    written.setPageId(0, largestId);
    written.setPageId(1, 0);
    written.save();

    VqToc toc(folder.path());
    QVERIFY(toc.load());

    QCOMPARE(toc.pageId(0), largestId);
    // There is no int above the largest id, so insertPage() returns -1 and adds nothing instead of
    // overflowing.
    QCOMPARE(toc.insertPage(2), -1);
    QCOMPARE(toc.pageCount(), 2);
}

void tst_VqToc::insertPage_acceptsPositionsUpToTheEnd_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::newRow("first") << 0 << 0;
    // The page count itself is a valid position; one more is not.
    QTest::newRow("append") << 2 << 0;
    QTest::newRow("beyond the end") << 3 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void tst_VqToc::insertPage_acceptsPositionsUpToTheEnd()
{
    QFETCH(int, index);
    QFETCH(int, id);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    VqToc toc(folder.path());
    // Grows the table to two entries, with id 0 filled in at position 0. Unlike loading, setting
    // id 9 doesn't advance the id given out next, so an accepted insertion gets 0.
    toc.setPageId(1, 9);

    QCOMPARE(toc.insertPage(index), id);

    QCOMPARE(toc.pageCount(), id < 0 ? 2 : 3);
    if (id >= 0)
        QCOMPARE(toc.pageId(index), id);
}

void tst_VqToc::setPageId_beyondTheEnd_growsTable()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    VqToc toc(folder.path());
    toc.setPageId(2, 1);

    // Positions 3 to 9 are filled with entries of id 0, without uuid or assets. Beyond the table
    // pageId() gives -1, so the two cases can be told apart.
    toc.setPageId(10, 4);

    QCOMPARE(toc.pageCount(), 11);
    QCOMPARE(toc.pageId(10), 4);
    QCOMPARE(toc.pageId(5), 0);
    QCOMPARE(toc.pageId(11), -1);
    QCOMPARE(toc.pageUuid(5), QUuid());
    QCOMPARE(toc.pageAssets(5), QStringList());
}

void tst_VqToc::movePage_reordersEntries()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    VqToc toc(folder.path());
    for (int index = 0; index < 3; ++index)
        toc.setPageId(index, 10 + index);

    // The target is the position the entry has afterwards: 10, 11, 12 becomes 11, 12, 10.
    toc.movePage(0, 2);
    toc.movePage(0, 3); // no such position: nothing moves

    QCOMPARE(QList<int>({toc.pageId(0), toc.pageId(1), toc.pageId(2)}), QList<int>({11, 12, 10}));
}

VQ_TEST_CLASS(tst_VqToc)
#include "tst_VqToc.moc"
