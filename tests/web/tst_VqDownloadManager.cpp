// The download manager against a loopback server: at most two transfers run,
// the rest wait in order; each end hands the result to its target, then
// starts the next one; cancelling closes the connection.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "web/VqDownloadManager.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace tst_VqDownloadManagerFiles {
using Reply = VqLoopbackHttpServer::Reply;

// Keeps list order, so one comparison checks both which downloads a list holds and the order they
// stand in.
QList<int> idsOf(const QList<sDownloadFileDesc> &downloads)
{
    QList<int> ids;
    for (const sDownloadFileDesc &download : downloads)
        ids << download.id;
    return ids;
}

/// A reply that sends its headers and part of its body, then nothing more.
Reply stalled()
{
    Reply reply;
    // The header promises 1000 bytes and the body brings 400, so the client goes on waiting for
    // the other 600 and the transfer stays in the running list until something cancels it.
    reply.headers = {{"Content-Length", "1000"}};
    reply.body = QByteArray(400, 'x');
    reply.end = VqLoopbackHttpServer::End::Stall;
    reply.bodyBytesBeforeEnd = 400;
    return reply;
}

// Must be called before the cancel. One ignoreMessage call absorbs one warning, so count has to
// match the running transfers that will be cancelled: a missing warning fails the test, and an
// extra one runs into the failOnWarning set in init().
void expectCancelWarnings(int count)
{
    for (int n = 0; n < count; ++n)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("get finished with error : OperationCanceledError")));
}
} // namespace tst_VqDownloadManagerFiles

using namespace tst_VqDownloadManagerFiles;

class tst_VqDownloadManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void twoRunAtOnce_andEachEndReportsItsResultThenStartsTheNext();
    void cancelDownload_data();
    void cancelDownload();
    void cancellingARunningDownload_closesItsConnectionAndReportsAFailure();
    void cancelDownloads_endsAllWithoutResultsAndCountsIdsFromOne();
    void progress_isKeptWithTheRunningDownload();
    void modalDownload_queuesBeforeTheOthers();
    void eachTargetGetsItsResult_data();
    void eachTargetGetsItsResult();
    void bothRunningBoardDownloads_areRefusedPastTheInMemoryLimit();

private:
    /// Queues a board download of path on the server.
    int queue(const QString &path, bool modal = false);

    // Made anew in init() for each test and each data row, and dropped in cleanup() after the
    // transfers are cancelled.
    std::unique_ptr<VqLoopbackHttpServer> m_server;
};

void tst_VqDownloadManager::init()
{
    // Qt Test forgets this setting when a test function ends, so it is made again here and not
    // once for the whole class.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_server = std::make_unique<VqLoopbackHttpServer>();
    // A path without a reply of its own stalls, which holds downloads in the running list for as
    // long as a test needs to look at it.
    m_server->setDefaultReply(stalled());
}

void tst_VqDownloadManager::cleanup()
{
    // The manager is one shared instance that outlives the tests. Cancelling empties its lists and
    // restarts its ids at 1, which tests with literal ids such as {1, 2} rely on. It comes before
    // the server goes, so the transfers end by the cancel and not by a lost connection.
    VqDownloadManager::instance()->cancelDownloads();
    m_server.reset();
}

// Cuts the leading slash to get the name, so "/film.mp4" is queued as "film.mp4", and returns the
// id the manager gave. The target is left at the descriptor's default, whose results arrive
// through addDownloadedFileToBoard.
int tst_VqDownloadManager::queue(const QString &path, bool modal)
{
    sDownloadFileDesc download;
    download.name = path.mid(1);
    download.sourceUrl = m_server->url(path).toString();
    download.modal = modal;
    return VqDownloadManager::instance()->addFileToDownload(download);
}

void tst_VqDownloadManager::twoRunAtOnce_andEachEndReportsItsResultThenStartsTheNext()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    Reply slow;
    slow.body = "first";
    // Long enough for /2 to end and for /3 to take its slot and end too while /1 still runs. The
    // expected order of events depends on it.
    slow.delayMs = 1500;
    m_server->setReply(QStringLiteral("/1"), slow);
    Reply quick;
    quick.body = "quick";
    m_server->setReply(QStringLiteral("/2"), quick);
    m_server->setReply(QStringLiteral("/3"), quick);
    QStringList events;
    connect(downloads, &VqDownloadManager::addDownloadedFileToBoard, this,
            [&](bool success, const QUrl &source) { events << QStringLiteral("board %1 %2").arg(source.path()).arg(success); });
    // The running count is read inside the signal to show what has happened by then. "finished 3,
    // running 1" means the ended download is already gone from the list, so "finished 2, running
    // 2" means that /3 has already started.
    connect(downloads, qOverload<int>(&VqDownloadManager::downloadFinished), this, [&](int id) {
        events << QStringLiteral("finished %1, running %2").arg(id).arg(downloads->currentDownloads().size());
    });
    connect(downloads, &VqDownloadManager::allDownloadsFinished, this, [&] { events << QStringLiteral("all"); });

    // A braced list is evaluated from left to right, unlike function arguments, so the three calls
    // get the ids 1, 2 and 3 in that order. The outer parentheses keep the commas from splitting
    // the macro's arguments.
    QCOMPARE((QList<int>{queue(QStringLiteral("/1")), queue(QStringLiteral("/2")), queue(QStringLiteral("/3"))}),
             (QList<int>{1, 2, 3}));
    QCOMPARE(idsOf(downloads->currentDownloads()), (QList<int>{1, 2}));

    // Three downloads give two events each, board and finished, and the last end adds "all": 3 * 2
    // + 1 = 7.
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 7, 10000);
    QCOMPARE(events, (QStringList{"board /2 1", "finished 2, running 2", "board /3 1", "finished 3, running 1",
                                  "board /1 1", "finished 1, running 0", "all"}));
    QCOMPARE(m_server->requestedPaths().mid(0, 2).size(), 2);
    QCOMPARE(m_server->reachedPaths().constLast(), QStringLiteral("/3")); // it waited for a free slot
    // The lambdas hold references to the local list, and the manager lives on. Left connected, a
    // signal from a later test would write to a list that no longer exists.
    disconnect(downloads, nullptr, this, nullptr);
}

void tst_VqDownloadManager::cancelDownload_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("cancelled");
    // The two lists are the ids expected after the cancel; allFinished is how often
    // allDownloadsFinished is expected to be emitted by it.
    QTest::addColumn<QList<int>>("running");
    QTest::addColumn<QList<int>>("pending");
    QTest::addColumn<int>("allFinished");

    // Of three downloads, 1 and 2 run and 3 waits. Cancelling 1 frees a slot, 3 moves into it, and
    // nothing is left waiting.
    QTest::newRow("a running one: the queued one starts") << 3 << 1 << QList<int>{2, 3} << QList<int>{} << 0;
    QTest::newRow("a queued one is dropped") << 3 << 3 << QList<int>{1, 2} << QList<int>{} << 0;
    QTest::newRow("an unknown id changes nothing") << 3 << 9 << QList<int>{1, 2} << QList<int>{3} << 0;
    QTest::newRow("the last one: all finished, once") << 1 << 1 << QList<int>{} << QList<int>{} << 1;
    // Both lists are empty here as in the row above, but no download ended, so
    // allDownloadsFinished must stay silent.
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
    for (int n = 1; n <= queued; ++n)
        queue(QStringLiteral("/%1").arg(n));
    QSignalSpy allFinishedSpy(downloads, &VqDownloadManager::allDownloadsFinished);
    // A warning comes from a running transfer, and those are ids 1 and 2. Cancelling 1 of 3
    // expects one; cancelling 3 of 3 (still waiting), 9 of 3 (unknown) or 1 of 0 expects none.
    expectCancelWarnings(cancelled <= queued && cancelled <= 2 ? 1 : 0);

    downloads->cancelDownload(cancelled);

    // Read without waiting: both lists must be up to date when cancelDownload() returns.
    QCOMPARE(idsOf(downloads->currentDownloads()), running);
    QCOMPARE(idsOf(downloads->pendingDownloads()), pending);
    QCOMPARE(allFinishedSpy.count(), allFinished);
}

void tst_VqDownloadManager::cancellingARunningDownload_closesItsConnectionAndReportsAFailure()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    QSignalSpy closed(m_server.get(), &VqLoopbackHttpServer::clientClosed);
    QSignalSpy received(m_server.get(), &VqLoopbackHttpServer::requestReceived);
    const int id = queue(QStringLiteral("/film.mp4"), true);
    // The server must hold the request before the cancel, so that there is an open connection
    // whose closing it can report.
    QVERIFY(received.wait());
    QStringList events;
    connect(downloads, &VqDownloadManager::addDownloadedFileToBoard, this,
            [&](bool success) { events << QStringLiteral("board %1").arg(success); });
    connect(downloads, qOverload<int>(&VqDownloadManager::downloadFinished), this,
            [&](int finished) { events << QStringLiteral("finished %1").arg(finished); });
    connect(downloads, &VqDownloadManager::downloadModalFinished, this, [&] { events << QStringLiteral("modal"); });
    connect(downloads, &VqDownloadManager::allDownloadsFinished, this, [&] { events << QStringLiteral("all"); });
    expectCancelWarnings(1);

    downloads->cancelDownload(id);

    // Compared without running the event loop, so the signals are emitted inside cancelDownload(),
    // in this order. "modal" is among them because the download was queued as modal.
    QCOMPARE(events, (QStringList{"board 0", "modal", QStringLiteral("finished %1").arg(id), "all"}));
    // The server learns of the closed socket through the event loop, so this part has to be waited
    // for.
    QVERIFY(closed.wait());
    QCOMPARE(closed.first().first().toString(), QStringLiteral("/film.mp4"));
    disconnect(downloads, nullptr, this, nullptr);
}

void tst_VqDownloadManager::cancelDownloads_endsAllWithoutResultsAndCountsIdsFromOne()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    QSignalSpy received(m_server.get(), &VqLoopbackHttpServer::requestReceived);
    for (int n = 1; n <= 3; ++n)
        queue(QStringLiteral("/%1").arg(n));
    // Waits until both running transfers have reached the server; the third stays queued behind
    // them. The spies made after this see just what the cancel causes.
    QTRY_COMPARE(received.size(), 2);
    QSignalSpy closed(m_server.get(), &VqLoopbackHttpServer::clientClosed);
    QSignalSpy toBoard(downloads, &VqDownloadManager::addDownloadedFileToBoard);
    QSignalSpy finished(downloads, qOverload<int>(&VqDownloadManager::downloadFinished));
    QSignalSpy cancelledAll(downloads, &VqDownloadManager::cancelAllDownloads);

    // No cancel warnings are announced here, unlike for cancelDownload().
    downloads->cancelDownloads();

    QVERIFY(downloads->currentDownloads().isEmpty());
    QVERIFY(downloads->pendingDownloads().isEmpty());
    // Cancelling one download reports a failure to its target. Cancelling them all tells the
    // targets nothing and emits a single cancelAllDownloads instead.
    QCOMPARE(toBoard.size(), 0);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(cancelledAll.size(), 1);
    QTRY_COMPARE(closed.size(), 2);
    QCOMPARE(received.size(), 2); // the queued one never started
    // Three ids were given before, yet the count starts again at 1.
    QCOMPARE(queue(QStringLiteral("/again")), 1);
}

void tst_VqDownloadManager::progress_isKeptWithTheRunningDownload()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    // The network layer reports progress at most every 100 ms from the request's start.
    Reply late = stalled();
    // With the reply held back for 300 ms, the 400 bytes arrive well after that first interval and
    // are reported. The stall follows, so no later progress changes the numbers.
    late.delayMs = 300;
    m_server->setReply(QStringLiteral("/film.mkv"), late);
    QSignalSpy updated(downloads, &VqDownloadManager::downloadUpdated);
    const int id = queue(QStringLiteral("/film.mkv"));

    // The arguments are id, bytes received and total. The emptiness check comes first because
    // constLast() needs an element, and the first try can run before a signal has arrived.
    QTRY_VERIFY(!updated.isEmpty() && updated.constLast().at(1).toLongLong() == 400);

    QCOMPARE(updated.constLast().at(0).toInt(), id);
    QCOMPARE(updated.constLast().at(2).toLongLong(), 1000);
    const sDownloadFileDesc running = downloads->currentDownloads().constFirst();
    QCOMPARE(running.currentSize, 400);
    QCOMPARE(running.totalSize, 1000);
}

void tst_VqDownloadManager::modalDownload_queuesBeforeTheOthers()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    for (int n = 1; n <= 3; ++n)
        queue(QStringLiteral("/%1").arg(n));

    const int id = queue(QStringLiteral("/modal.png"), true);

    // 1 and 2 run and 3 waits. The modal download gets a later id but goes ahead of 3; it does not
    // push a running one out.
    QCOMPARE(idsOf(downloads->pendingDownloads()), QList<int>({id, 3}));
}

void tst_VqDownloadManager::eachTargetGetsItsResult_data()
{
    // An int and not the enum, so that a row can hold a value that names no target, such as 7.
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expected");

    QTest::newRow("board: the placement it was queued with")
        << int(eTargetBoard) << QStringLiteral("board 1 /p.png image/png bytes QPointF(12,34) QSize(5, 6) 1");
    QTest::newRow("library: the download's name as title")
        << int(eTargetLibrary) << QStringLiteral("library 1 /p.png image/png bytes p.png");
    QTest::newRow("any other target: the library") << 7 << QStringLiteral("library 1 /p.png image/png bytes p.png");
    QTest::newRow("widget: the descriptor with the content type")
        << int(eTargetWidget) << QStringLiteral("widget 1 image/png bytes QPoint(3,4)");
}

void tst_VqDownloadManager::eachTargetGetsItsResult()
{
    QFETCH(int, target);
    QFETCH(QString, expected);
    VqDownloadManager *downloads = VqDownloadManager::instance();
    Reply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = "bytes";
    m_server->setReply(QStringLiteral("/p.png"), picture);
    sDownloadFileDesc download;
    download.target = target;
    download.name = QStringLiteral("p.png");
    download.sourceUrl = m_server->url(QStringLiteral("/p.png")).toString();
    download.pos = QPointF(12, 34);
    download.size = QSize(5, 6);
    download.isBackground = true;
    download.dropPoint = QPoint(3, 4);
    QString result;
    // Appends the parts to result, separated by single spaces, and cuts the last space. nospace()
    // and noquote() leave just the spaces written here and no quotes. Because result is appended
    // to, a second result signal would make the comparison fail.
    const auto write = [&result](const auto &...parts) {
        QDebug stream(&result);
        stream.noquote().nospace();
        ((stream << parts << ' '), ...);
        result.chop(1);
    };
    // All three routes are connected in every row, so a result that takes the wrong one shows up
    // as different text.
    connect(downloads, &VqDownloadManager::addDownloadedFileToBoard, this,
            [&](bool ok, const QUrl &source, const QUrl &, const QString &type, const QByteArray &data,
                const QPointF &pos, const QSize &size, bool background) {
                write(QStringLiteral("board"), int(ok), source.path(), type, data, pos, size, int(background));
            });
    connect(downloads, &VqDownloadManager::addDownloadedFileToLibrary, this,
            [&](bool ok, const QUrl &source, const QString &type, const QByteArray &data, const QString &title) {
                write(QStringLiteral("library"), int(ok), source.path(), type, data, title);
            });
    connect(downloads, qOverload<bool, sDownloadFileDesc, QByteArray>(&VqDownloadManager::downloadFinished), this,
            [&](bool ok, const sDownloadFileDesc &desc, const QByteArray &data) {
                write(QStringLiteral("widget"), int(ok), desc.contentTypeHeader, data, desc.dropPoint);
            });
    // This signal follows the one that hands over the result, so the text is complete once it has
    // arrived.
    QSignalSpy finished(downloads, qOverload<int>(&VqDownloadManager::downloadFinished));

    downloads->addFileToDownload(download);

    QVERIFY(finished.wait());
    QCOMPARE(result, expected);
    disconnect(downloads, nullptr, this, nullptr);
}

void tst_VqDownloadManager::bothRunningBoardDownloads_areRefusedPastTheInMemoryLimit()
{
    Reply huge = stalled();
    // Four times the 268435456 bytes named in the reason. The header alone leads to the refusal,
    // as the server sends just 400 bytes.
    huge.headers = {{"Content-Length", "1073741824"}};
    m_server->setDefaultReply(huge);
    const QString reason = QStringLiteral("The content is larger than 268435456 bytes");
    for (const QString &path : {QStringLiteral("/1"), QStringLiteral("/2")})
        QTest::ignoreMessage(QtWarningMsg, qPrintable(m_server->url(path).toString() + QStringLiteral(" refused: ") + reason));
    // A refused transfer is also aborted, so it logs the cancel warning on top of its refusal.
    expectCancelWarnings(2);
    QList<QVariantList> results;
    connect(VqDownloadManager::instance(), &VqDownloadManager::addDownloadedFileToBoard, this,
            [&](bool success, const QUrl &source, const QUrl &, const QString &text, const QByteArray &data) {
                // The fourth argument is the content type on success and the reason on failure.
                results.append({success, source.path(), text, data});
            });

    queue(QStringLiteral("/1"));
    queue(QStringLiteral("/2"));

    QTRY_COMPARE(results.size(), 2);
    // The two refusals may arrive in either order, so they are sorted by path before they are
    // compared.
    std::sort(results.begin(), results.end(),
              [](const QVariantList &a, const QVariantList &b) { return a.at(1).toString() < b.at(1).toString(); });
    QCOMPARE(results.at(0), (QVariantList{false, QStringLiteral("/1"), reason, QByteArray()}));
    QCOMPARE(results.at(1), (QVariantList{false, QStringLiteral("/2"), reason, QByteArray()}));
}

VQ_TEST_CLASS(tst_VqDownloadManager)
#include "tst_VqDownloadManager.moc"
