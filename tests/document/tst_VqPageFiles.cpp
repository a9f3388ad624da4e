/*
 * Checks how page files are named and how they are read into a DOM document. The reading tests
 * each put a page000.svg of some kind, or none, into a temporary folder and pass its path to
 * loadSvgDocument(). A good page must keep its prefixed attribute names, while whatever cannot be
 * read or parsed must give a null document. Expected log messages are announced before the call,
 * since init() turns each other warning into a failure.
 */
#include "document/VqAssetPageFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "document/VqPageFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class tst_VqPageFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void pageFileName_data();
    void pageFileName();

    void loadSvgDocumentKeepsPrefixedNames();
    void loadSvgDocumentOfMissingFileIsNull();
    void loadSvgDocumentOfBrokenFileIsNull();
    void loadSvgDocumentReadsNoEndlessOrOversizedFile_data();
    void loadSvgDocumentReadsNoEndlessOrOversizedFile();
};

void tst_VqPageFiles::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqPageFiles::pageFileName_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("name");
    QTest::newRow("first page") << 0 << "page000.svg";
    QTest::newRow("eighth page") << 7 << "page007.svg";
    QTest::newRow("three digits") << 999 << "page999.svg";
    // Three digits are a minimum width, so index 1000 gives a longer name instead of a shortened
    // one that would clash with another page.
    QTest::newRow("four digits kept whole") << 1000 << "page1000.svg";
}

void tst_VqPageFiles::pageFileName()
{
    QFETCH(int, pageIndex);
    QFETCH(QString, name);
    // The leading colons reach the free function; the test slot of the same name would hide it
    // otherwise.
    QCOMPARE(::pageFileName(pageIndex), name);
}

void tst_VqPageFiles::loadSvgDocumentKeepsPrefixedNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(VqAssetPageFiles::writePage(dir.path(), 0, QStringLiteral("<foreignObject vq:src=\"widgets/{w}.wgt\"/>")));

    const QDomDocument page = loadSvgDocument(dir.filePath(QStringLiteral("page000.svg")));

    const QDomElement widget = page.documentElement().firstChildElement(QStringLiteral("foreignObject"));
    // The attribute is asked for by its full prefixed name, without a namespace lookup.
    QCOMPARE(widget.attribute(QStringLiteral("vq:src")), QStringLiteral("widgets/{w}.wgt"));
}

void tst_VqPageFiles::loadSvgDocumentOfMissingFileIsNull()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No message is announced here, so a warning about the missing file would fail the test.
    QVERIFY(loadSvgDocument(dir.filePath(QStringLiteral("page000.svg"))).isNull());
}

void tst_VqPageFiles::loadSvgDocumentOfBrokenFileIsNull()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray page = VqAssetPageFiles::pageText(QStringLiteral("<image/>"));
    // Without its last 12 bytes the text breaks off before the root element is closed, so the file
    // can be read but not parsed.
    QVERIFY(VqTestFiles::writeFile(dir.filePath(QStringLiteral("page000.svg")), page.left(page.size() - 12)));
    // This is a debug message, which failOnWarning() does not cover; the announcement makes the
    // test fail if it is not logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
        "^Error reading content of  .*page000.svg \nError: .* Line: \\d+ Column: \\d+$")));

    QVERIFY(loadSvgDocument(dir.filePath(QStringLiteral("page000.svg"))).isNull());
}

void tst_VqPageFiles::loadSvgDocumentReadsNoEndlessOrOversizedFile_data()
{
    using Kind = VqTestFiles::NotABoundedFile;
    QTest::addColumn<Kind>("kind");
    QTest::newRow("a link to /dev/zero") << Kind::LinkToEndlessDevice;
    // Opening a pipe for reading normally blocks until somebody writes to it, so a plain open
    // would hang the test.
    QTest::newRow("a pipe") << Kind::Pipe;
    QTest::newRow("a file past the bound") << Kind::LongerFile;
}

void tst_VqPageFiles::loadSvgDocumentReadsNoEndlessOrOversizedFile()
{
    QFETCH(VqTestFiles::NotABoundedFile, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page000.svg"));
    // The reader's own limit is passed on, so the long file exceeds it even if the limit changes.
    QVERIFY(VqTestFiles::makeNotABoundedFile(path, kind, VqSvgSubsetAdaptor::maximumPageFileBytes));
    // The text differs from "Error reading content of" in the broken file's test: here reading
    // fails before there is content to parse.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error reading /.*/page000.svg \nError: ")));

    QVERIFY(loadSvgDocument(path).isNull());
}

VQ_TEST_CLASS(tst_VqPageFiles)
#include "tst_VqPageFiles.moc"
