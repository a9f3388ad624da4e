// Downloads from a loopback server: a list of addresses into a list of files,
// one after the other, and one request on a thread of its own.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "web/VqDownloadThread.h"
#include "web/VqHttpFileDownloader.h"
#include "web/VqNetworkAccessManager.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace tst_VqHttpFileDownloaderServer {
using Reply = VqLoopbackHttpServer::Reply;

// Only the body is filled in. Status, headers and the way the transfer ends stay at the defaults
// of Reply, so a test that needs a broken transfer changes the returned value before handing it to
// the server.
Reply page(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

/// A path of the form "/x" is an address of server; anything else is used as it is.
QUrl address(const VqLoopbackHttpServer &server, const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? server.url(path) : QUrl(path);
}

// Reads the file back through a QFile of its own, so the result is what reached the disk and not
// what a writer still buffers. The marker keeps a file that cannot be opened apart from an empty
// one: rows that expect "" would otherwise also pass when the file is missing.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
} // namespace tst_VqHttpFileDownloaderServer

using namespace tst_VqHttpFileDownloaderServer;

class tst_VqHttpFileDownloader final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void eachAddressFillsItsFile_data();
    void eachAddressFillsItsFile();
    void emptyListFinishesAtOnce();
    void unopenableFileEndsTheDownloadUnrequested();
    void fileAnnouncedPastTheBoundFails();
};

void tst_VqHttpFileDownloader::init()
{
    // Qt Test forgets these patterns after each test function, so they are set again before every
    // one and every data row. A test that provokes a warning has to announce it with
    // ignoreMessage(), or it fails here.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqHttpFileDownloader::eachAddressFillsItsFile_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<bool>("success");
    const QByteArray second(100000, 'b'); // more than one read of the socket
    QTest::newRow("two pages") << QStringList{"/one", "/two"} << QList<QByteArray>{"first page", second} << true;
    // A failed entry does not end the list: "/two" is still fetched into the second file. The
    // failure shows only in the final result, which is false, and in the first file, which is left
    // empty.
    QTest::newRow("a missing page first") << QStringList{"/missing", "/two"} << QList<QByteArray>{"", second}
                                          << false;
    // The address does not start with a slash, so address() passes it on unchanged. The row
    // expects that nothing of a file: address is copied into the target, whatever that file holds
    // on the machine running the test.
    QTest::newRow("a local file first") << QStringList{"file:///etc/hostname", "/two"}
                                        << QList<QByteArray>{"", second} << false;
}

void tst_VqHttpFileDownloader::eachAddressFillsItsFile()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(bool, success);
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/one"), page("first page"));
    server.setReply(QStringLiteral("/two"), page(QByteArray(100000, 'b')));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The vector owns the files and targets holds plain pointers to them. Because each QFile sits
    // behind its own unique_ptr, those pointers stay valid when the vector grows and moves its
    // elements.
    std::vector<std::unique_ptr<QFile>> files;
    QList<QFile *> targets;
    QList<QUrl> urls;
    for (qsizetype n = 0; n < paths.size(); ++n) {
        files.push_back(std::make_unique<QFile>(dir.filePath(QStringLiteral("file%1").arg(n))));
        // Old contents are replaced, not appended to.
        QVERIFY2(files.back()->open(QIODevice::WriteOnly), qPrintable(files.back()->errorString()));
        files.back()->write("old contents");
        // The file is handed over closed, with its old contents flushed to disk. The downloader
        // has to open it, truncate it and close it again, which the loop after the download
        // checks.
        files.back()->close();
        targets << files.back().get();
        urls << address(server, paths.at(n));
    }
    VqHttpFileDownloader downloader(nullptr);
    QSignalSpy finished(&downloader, qOverload<bool>(&VqHttpFileDownloader::finished));

    downloader.download(urls, targets);

    // The transfers need the event loop, which this macro runs until the signal has been counted
    // or five seconds have passed.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    QCOMPARE(finished.first().first().toBool(), success);
    for (qsizetype n = 0; n < paths.size(); ++n) {
        QVERIFY(!files.at(n)->isOpen());
        // Compares by position: the n-th address must have filled the n-th file. In the failing
        // rows the first file compares equal to an empty body, so "old contents" must be gone even
        // though nothing was downloaded.
        QCOMPARE(contents(files.at(n)->fileName()), bodies.at(n));
    }
    QCOMPARE(finished.size(), 1);
}

void tst_VqHttpFileDownloader::emptyListFinishesAtOnce()
{
    VqHttpFileDownloader downloader(nullptr);
    QSignalSpy finished(&downloader, qOverload<bool>(&VqHttpFileDownloader::finished));

    downloader.download({}, {});

    // No event loop has run since download(), so a count of one proves that the signal was emitted
    // inside the call. Callers must therefore connect to finished() before they start a download.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
}

void tst_VqHttpFileDownloader::unopenableFileEndsTheDownloadUnrequested()
{
    VqLoopbackHttpServer server;
    server.setDefaultReply(page("page"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QFile creates a missing file but not a missing folder, so opening this one for writing fails
    // on every platform without changing any permissions.
    QFile unopenable(dir.filePath(QStringLiteral("missing folder/file")));
    QFile later(dir.filePath(QStringLiteral("later")));
    VqHttpFileDownloader downloader(nullptr);
    QSignalSpy finished(&downloader, qOverload<bool>(&VqHttpFileDownloader::finished));

    // Has to be registered before the call, since the message is logged while download() runs. Qt
    // Test also fails the function if the message never comes, so this line checks the report as
    // well.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^cannot open .*/missing folder/file for writing \\.\\.\\.$")));
    downloader.download({server.url(QStringLiteral("/a")), server.url(QStringLiteral("/b"))}, {&unopenable, &later});

    // Checked without running the event loop, so the failure must be reported from within
    // download().
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // A request sent by mistake would have been queued before this one.
    std::unique_ptr<QNetworkReply> sentinel(
        VqNetworkAccessManager::instance()->get(QNetworkRequest(server.url(QStringLiteral("/sentinel")))));
    // The spy is created only if the reply is still running; on a finished reply it would wait in
    // vain for a signal already emitted. Waiting also lets any earlier request reach the server
    // before its log is read.
    QVERIFY(sentinel->isFinished() || QSignalSpy(sentinel.get(), &QNetworkReply::finished).wait(5000));
    QCOMPARE(server.reachedPaths(), QStringList{QStringLiteral("/sentinel")});
    // QFile creates a file when it opens it for writing, so its absence shows that the second
    // target was not opened after the first one failed.
    QVERIFY(!later.exists());
}

void tst_VqHttpFileDownloader::fileAnnouncedPastTheBoundFails()
{
    VqLoopbackHttpServer server;
    Reply huge = page("start of a body without end");
    // One byte more than allowed. With the bound of 2147483648 named in the expected message, the
    // header announces 2147483649.
    huge.headers.append({QByteArray("Content-Length"), QByteArray::number(VqHttpFileDownloader::maximumFileBytes + 1)});
    // Only five bytes of the body are sent and the connection then stays silent. The download can
    // thus neither complete nor grow past the bound, and the refusal has to come from the
    // announced length.
    huge.end = VqLoopbackHttpServer::End::Stall;
    huge.bodyBytesBeforeEnd = 5;
    server.setReply(QStringLiteral("/huge"), huge);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("huge")));
    VqHttpFileDownloader downloader(nullptr);
    QSignalSpy finished(&downloader, qOverload<bool>(&VqHttpFileDownloader::finished));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(server.url(QStringLiteral("/huge")).toString()
                                                  + QStringLiteral(" refused: The content is larger than 2147483648 bytes")));

    downloader.download({server.url(QStringLiteral("/huge"))}, {&file});

    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
}

class tst_VqDownloadThread final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reportsProgressThenTheEndUnderItsId();
    void stopAbandonsAStalledDownload();
};

void tst_VqDownloadThread::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqDownloadThread::reportsProgressThenTheEndUnderItsId()
{
    const QByteArray body(200000, 'x');
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/file"), page(body));
    VqDownloadThread thread(nullptr, "download");
    QCOMPARE(thread.objectName(), QStringLiteral("download"));
    // The signals come from the thread: a receiver here records them, queued,
    // in the order they were emitted.
    QObject receiver;
    // These lists are touched only by the lambdas below and by this function. Both run in the
    // test's thread because receiver lives there, so no lock is needed.
    QList<std::tuple<int, qlonglong, qlonglong>> progress;
    QList<int> ended;
    connect(&thread, &VqDownloadThread::downloadProgress, &receiver,
            [&](int id, qlonglong current, qlonglong total) { progress.append({id, current, total}); });
    connect(&thread, &VqDownloadThread::downloadFinised, &receiver, [&](int id) {
        // A failing QVERIFY leaves only the lambda. The id is then not appended, and the wait for
        // the list {7} below runs into its time-out as well.
        QVERIFY(!progress.isEmpty()); // progress comes before the end
        ended.append(id);
    });

    thread.startDownload(7, server.url(QStringLiteral("/file")).toString());

    QTRY_COMPARE_WITH_TIMEOUT(ended, QList<int>{7}, 5000);
    // The last report must be complete: id 7 with 200000 of 200000 bytes. How many reports came
    // before it depends on timing and is not checked.
    const auto last = std::tuple<int, qlonglong, qlonglong>{7, body.size(), body.size()};
    QCOMPARE(progress.last(), last);
    for (const auto &report : std::as_const(progress))
        QCOMPARE(std::get<0>(report), 7);
    QVERIFY(thread.isRunning()); // it waits for stop()
    thread.stop();
    QVERIFY(thread.wait(5000));
}

void tst_VqDownloadThread::stopAbandonsAStalledDownload()
{
    VqLoopbackHttpServer server;
    Reply stalled = page(QByteArray(1000, 'x'));
    stalled.end = VqLoopbackHttpServer::End::Stall;
    // Ten of the 1000 bytes arrive and then nothing more, so the download cannot end by itself
    // before stop() is called.
    stalled.bodyBytesBeforeEnd = 10;
    server.setReply(QStringLiteral("/file"), stalled);
    QSignalSpy received(&server, &VqLoopbackHttpServer::requestReceived);
    QSignalSpy closed(&server, &VqLoopbackHttpServer::clientClosed);
    VqDownloadThread thread(nullptr, "download");
    QObject receiver;
    int endings = 0;
    connect(&thread, &VqDownloadThread::downloadFinised, &receiver, [&] { ++endings; });

    thread.startDownload(1, server.url(QStringLiteral("/file")).toString());
    // Without this wait stop() could come before the request had left the thread, and there would
    // be no connection whose closing could be observed.
    QVERIFY(received.wait(5000));
    thread.stop();

    QVERIFY(thread.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 5000); // the request was dropped
    // The thread has ended by now, and the event loop run while waiting for the closed connection
    // also delivers signals the thread had queued. An end reported by mistake would therefore have
    // been counted.
    QCOMPARE(endings, 0);
}

VQ_TEST_CLASS(tst_VqHttpFileDownloader)
VQ_TEST_CLASS(tst_VqDownloadThread)
#include "tst_VqHttpFileDownloader.moc"
