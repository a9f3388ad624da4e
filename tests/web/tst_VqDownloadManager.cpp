// The download manager: at most two downloads run, the rest wait in order;
// ending or cancelling one starts the next.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "web/VqDownloadManager.h"

#include <QList>
#include <QPointF>
#include <QSize>
#include <QUrl>
#include <QVariant>
#include <QSignalSpy>
#include <QTest>

namespace tst_VqDownloadManagerFiles {
QList<int> idsOf(const QList<sDownloadFileDesc> &downloads)
{
    QList<int> ids;
    for (const sDownloadFileDesc &download : downloads)
        ids << download.id;
    return ids;
}

void queue(int count)
{
    for (int n = 1; n <= count; ++n)
        VqDownloadManager::instance()->addFileToDownload({QStringLiteral("file%1.pdf").arg(n)});
}
} // namespace tst_VqDownloadManagerFiles

using namespace tst_VqDownloadManagerFiles;

class tst_VqDownloadManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void queuedDownloads_startTwoAtOnce();
    void cancelDownload_data();
    void cancelDownload();
    void cancelDownloads_dropsAllAndCountsIdsFromOne();
    void downloadEnded_startsTheNextBeforeReporting();
    void progress_keepsSizesOver2GiB();
    void modalDownload_queuesBeforeTheOthers();
    void deliveredBoardContent_reachesTheBoardWithItsPlacement();
};

void tst_VqDownloadManager::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqDownloadManager::cleanup()
{
    VqDownloadManager::instance()->cancelDownloads();
}

void tst_VqDownloadManager::queuedDownloads_startTwoAtOnce()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    QList<int> runningSeenByReceiver;
    connect(downloads, &VqDownloadManager::fileAddedToDownload, this,
            [&] { runningSeenByReceiver << downloads->currentDownloads().size(); });

    queue(3);

    QCOMPARE(runningSeenByReceiver, QList<int>({1, 2, 2}));
    QCOMPARE(idsOf(downloads->currentDownloads()), QList<int>({1, 2}));
    QCOMPARE(idsOf(downloads->pendingDownloads()), QList<int>({3}));
    QCOMPARE(downloads->pendingDownloads().first().name, QStringLiteral("file3.pdf"));
    disconnect(downloads, nullptr, this, nullptr);
}

void tst_VqDownloadManager::cancelDownload_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<QList<int>>("running");
    QTest::addColumn<QList<int>>("pending");
    QTest::addColumn<int>("allFinished");

    QTest::newRow("a running one: the queued one starts") << 3 << 1 << QList<int>{2, 3} << QList<int>{} << 0;
    QTest::newRow("a queued one is dropped") << 3 << 3 << QList<int>{1, 2} << QList<int>{} << 0;
    QTest::newRow("an unknown id changes nothing") << 3 << 9 << QList<int>{1, 2} << QList<int>{3} << 0;
    QTest::newRow("the last one: all finished") << 1 << 1 << QList<int>{} << QList<int>{} << 1;
    QTest::newRow("nothing while none runs") << 0 << 1 << QList<int>{} << QList<int>{} << 0;
}

void tst_VqDownloadManager::cancelDownload()
{
    QFETCH(int, queued);
    QFETCH(int, cancelled);
    QFETCH(QList<int>, running);
    QFETCH(QList<int>, pending);
    QFETCH(int, allFinished);
    VqDownloadManager *downloads = VqDownloadManager::instance();
    queue(queued);
    QSignalSpy finished(downloads, &VqDownloadManager::downloadFinished);
    QSignalSpy allFinishedSpy(downloads, &VqDownloadManager::allDownloadsFinished);

    downloads->cancelDownload(cancelled);

    QCOMPARE(idsOf(downloads->currentDownloads()), running);
    QCOMPARE(idsOf(downloads->pendingDownloads()), pending);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(allFinishedSpy.count(), allFinished);
}

void tst_VqDownloadManager::cancelDownloads_dropsAllAndCountsIdsFromOne()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    queue(3);
    QSignalSpy cancelledAll(downloads, &VqDownloadManager::cancelAllDownloads);
    QSignalSpy allFinished(downloads, &VqDownloadManager::allDownloadsFinished);

    downloads->cancelDownloads();

    QVERIFY(downloads->currentDownloads().isEmpty());
    QVERIFY(downloads->pendingDownloads().isEmpty());
    QCOMPARE(cancelledAll.count(), 1);
    QCOMPARE(allFinished.count(), 0);
    QCOMPARE(downloads->addFileToDownload({QStringLiteral("again.pdf")}), 1);
}

void tst_VqDownloadManager::downloadEnded_startsTheNextBeforeReporting()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    queue(3);
    QList<int> runningWhenReported;
    connect(downloads, &VqDownloadManager::downloadFinished, this,
            [&] { runningWhenReported = idsOf(downloads->currentDownloads()); });
    QSignalSpy finished(downloads, &VqDownloadManager::downloadFinished);
    QSignalSpy allFinished(downloads, &VqDownloadManager::allDownloadsFinished);

    downloads->downloadEnded(1);

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
    QCOMPARE(runningWhenReported, QList<int>({2, 3}));
    downloads->downloadEnded(2);
    downloads->downloadEnded(3);
    QCOMPARE(allFinished.count(), 1);
    disconnect(downloads, nullptr, this, nullptr);
}

void tst_VqDownloadManager::progress_keepsSizesOver2GiB()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    const int id = downloads->addFileToDownload({QStringLiteral("film.mkv")});
    const qint64 total = Q_INT64_C(3) << 30;
    QSignalSpy updated(downloads, &VqDownloadManager::downloadUpdated);

    downloads->downloadProgressed(id, total / 4 * 3, total);

    const sDownloadFileDesc running = downloads->currentDownloads().first();
    QCOMPARE(running.currentSize, total / 4 * 3);
    QCOMPARE(running.totalSize, total);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first().at(2).toLongLong(), total);
}

void tst_VqDownloadManager::modalDownload_queuesBeforeTheOthers()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    queue(3);
    sDownloadFileDesc modal{QStringLiteral("modal.png")};
    modal.modal = true;

    const int id = downloads->addFileToDownload(modal);

    QCOMPARE(idsOf(downloads->pendingDownloads()), QList<int>({id, 3}));
}

void tst_VqDownloadManager::deliveredBoardContent_reachesTheBoardWithItsPlacement()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    sDownloadFileDesc download{QStringLiteral("p.png")};
    download.srcUrl = QStringLiteral("https://example.org/p.png");
    download.modal = true;
    download.pos = QPointF(12, 34);
    download.size = QSize(5, 6);
    download.isBackground = true;
    const int id = downloads->addFileToDownload(download);
    QSignalSpy toBoard(downloads, &VqDownloadManager::addDownloadedFileToBoard);
    QSignalSpy modalFinished(downloads, &VqDownloadManager::downloadModalFinished);

    downloads->downloadDelivered(id, true, QUrl(), QStringLiteral("image/png"), QByteArray("bytes"));

    QCOMPARE(toBoard.size(), 1);
    const QList<QVariant> arguments = toBoard.first();
    QCOMPARE(arguments.at(1).toUrl(), QUrl(download.srcUrl));
    QCOMPARE(arguments.at(3).toString(), QStringLiteral("image/png"));
    QCOMPARE(arguments.at(5).toPointF(), QPointF(12, 34));
    QCOMPARE(arguments.at(6).toSize(), QSize(5, 6));
    QCOMPARE(arguments.at(7).toBool(), true);
    QCOMPARE(modalFinished.size(), 1);
    QVERIFY(downloads->currentDownloads().isEmpty());
}

VQ_TEST_CLASS(tst_VqDownloadManager)
#include "tst_VqDownloadManager.moc"
