// The document record: its fresh metadata, the record read from a folder,
// copies, page counting, the broken-document test and the identifier.
#include "support/VqTestRunner.h"
#include "support/VqTemporaryDocument.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QRegularExpression>
#include <QUuid>

#include <memory>

namespace {
const QString &versionKey = VqSettings::documentVersionKey;

// Asks the settings each time instead of naming numbers, so the tests hold for whatever board size
// is configured.
QSize boardDefaultPageSize()
{
    return VqSettings::instance()->boardDefaultPageSize->get().toSize();
}
} // namespace

// Only folderRecord_takesMetadataFileInstead reads a document from disk; elsewhere a persistence
// path is just text, and no such folder needs to exist.
class tst_VqDocumentProxy final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newRecord_holdsFreshMetadataAndDefaults();
    void folderRecord_takesMetadataFileInstead();
    void deepCopy_keepsFolderMetadataAndUserState();
    void isSameDocument_comparesFolderPaths_data();
    void isSameDocument_comparesFolderPaths();
    void documentFolderName_isLastPathSection_data();
    void documentFolderName_isLastPathSection();
    void metaData_unknownKey_logsAndReadsEmpty();
    void lastUpdateText_followsUpdatedAt();
    void setDefaultDocumentSize_storesOnlyADifferentSize();
    void pageCount_incAndDec_data();
    void pageCount_incAndDec();
    void decPageCount_asksForCleanupOnce();
    void isBroken_data();
    void isBroken();
    void uuid_readsIdentifier_data();
    void uuid_readsIdentifier();
    void setUuid_writesNamespacedIdentifier();
};

void tst_VqDocumentProxy::init()
{
    // Debug messages are not covered by this, so the tests on unknown keys announce theirs with
    // ignoreMessage to require them, not to avoid a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqDocumentProxy::newRecord_holdsFreshMetadataAndDefaults()
{
    VqDocumentProxy record;

    // This is the full set of keys: a new record has no Size or Version entry. defaultDocumentSize
    // below therefore answers with the board's page size although none is stored.
    QCOMPARE(record.allMetaData().keys(), QStringList({"ID", "Lesson", "Subject"}));
    QCOMPARE(record.groupName(), QString());
    QVERIFY(!record.name().isEmpty());
    const QString id = record.metaData(VqSettings::documentIdentifierKey).toString();
    // The comparison would also hold for a null UUID written out as zeros, hence the check that
    // follows.
    QCOMPARE(id, VqSettings::documentNamespaceUri + QLatin1Char('/') + record.uuid().toString(QUuid::WithoutBraces));
    QVERIFY(!record.uuid().isNull());
    QCOMPARE(record.defaultDocumentSize(), boardDefaultPageSize());
    QCOMPARE(record.persistencePath(), QString());
    QCOMPARE(record.pageCount(), 0);
    QCOMPARE(record.pageDpi(), 0);
    QCOMPARE(record.lastVisitedSceneIndex(), 0);
    QVERIFY(!record.isInFavoriteList());
    QVERIFY(record.isWidgetCompatible(QUuid::createUuid()));
    // A new record starts with its cleanup flag set, and this call clears it.
    QVERIFY(record.testAndResetCleanupNeeded());
    QVERIFY(VqDocumentProxy().uuid() != record.uuid());
}

// The metadata a new record makes up must give way to that of the file. The equal UUID shows this,
// as a fresh record would have an identifier of its own.
void tst_VqDocumentProxy::folderRecord_takesMetadataFileInstead()
{
    VqTemporaryDocument written;
    QVERIFY(written.isValid());
    written.proxy()->setMetaData(VqSettings::documentNameKey, QStringLiteral("Fractions"));
    written.proxy()->setMetaData(VqSettings::documentDateKey, QStringLiteral("2024-03-01T11:30:05Z"));
    QString error;
    QVERIFY2(VqMetadataDcSubsetAdaptor::persist(written.proxy(), &error), qPrintable(error));

    const VqDocumentProxy read(written.path());

    QCOMPARE(read.persistencePath(), written.path());
    QCOMPARE(read.name(), QStringLiteral("Fractions"));
    QCOMPARE(read.uuid(), written.proxy()->uuid());
    QCOMPARE(read.metaData(versionKey).toString(), QStringLiteral("4.8.0"));
    // Day first and to the minute: 2024-03-01T11:30:05Z loses its seconds.
    QCOMPARE(read.documentDateText(), QStringLiteral("01/03/2024 11:30"));
}

// The copy takes over the folder, metadata, page count, last scene and favourite mark, but starts
// afresh in the rest: 96 dpi becomes 0, and the widget marked as incompatible counts as compatible
// again.
void tst_VqDocumentProxy::deepCopy_keepsFolderMetadataAndUserState()
{
    VqDocumentProxy record;
    record.setPersistencePath(QStringLiteral("/documents/lesson"));
    record.setMetaData(VqSettings::documentNameKey, QStringLiteral("Fractions"));
    record.setPageCount(4);
    record.setLastVisitedSceneIndex(2);
    record.setIsInFavoriteList(true);
    record.setPageDpi(96);
    const QUuid widget = QUuid::createUuid();
    record.setWidgetCompatible(widget, false);
    // Uses up the flag of the original, so that the set flag found in the copy at the end cannot
    // have been taken over from it.
    QVERIFY(record.testAndResetCleanupNeeded());

    const std::shared_ptr<VqDocumentProxy> copy = record.deepCopy();

    QCOMPARE(copy->persistencePath(), record.persistencePath());
    QCOMPARE(copy->allMetaData(), record.allMetaData());
    QCOMPARE(copy->pageCount(), 4);
    QCOMPARE(copy->lastVisitedSceneIndex(), 2);
    QVERIFY(copy->isInFavoriteList());
    QCOMPARE(copy->pageDpi(), 0);
    QVERIFY(copy->isWidgetCompatible(widget));
    QVERIFY(copy->testAndResetCleanupNeeded());
}

// Paths are compared whole and by exact case: lesson2 begins with lesson and still differs.
void tst_VqDocumentProxy::isSameDocument_comparesFolderPaths_data()
{
    QTest::addColumn<QString>("otherPath");
    QTest::addColumn<bool>("same");
    QTest::newRow("same folder, other metadata") << "/documents/lesson" << true;
    QTest::newRow("other folder") << "/documents/lesson2" << false;
    QTest::newRow("letter case differs") << "/documents/Lesson" << false;
}

void tst_VqDocumentProxy::isSameDocument_comparesFolderPaths()
{
    QFETCH(QString, otherPath);
    QFETCH(bool, same);
    VqDocumentProxy record;
    record.setPersistencePath(QStringLiteral("/documents/lesson"));
    // The second record has an identifier of its own, so only the path can make the two the same.
    const auto other = std::make_shared<VqDocumentProxy>();
    other->setPersistencePath(otherPath);

    QCOMPARE(record.isSameDocument(other), same);
    QVERIFY(!record.isSameDocument(nullptr));
}

// The name is what follows the last slash, hence nothing for a/b/; a path has to be set without a
// closing slash to give a name.
void tst_VqDocumentProxy::documentFolderName_isLastPathSection_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("nested") << "a/b/c" << "c";
    QTest::newRow("ends in a slash") << "a/b/" << "";
    QTest::newRow("no slash") << "lesson" << "lesson";
    QTest::newRow("empty") << "" << "";
}

void tst_VqDocumentProxy::documentFolderName_isLastPathSection()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    VqDocumentProxy record;
    record.setPersistencePath(path);
    QCOMPARE(record.documentFolderName(), name);
}

void tst_VqDocumentProxy::metaData_unknownKey_logsAndReadsEmpty()
{
    const VqDocumentProxy record;
    QTest::ignoreMessage(QtDebugMsg, "Unknown metadata key \"Size\"");

    const QVariant value = record.metaData(VqSettings::documentSizeKey);

    // The answer is a valid variant holding an empty string, so a caller cannot tell an absent key
    // by isValid().
    QCOMPARE(value.typeId(), QMetaType::QString);
    QCOMPARE(value.toString(), QString());
}

void tst_VqDocumentProxy::lastUpdateText_followsUpdatedAt()
{
    VqDocumentProxy record;
    record.setMetaData(VqSettings::documentUpdatedAtKey, QStringLiteral("2024-03-01T11:30:05Z"));
    QCOMPARE(record.lastUpdateText(), QStringLiteral("01/03/2024 11:30"));

    // The first value is set once more and then replaced; the text must come from the latest value
    // and not from one kept since the earlier reading.
    record.setMetaData(VqSettings::documentUpdatedAtKey, QStringLiteral("2024-03-01T11:30:05Z"));
    record.setMetaData(VqSettings::documentUpdatedAtKey, QStringLiteral("2025-12-31T23:59:00Z"));

    QCOMPARE(record.lastUpdateText(), QStringLiteral("31/12/2025 23:59"));
}

// The board's own size is not stored, so such a record keeps answering with the setting. One pixel
// more in width is enough for a size to be stored.
void tst_VqDocumentProxy::setDefaultDocumentSize_storesOnlyADifferentSize()
{
    VqDocumentProxy record;
    const QSize boardSize = boardDefaultPageSize();

    record.setDefaultDocumentSize(boardSize);
    QVERIFY(!record.allMetaData().contains(VqSettings::documentSizeKey));

    record.setDefaultDocumentSize(boardSize.width() + 1, boardSize.height());
    QCOMPARE(record.defaultDocumentSize(), QSize(boardSize.width() + 1, boardSize.height()));
    QCOMPARE(record.metaData(VqSettings::documentSizeKey).toSize(), record.defaultDocumentSize());
}

// A negative count is treated as zero before the step: -3 gives 0 + 1 = 1 upwards, and downwards
// the result stops at 0.
void tst_VqDocumentProxy::pageCount_incAndDec_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("afterInc");
    QTest::addColumn<int>("afterDec");
    QTest::newRow("none") << 0 << 1 << 0;
    QTest::newRow("negative") << -3 << 1 << 0;
    QTest::newRow("some") << 3 << 4 << 2;
}

void tst_VqDocumentProxy::pageCount_incAndDec()
{
    QFETCH(int, count);
    QFETCH(int, afterInc);
    QFETCH(int, afterDec);
    VqDocumentProxy record;

    record.setPageCount(count);
    QCOMPARE(record.incPageCount(), afterInc);
    QCOMPARE(record.pageCount(), afterInc);
    record.setPageCount(count);
    QCOMPARE(record.decPageCount(), afterDec);
    QCOMPARE(record.pageCount(), afterDec);
}

// Reading the flag clears it. The flag set at creation has to be used up first, otherwise it could
// pass for the one from decPageCount. The count is 0 here and stays there, and cleanup is asked
// for all the same.
void tst_VqDocumentProxy::decPageCount_asksForCleanupOnce()
{
    VqDocumentProxy record;
    QVERIFY(record.testAndResetCleanupNeeded());
    QVERIFY(!record.testAndResetCleanupNeeded());

    record.decPageCount();

    QVERIFY(record.testAndResetCleanupNeeded());
    QVERIFY(!record.testAndResetCleanupNeeded());
}

// A record without pages is broken unless its version is later than 4.8: 4.9.0 is spared, while
// 4.7.2, a missing version and the unreadable "four" are not. A record with three pages is not
// broken even at version 4.1.
void tst_VqDocumentProxy::isBroken_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QVariant>("version"); // invalid: no "Version" at all
    QTest::addColumn<bool>("broken");
    QTest::newRow("no pages, current version") << 0 << QVariant("4.8.0") << true;
    QTest::newRow("no pages, older version") << 0 << QVariant("4.7.2") << true;
    QTest::newRow("no pages, two-part current version") << 0 << QVariant("4.8") << true;
    QTest::newRow("no pages, no version") << 0 << QVariant() << true;
    QTest::newRow("no pages, unreadable version") << 0 << QVariant("four") << true;
    QTest::newRow("no pages, newer layout") << 0 << QVariant("4.9.0") << false;
    QTest::newRow("pages, old version") << 3 << QVariant("4.1") << false;
}

void tst_VqDocumentProxy::isBroken()
{
    QFETCH(int, pageCount);
    QFETCH(QVariant, version);
    QFETCH(bool, broken);
    VqDocumentProxy record;
    record.setPageCount(pageCount);
    // An invalid variant is not stored, so the key stays absent; the announced message then
    // requires isBroken to look the version up and find it unknown.
    if (version.isValid())
        record.setMetaData(versionKey, version);
    else
        QTest::ignoreMessage(QtDebugMsg, "Unknown metadata key \"Version\"");

    QCOMPARE(record.isBroken(), broken);
}

void tst_VqDocumentProxy::uuid_readsIdentifier_data()
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("5e6f7a8b-0000-4000-8000-000000000001"));
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QUuid>("expected");
    QTest::newRow("namespaced") << VqSettings::documentNamespaceUri + "/5e6f7a8b-0000-4000-8000-000000000001" << uuid;
    QTest::newRow("bare uuid") << "5e6f7a8b-0000-4000-8000-000000000001" << uuid;
    QTest::newRow("braced uuid") << "{5e6f7a8b-0000-4000-8000-000000000001}" << uuid;
    QTest::newRow("other text") << "lesson one" << QUuid();
    // The UUID at the end is well formed, but under a foreign namespace it does not count, and the
    // result is null as for free text.
    QTest::newRow("other namespace") << "http://example.org/5e6f7a8b-0000-4000-8000-000000000001" << QUuid();
}

void tst_VqDocumentProxy::uuid_readsIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(QUuid, expected);
    VqDocumentProxy record;
    record.setMetaData(VqSettings::documentIdentifierKey, identifier);
    QCOMPARE(record.uuid(), expected);
}

void tst_VqDocumentProxy::setUuid_writesNamespacedIdentifier()
{
    VqDocumentProxy record;
    const QUuid uuid = QUuid::createUuid();

    record.setUuid(uuid);

    QCOMPARE(record.uuid(), uuid);
    // uuid() accepts a bare UUID too, so reading it back would not show in which form it was
    // stored; this comparison does.
    QCOMPARE(record.metaData(VqSettings::documentIdentifierKey).toString(),
             VqSettings::documentNamespaceUri + QLatin1Char('/') + uuid.toString(QUuid::WithoutBraces));
}

VQ_TEST_CLASS(tst_VqDocumentProxy)
#include "tst_VqDocumentProxy.moc"
