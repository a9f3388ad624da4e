/*
 * Checks the background writing of pages and metadata by queuing jobs on a VqPersistenceWorker,
 * letting its thread work them off and then looking at the files and signals. Jobs are usually
 * queued before the thread runs, so a test can change a page, a setting or the document in between
 * and see which state is written. stopAndWait() gets the waiting jobs written and the thread
 * ended. init() builds a new document and writer for each test, and cleanup() stops the writer
 * before taking them down.
 */
#include "document/VqWorkerOnThread.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRepositoryContext.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceWorker.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "scene/VqGraphicsScene.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QSignalSpy>
#include <QSize>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int generousWaitMs = 30000;

// Gives an empty string when the file can't be opened, is no valid XML or lacks the attribute, so
// a comparison with an expected box then fails by itself.
QString viewBoxOfPageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument page;
    page.setContent(&file, true);
    return page.documentElement().attribute(QStringLiteral("viewBox"));
}

} // namespace

// The background writer: queue order, stopping, failed writes and waiting for a document's jobs.
class tst_VqPersistenceWorker final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void twoSavesOfOnePage_leaveTheSecondOnDisk();
    void stopWithEmptyQueue_endsAtOnce();
    void stopWithQueuedJobs_writesEveryJob();
    void pageJob_usesSettingsTakenWhenQueued();
    void pageJob_usesDocumentPageSizeTakenWhenQueued();
    void failedPageWrite_keepsPageModifiedAndShowsError();
    void metadataJob_writesTheCopyAsQueued();
    void waitUntilWritten_returnsOnceJobsAreOnDisk_data();
    void waitUntilWritten_returnsOnceJobsAreOnDisk();
    void waitUntilWritten_afterWorkerEnded_returns();

private:
    /// Queues a deep copy of page as pageIndex of document and keeps the copy
    /// alive, as the repository does until the worker reports it.
    void queuePage(const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &page,
                   int pageIndex);

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTestRepositoryContext> m_repository;
    std::unique_ptr<VqTemporaryDocument> m_document;
    std::unique_ptr<VqWorkerOnThread> m_writer;
    std::vector<std::shared_ptr<VqGraphicsScene>> m_queuedCopies;
};

void tst_VqPersistenceWorker::init()
{
    // Qt forgets this pattern after each test function, so it has to be set here again. A warning
    // that a test expects must be announced with ignoreMessage().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_repository = std::make_unique<VqTestRepositoryContext>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
    m_writer = std::make_unique<VqWorkerOnThread>();
}

void tst_VqPersistenceWorker::cleanup()
{
    // The thread has to end first, as a running job could still use what is released below. Each
    // test has already stopped the writer, so a second call must succeed too.
    QVERIFY(m_writer->stopAndWait());
    m_writer.reset();
    m_queuedCopies.clear();
    m_document.reset();
    m_repository.reset();
    m_env.reset();
    VqSettings::instance()->svgViewBoxMargin->reset();
    VqSettings::instance()->boardDefaultPageSize->reset();
}

void tst_VqPersistenceWorker::queuePage(const std::shared_ptr<VqDocumentProxy> &document,
                                        const std::shared_ptr<VqGraphicsScene> &page, int pageIndex)
{
    m_queuedCopies.push_back(page->sceneDeepCopy());
    // The live page goes along with its copy: the copy holds the state to write, while a failed
    // write has to mark the live page as modified again.
    m_writer->worker().saveScene(document, m_queuedCopies.back(), pageIndex, page);
}

// Both jobs write page000.svg, so the later one must win. Its 1000 x 700 with a margin of 50 on
// each side gives a box of 1100 x 800 starting at -550, -400; the first save would have left -450
// -350 900 700.
void tst_VqPersistenceWorker::twoSavesOfOnePage_leaveTheSecondOnDisk()
{
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    page->setNominalSize(800, 600);
    queuePage(m_document->proxy(), page, 0);
    page->setNominalSize(1000, 700);
    queuePage(m_document->proxy(), page, 0);
    // Attached after queuing but before the thread runs, so both signals are still to come.
    QSignalSpy persisted(&m_writer->worker(), &VqPersistenceWorker::scenePersisted);

    QVERIFY(m_writer->stopAndWait());

    QCOMPARE(persisted.count(), 2);
    QCOMPARE(persisted.at(0).at(0).value<VqGraphicsScene *>(), m_queuedCopies.at(0).get());
    QCOMPARE(persisted.at(1).at(0).value<VqGraphicsScene *>(), m_queuedCopies.at(1).get());
    QCOMPARE(viewBoxOfPageFile(m_document->filePath(QStringLiteral("page000.svg"))),
             QStringLiteral("-550 -400 1100 800"));
}

void tst_VqPersistenceWorker::stopWithEmptyQueue_endsAtOnce()
{
    QSignalSpy finished(&m_writer->worker(), &VqPersistenceWorker::finished);
    m_writer->start();

    QVERIFY(m_writer->stopAndWait());

    QCOMPARE(finished.count(), 1);
    QVERIFY(QDir(m_document->path()).isEmpty());
}

void tst_VqPersistenceWorker::stopWithQueuedJobs_writesEveryJob()
{
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    for (int pageIndex = 0; pageIndex < 20; ++pageIndex)
        queuePage(m_document->proxy(), page, pageIndex);
    QSignalSpy persisted(&m_writer->worker(), &VqPersistenceWorker::scenePersisted);

    // A stop request must not drop jobs: all 20 are still waiting when it is made.
    QVERIFY(m_writer->stopAndWait());

    QCOMPARE(persisted.count(), 20);
    for (int pageIndex = 0; pageIndex < 20; ++pageIndex)
        QVERIFY(QFile::exists(VqSvgSubsetAdaptor::pageFilePath(m_document->path(), pageIndex)));
}

void tst_VqPersistenceWorker::pageJob_usesSettingsTakenWhenQueued()
{
    VqSetting *margin = VqSettings::instance()->svgViewBoxMargin;
    margin->set(10);
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    page->setNominalSize(800, 600);
    queuePage(m_document->proxy(), page, 0);
    // Changed between queuing and writing: with 10 the box is 800 + 2 * 10 = 820 wide and starts
    // at -400 - 10 = -410, while 70 would give -470 -370 940 740.
    margin->set(70);

    QVERIFY(m_writer->stopAndWait());

    QCOMPARE(viewBoxOfPageFile(m_document->filePath(QStringLiteral("page000.svg"))),
             QStringLiteral("-410 -310 820 620"));
}

// A page without a size of its own has the document's: the one it had when
// the save was queued, whatever the document is given meanwhile.
void tst_VqPersistenceWorker::pageJob_usesDocumentPageSizeTakenWhenQueued()
{
    m_document->proxy()->setDefaultDocumentSize(800, 600);
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    queuePage(m_document->proxy(), page, 0);
    // If the worker took the size while writing, the box would be -550 -400 1100 800; the queued
    // 800 x 600 gives -450 -350 900 700 with the margin of 50.
    m_document->proxy()->setDefaultDocumentSize(1000, 700);

    QVERIFY(m_writer->stopAndWait());

    QCOMPARE(viewBoxOfPageFile(m_document->filePath(QStringLiteral("page000.svg"))),
             QStringLiteral("-450 -350 900 700"));
}

void tst_VqPersistenceWorker::failedPageWrite_keepsPageModifiedAndShowsError()
{
    const QString pagePath = m_document->filePath(QStringLiteral("page000.svg"));
    // A folder in the place of the page file makes opening it for writing fail.
    QVERIFY(QDir().mkpath(pagePath));
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    queuePage(m_document->proxy(), page, 0);
    // Cleared after queuing, so a set flag further down can only come from the failed write being
    // reported.
    page->setModified(false);
    QSignalSpy persisted(&m_writer->worker(), &VqPersistenceWorker::scenePersisted);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^cannot open .*page000\\.svg for writing")));

    QVERIFY(m_writer->stopAndWait());

    // The signal comes for a failed write as well, since it also tells the owner of the copy that
    // the worker is done with it.
    QCOMPARE(persisted.count(), 1);
    // The flag may be set only once the event loop runs again after the thread has ended, hence
    // the polling.
    QTRY_VERIFY_WITH_TIMEOUT(page->isModified(), generousWaitMs);
    QVERIFY2(m_repository->lastMessage().contains(pagePath),
             qPrintable(m_repository->lastMessage()));
}

void tst_VqPersistenceWorker::metadataJob_writesTheCopyAsQueued()
{
    VqSetting *defaultPageSize = VqSettings::instance()->boardDefaultPageSize;
    defaultPageSize->set(QSize(1000, 700));
    const std::shared_ptr<VqDocumentProxy> live = m_document->proxy();
    live->setMetaData(VqSettings::documentNameKey, QStringLiteral("Before"));
    // A second proxy on the same folder plays the copy handed to the worker, so what it writes can
    // be read back from the document's own path.
    const std::shared_ptr<VqDocumentProxy> copy = VqPageTestEnvironment::makeDocument(live->persistencePath());
    copy->setMetaData(VqSettings::documentNameKey, QStringLiteral("Before"));
    QSignalSpy persisted(&m_writer->worker(), &VqPersistenceWorker::metadataPersisted);
    m_writer->worker().saveMetadata(copy);
    live->setMetaData(VqSettings::documentNameKey, QStringLiteral("After"));
    defaultPageSize->set(QSize(1200, 900));

    QVERIFY(m_writer->stopAndWait());

    QCOMPARE(persisted.count(), 1);
    QCOMPARE(persisted.at(0).at(0).value<std::shared_ptr<VqDocumentProxy>>(), copy);
    const QHash<QString, QVariant> stored = VqMetadataDcSubsetAdaptor::load(m_document->path());
    QCOMPARE(stored.value(VqSettings::documentNameKey).toString(), QStringLiteral("Before"));
    QCOMPARE(stored.value(VqSettings::documentSizeKey).toSize(), QSize(1000, 700));
}

void tst_VqPersistenceWorker::waitUntilWritten_returnsOnceJobsAreOnDisk_data()
{
    QTest::addColumn<bool>("everyDocument");
    QTest::newRow("one document") << false;
    QTest::newRow("every document") << true;
}

void tst_VqPersistenceWorker::waitUntilWritten_returnsOnceJobsAreOnDisk()
{
    QFETCH(bool, everyDocument);
    const VqTemporaryDocument other;
    QVERIFY(other.isValid());
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    const std::shared_ptr<VqGraphicsScene> otherPage = other.newPage();
    for (int pageIndex = 0; pageIndex < 10; ++pageIndex) {
        queuePage(other.proxy(), otherPage, pageIndex);
        queuePage(m_document->proxy(), page, pageIndex);
    }
    // The wait needs a running thread, and no stop is requested before the files are checked, so
    // it is the wait and not a final stop that vouches for them.
    m_writer->start();

    m_writer->worker().waitUntilWritten(everyDocument ? nullptr : m_document->proxy());

    for (int pageIndex = 0; pageIndex < 10; ++pageIndex) {
        QVERIFY(QFile::exists(VqSvgSubsetAdaptor::pageFilePath(m_document->path(), pageIndex)));
        if (everyDocument)
            QVERIFY(QFile::exists(VqSvgSubsetAdaptor::pageFilePath(other.path(), pageIndex)));
    }
    QVERIFY(m_writer->stopAndWait());
}

void tst_VqPersistenceWorker::waitUntilWritten_afterWorkerEnded_returns()
{
    QVERIFY(m_writer->stopAndWait());
    // Queued with no thread left to write it. The wait must notice the ended worker instead of
    // blocking for good, and the absent file shows that the job stayed undone.
    queuePage(m_document->proxy(), m_document->newPage(), 0);

    m_writer->worker().waitUntilWritten(m_document->proxy());

    QVERIFY(!QFile::exists(m_document->filePath(QStringLiteral("page000.svg"))));
}

VQ_TEST_CLASS(tst_VqPersistenceWorker)
#include "tst_VqPersistenceWorker.moc"
