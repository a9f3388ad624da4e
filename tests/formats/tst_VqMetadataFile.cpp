/*
 * Checks how a document's metadata.rdf is written by persist and read back by load, with a
 * temporary folder for each test. A test either sets metadata on a document, persists it and
 * inspects the file or the loaded map, or writes RDF text of its own and loads that. A warning
 * that was not announced with ignoreMessage fails the test, so silence is checked as well as
 * messages. The _data methods feed rows to the test of the same name. The settings are shared by
 * the tests, so a test that changes one has to put it back.
 */
#include "support/VqPipeRelease.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrentRun>

#include <memory>
#include <optional>

using VqTestFiles::readFile;
using VqTestFiles::writeFile;

namespace {

// Logged by load when it ends without having met a size element; a size that is present but
// malformed gives another message. The plain string form of ignoreMessage compares the whole text,
// so this has to match to the letter.
const QString defaultSizeWarning = QStringLiteral("Document size not found, using default view size 1280x960");

// A metadata file whose Description holds body, with the three usual namespaces and "other".
QByteArray metadataFile(const QString &body)
{
    // The body goes in as raw XML, so callers write their own tags and escapes. All four markers
    // are filled by one call of arg, which leaves a "%1" inside body alone; chained calls would
    // replace it. An element without a prefix falls into the RDF namespace, the default one here.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<RDF xmlns=\"%1\" xmlns:dc=\"%2\" xmlns:vq=\"%3\" xmlns:other=\"urn:other\">\n"
                          "<Description about=\"urn:about\">%4</Description>\n"
                          "</RDF>\n")
        .arg(VqMetadataDcSubsetAdaptor::rdfSyntaxNamespaceUri, VqMetadataDcSubsetAdaptor::dcElementsNamespaceUri,
             VqSettings::documentNamespaceUri, body)
        .toUtf8();
}

// The text is not checked, so that malformed sizes such as "800xabc" can be written too.
QString sizeElement(const QString &text)
{
    return QStringLiteral("<vq:size>%1</vq:size>").arg(text);
}

// Cuts the milliseconds, for use as the lower bound of a written time. A stamp in whole seconds
// made at 10:00:00.700 reads 10:00:00 and would lie before a bound that kept its .700. The upper
// bound needs no such cut, as dropping milliseconds moves a stamp only backwards.
QDateTime wholeSecond(const QDateTime &time)
{
    return time.addMSecs(-time.time().msec());
}

} // namespace

// The document metadata file: writing, reading, sizes and versions.
class tst_VqMetadataFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void persist_writesRdfDescription();
    void roundTrip_keepsDocumentMetadata_data();
    void roundTrip_keepsDocumentMetadata();
    void persist_worksOnWorkerThread();
    void persistMetadata_missingFolder_reportsError();

    void load_elements_data();
    void load_elements();
    void load_size_data();
    void load_size();
    void metadataSize_invalid_fallsBackToDefaultSize_data();
    void metadataSize_invalid_fallsBackToDefaultSize();
    void load_noFile_givesDefaultsOnly();
    void load_unreadableFile_givesEmptyMap_data();
    void load_unreadableFile_givesEmptyMap();
    void load_damagedFile_keepsWhatWasRead();

private:
    // Lives from init to cleanup, so that no test sees the environment of the one before.
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqMetadataFile::init()
{
    // The pattern matches every text. Qt Test drops such patterns at the end of each test
    // function, so the call has to be made here and not once for the whole class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqMetadataFile::cleanup()
{
    m_env.reset();
}

// Compares the whole file as text, so the order of elements, the indentation and the escaping are
// all pinned. The one part that can't be known beforehand, the time of writing, is captured from
// the file, checked against the clock and then put into the expected text.
void tst_VqMetadataFile::persist_writesRdfDescription()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto document = VqPageTestEnvironment::makeDocument(dir.path());
    const QString id = VqSettings::documentNamespaceUri + QStringLiteral("/0f8fad5b-d9cb-469f-a165-70867728950e");
    // Holds & and < so that escaping shows: the file must read "Fractions &amp; &lt;decimals&gt;".
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Fractions & <decimals>"));
    document->setMetaData(VqSettings::documentDateKey, QStringLiteral("2024-03-01T10:00:00Z"));
    document->setMetaData(VqSettings::documentIdentifierKey, id);
    // The version and the time below are deliberately stale. persist has to write its own version,
    // 4.8.0, and the current time; a writer that copied the document's values would show here.
    document->setMetaData(VqSettings::documentVersionKey, QStringLiteral("4.1"));
    document->setMetaData(VqSettings::documentUpdatedAtKey, QStringLiteral("2001-01-01T00:00:00Z"));

    const QDateTime before = wholeSecond(QDateTime::currentDateTimeUtc());
    QVERIFY(VqMetadataDcSubsetAdaptor::persist(document));
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QString written = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("metadata.rdf"))));
    // The greedy group can't run past the element, as a dot doesn't match a line end and the
    // element has a line to itself.
    const QRegularExpressionMatch updatedAt =
        QRegularExpression(QStringLiteral("<vq:updated-at>(.*)</vq:updated-at>")).match(written);
    QVERIFY2(updatedAt.hasMatch(), qPrintable(written));
    const QDateTime writeTime = QDateTime::fromString(updatedAt.captured(1), Qt::ISODate);
    QVERIFY2(writeTime >= before && writeTime <= after, qPrintable(updatedAt.captured(1)));
    // "Subject" was never set: an empty element.
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:vq=\"%1\">\n"
                       "    <Description about=\"%2\">\n"
                       "        <dc:title>Fractions &amp; &lt;decimals&gt;</dc:title>\n"
                       "        <dc:type></dc:type>\n"
                       "        <dc:date>2024-03-01T10:00:00Z</dc:date>\n"
                       "        <dc:format>image/svg+xml</dc:format>\n"
                       "        <dc:identifier>%2</dc:identifier>\n"
                       "        <vq:version>4.8.0</vq:version>\n"
                       "        <vq:size>1280x960</vq:size>\n"
                       "        <vq:updated-at>%3</vq:updated-at>\n"
                       "    </Description>\n"
                       "</RDF>\n")
            .arg(VqSettings::documentNamespaceUri, id, updatedAt.captured(1));
    // The identifier appears twice, as the about attribute and as dc:identifier, both filled from
    // the same %2. The test sets no size, so the 1280x960 in the file is the default page size.
    QCOMPARE(written, expected);
}

void tst_VqMetadataFile::roundTrip_keepsDocumentMetadata_data()
{
    QTest::addColumn<QSize>("documentSize");
    // Set to 1696x960 in all the rows, unlike the document sizes, so the result tells whether the
    // size came from the document or from the setting.
    QTest::addColumn<QSize>("defaultPageSetting");
    QTest::addColumn<QSize>("expectedSize");
    QTest::newRow("own size") << QSize(1280, 960) << QSize(1696, 960) << QSize(1280, 960);
    QTest::newRow("1024x768 reads as the default page size") << QSize(1024, 768) << QSize(1696, 960)
                                                             << QSize(1696, 960);
    // QSize() is -1x-1 and not valid, which makes the test leave the size unset.
    QTest::newRow("no size: the setting's written") << QSize() << QSize(1696, 960) << QSize(1696, 960);
}

void tst_VqMetadataFile::roundTrip_keepsDocumentMetadata()
{
    QFETCH(QSize, documentSize);
    QFETCH(QSize, defaultPageSetting);
    QFETCH(QSize, expectedSize);
    VqSetting *defaultPageSize = VqSettings::instance()->boardDefaultPageSize;
    // The guard is made before the setting is changed. A failing QCOMPARE returns from the
    // function at once, and without the guard the changed page size would reach the tests that
    // follow.
    const auto restoreSetting = qScopeGuard([defaultPageSize] { defaultPageSize->reset(); });
    defaultPageSize->set(defaultPageSetting);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto document = VqPageTestEnvironment::makeDocument(dir.path());
    // Entries that have to come back unchanged. The group name has a slash and a blank, to show
    // that it is not split or trimmed.
    const QHash<QString, QVariant> kept = {
        {VqSettings::documentNameKey, QStringLiteral("Fractions")},
        {VqSettings::documentGroupNameKey, QStringLiteral("Maths/Year 5")},
        {VqSettings::documentDateKey, QStringLiteral("2024-03-01T10:00:00Z")},
        {VqSettings::documentIdentifierKey, VqSettings::documentNamespaceUri + QStringLiteral("/a-uuid")},
    };
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        document->setMetaData(it.key(), it.value());
    document->setMetaData(VqSettings::documentVersionKey, QStringLiteral("4.1"));
    document->setMetaData(VqSettings::documentUpdatedAtKey, QStringLiteral("2001-01-01T00:00:00Z"));
    if (documentSize.isValid())
        document->setMetaData(VqSettings::documentSizeKey, documentSize);

    const QDateTime before = wholeSecond(QDateTime::currentDateTimeUtc());
    QVERIFY(VqMetadataDcSubsetAdaptor::persist(document));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    const QHash<QString, QVariant> read = VqMetadataDcSubsetAdaptor::load(dir.path());

    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QCOMPARE(read.value(it.key()), it.value());
    QCOMPARE(read.value(VqSettings::documentSizeKey).toSize(), expectedSize);
    QCOMPARE(read.value(VqSettings::documentVersionKey).toString(), QStringLiteral("4.8.0"));
    const QDateTime updatedAt =
        VqTextUtils::parseUtcIsoDateTime(read.value(VqSettings::documentUpdatedAtKey).toString());
    QVERIFY2(updatedAt >= before && updatedAt <= after,
             qPrintable(read.value(VqSettings::documentUpdatedAtKey).toString()));
    // Four kept entries plus size, version and updated-at make seven, so a further key in the map
    // would fail the test.
    QCOMPARE(read.size(), kept.size() + 3);
}

// Persists on a thread of the global pool and loads on the test's own. The lambda captures
// document by value, so it holds its own reference while it runs. The size differs from the
// default 1280x960, so the one read back must have come from the file.
void tst_VqMetadataFile::persist_worksOnWorkerThread()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto document = VqPageTestEnvironment::makeDocument(dir.path());
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Written aside"));
    document->setMetaData(VqSettings::documentSizeKey, QSize(1696, 960));

    QFuture<bool> persisted = QtConcurrent::run([document] { return VqMetadataDcSubsetAdaptor::persist(document); });
    persisted.waitForFinished();

    QVERIFY(persisted.result());
    const QHash<QString, QVariant> read = VqMetadataDcSubsetAdaptor::load(dir.path());
    QCOMPARE(read.value(VqSettings::documentNameKey).toString(), QStringLiteral("Written aside"));
    QCOMPARE(read.value(VqSettings::documentSizeKey).toSize(), QSize(1696, 960));
}

// The folder is named but not created. persist has to return false and name the folder, in native
// separators, in the error text; a warning in the log would fail the test.
void tst_VqMetadataFile::persistMetadata_missingFolder_reportsError()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("deleted document"));
    const auto document = VqPageTestEnvironment::makeDocument(folder);
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Gone"));

    QString error;
    QVERIFY(!VqMetadataDcSubsetAdaptor::persist(document, &error));

    QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
    // A failed write must not bring the folder of a deleted document back.
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_VqMetadataFile::load_elements_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Part of every row's body: without a size element load would log the default size warning,
    // which this test does not announce and which would therefore fail it.
    const QString size = sizeElement(QStringLiteral("800x600"));
    QTest::newRow("version of the document namespace")
        << size + QStringLiteral("<vq:version>4.5.1</vq:version>") << VqSettings::documentVersionKey
        << QStringLiteral("4.5.1");
    QTest::newRow("the last version counts")
        << QStringLiteral("<vq:version>4.5.1</vq:version><vq:version>4.6.0</vq:version>") + size
        << VqSettings::documentVersionKey << QStringLiteral("4.6.0");
    // 4.1 is what load gives for a file without a version. The next row expects it too, which
    // shows that a version from a foreign namespace counts as none.
    QTest::newRow("no version: 4.1") << size << VqSettings::documentVersionKey << QStringLiteral("4.1");
    QTest::newRow("version in another namespace ignored")
        << size + QStringLiteral("<other:version>4.5.1</other:version>") << VqSettings::documentVersionKey
        << QStringLiteral("4.1");
    QTest::newRow("title in the document namespace is the name")
        << size + QStringLiteral("<vq:title>Shapes</vq:title>") << VqSettings::documentNameKey
        << QStringLiteral("Shapes");
    // xmlns="" takes the element out of the default RDF namespace, so it has no namespace at all
    // and is still accepted.
    QTest::newRow("type in no namespace is the subject")
        << size + QStringLiteral("<type xmlns=\"\">Maths</type>") << VqSettings::documentGroupNameKey
        << QStringLiteral("Maths");
    // The file's about attribute is "urn:about", so a reader that took the identifier from there
    // would be noticed.
    QTest::newRow("identifier read, about not")
        << size + QStringLiteral("<dc:identifier>urn:id</dc:identifier>") << VqSettings::documentIdentifierKey
        << QStringLiteral("urn:id");
    QTest::newRow("updated-at")
        << size + QStringLiteral("<dc:date>2020-01-01T00:00:00Z</dc:date>"
                                 "<vq:updated-at>2021-02-03T04:05:06Z</vq:updated-at>")
        << VqSettings::documentUpdatedAtKey << QStringLiteral("2021-02-03T04:05:06Z");
    // Without updated-at, the date stands in for it. The row after this one gives a foreign
    // updated-at with a later time, which must not win over the date.
    QTest::newRow("no updated-at: the date")
        << size + QStringLiteral("<dc:date>2020-01-01T00:00:00Z</dc:date>") << VqSettings::documentUpdatedAtKey
        << QStringLiteral("2020-01-01T00:00:00Z");
    QTest::newRow("updated-at in another namespace ignored")
        << size + QStringLiteral("<dc:date>2020-01-01T00:00:00Z</dc:date>"
                                 "<other:updated-at>2021-02-03T04:05:06Z</other:updated-at>")
        << VqSettings::documentUpdatedAtKey << QStringLiteral("2020-01-01T00:00:00Z");
}

void tst_VqMetadataFile::load_elements()
{
    QFETCH(QString, body);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("metadata.rdf")), metadataFile(body)));

    const QHash<QString, QVariant> read = VqMetadataDcSubsetAdaptor::load(dir.path());

    QCOMPARE(read.value(key).toString(), expected);
}

void tst_VqMetadataFile::load_size_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("own size") << QStringLiteral("1280x960") << QSize(1280, 960);
    QTest::newRow("smallest") << QStringLiteral("1x1") << QSize(1, 1);
    QTest::newRow("1024x768 reads as the default page size") << QStringLiteral("1024x768") << QSize(1280, 960);
    // One off in height alone: the size is replaced only when width and height both match
    // 1024x768.
    QTest::newRow("1024x769 is its own") << QStringLiteral("1024x769") << QSize(1024, 769);
}

void tst_VqMetadataFile::load_size()
{
    QFETCH(QString, text);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("metadata.rdf")), metadataFile(sizeElement(text))));

    QCOMPARE(VqMetadataDcSubsetAdaptor::load(dir.path()).value(VqSettings::documentSizeKey).toSize(), expected);
}

// Sizes that load has to reject: a part that is no number, zero or negative, or a text without the
// lower-case x between two numbers.
void tst_VqMetadataFile::metadataSize_invalid_fallsBackToDefaultSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("height not a number") << QStringLiteral("800xabc");
    QTest::newRow("zero width") << QStringLiteral("0x600");
    QTest::newRow("zero height") << QStringLiteral("800x0");
    QTest::newRow("negative width") << QStringLiteral("-5x10");
    QTest::newRow("no x") << QStringLiteral("800");
    QTest::newRow("upper-case X") << QStringLiteral("800X600");
    QTest::newRow("x alone") << QStringLiteral("x");
    // Gives an element that is present but empty. It counts as invalid, not as missing, so the
    // message is the prefix with nothing after it.
    QTest::newRow("empty") << QString();
}

void tst_VqMetadataFile::metadataSize_invalid_fallsBackToDefaultSize()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("metadata.rdf")), metadataFile(sizeElement(text))));

    // Only this message is announced, so the one for a missing size must not be logged as well.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Invalid document size: ") + text));
    const QHash<QString, QVariant> read = VqMetadataDcSubsetAdaptor::load(dir.path());

    // An invalid size leaves the key out of the map, whereas a missing one puts the default size
    // in.
    QVERIFY(!read.contains(VqSettings::documentSizeKey));
    // The record built from the map falls back on the setting through its own accessor.
    VqDocumentProxy document;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        document.setMetaData(it.key(), it.value());
    QCOMPARE(document.defaultDocumentSize(), QSize(1280, 960));
}

// A missing file is no error: the sole warning is the one about the size. The maps are compared
// whole, so there must be no version entry either; the 4.1 default belongs to files that could be
// read.
void tst_VqMetadataFile::load_noFile_givesDefaultsOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QTest::ignoreMessage(QtWarningMsg, qPrintable(defaultSizeWarning));
    const QHash<QString, QVariant> read = VqMetadataDcSubsetAdaptor::load(dir.path());

    const QHash<QString, QVariant> expected = {
        {VqSettings::documentSizeKey, QSize(1280, 960)},
        {VqSettings::documentDateKey, QString()},
        {VqSettings::documentUpdatedAtKey, QString()},
    };
    QCOMPARE(read, expected);
}

void tst_VqMetadataFile::load_unreadableFile_givesEmptyMap_data()
{
    using Kind = VqTestFiles::NotABoundedFile;
    QTest::addColumn<Kind>("kind");
    QTest::newRow("a folder") << Kind::Folder;
    QTest::newRow("a link to /dev/zero") << Kind::LinkToEndlessDevice;
    QTest::newRow("a pipe") << Kind::Pipe;
    QTest::newRow("a file past the bound") << Kind::LongerFile;
}

void tst_VqMetadataFile::load_unreadableFile_givesEmptyMap()
{
    QFETCH(VqTestFiles::NotABoundedFile, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("metadata.rdf"));
    QVERIFY(VqTestFiles::makeNotABoundedFile(path, kind, VqMetadataDcSubsetAdaptor::maximumFileBytes));
    // Made before load, since opening a pipe for reading normally blocks until some writer opens
    // it. finish() below tells whether the reader had to wait like that, and a wait fails the
    // test.
    VqPipeRelease release(path);

    // The path is escaped because its dots would match any character. The pattern stays open at
    // the end, where the reason differs with the kind of file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot open file %1 for reading: ")
                                                              .arg(QRegularExpression::escape(path))));
    // Not even the defaults are given here, unlike for a missing file, so a caller can tell the
    // two apart.
    QVERIFY(VqMetadataDcSubsetAdaptor::load(dir.path()).isEmpty());
    QVERIFY2(!release.finish(), "the reader waited for a writer");
}

void tst_VqMetadataFile::load_damagedFile_keepsWhatWasRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray whole = metadataFile(QStringLiteral("<dc:title>Fractions</dc:title>"
                                                         "<dc:date>2020-01-01T00:00:00Z</dc:date>"
                                                         "<vq:version>4.5.1</vq:version>"));
    // Cuts in the middle of a tag: "<vq:v" is five characters, so title and date are complete
    // while the version element never opens.
    const QByteArray cut = whole.left(whole.indexOf("<vq:version>") + 5);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("metadata.rdf")), cut));

    // Two warnings are due, one for the parse error and one for the size that was not reached. A
    // message announced with ignoreMessage but not logged fails the test too.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error parsing metadata.rdf file .+")));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(defaultSizeWarning));
    const QHash<QString, QVariant> read = VqMetadataDcSubsetAdaptor::load(dir.path());

    QCOMPARE(read.value(VqSettings::documentNameKey).toString(), QStringLiteral("Fractions"));
    QCOMPARE(read.value(VqSettings::documentDateKey).toString(), QStringLiteral("2020-01-01T00:00:00Z"));
    // The fallbacks still apply after a parse error: updated-at takes the date read before the
    // cut, and version and size below take their defaults.
    QCOMPARE(read.value(VqSettings::documentUpdatedAtKey).toString(), QStringLiteral("2020-01-01T00:00:00Z"));
    QCOMPARE(read.value(VqSettings::documentVersionKey).toString(), QStringLiteral("4.1"));
    QCOMPARE(read.value(VqSettings::documentSizeKey).toSize(), QSize(1280, 960));
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
VQ_TEST_CLASS(tst_VqMetadataFile)
#include "tst_VqMetadataFile.moc"
