// Content the board fetches through the download manager: the queue and the
// download window as the user sees them, local copies into the document, and
// addresses that fail without leaving anything behind.
#include "board/VqRunningBoard.h"

#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplicationController.h"

#include "web/VqDownloadManager.h"
#include "web/VqHttpGet.h"
#include "web/VqNetworkAccessManager.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGraphicsItem>
#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tst_VqBoardRemoteContentFiles {
using Reply = VqLoopbackHttpServer::Reply;
using End = VqLoopbackHttpServer::End;

// Without a delay the answer is a complete 30 by 20 PNG; the tests start from it and spoil one
// property at a time, so a failure can be put down to that property.
Reply picture(int delayMs = 0)
{
    Reply reply;
    reply.body = VqTestPng::filledPng(QSize(30, 20), Qt::darkCyan);
    reply.headers = {{"Content-Type", "image/png"}};
    reply.delayMs = delayMs;
    return reply;
}

/// The content files under a document folder (named by a braced uuid), as
/// paths relative to it; the document's own files come and go as it saves.
QStringList filesUnder(const QString &folder)
{
    // Only names that begin with a brace are listed, at any depth, so copies in the videos and
    // audios folders are found as well.
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("{*")}, QDir::Files, QDirIterator::Subdirectories);
    // The extra one in the offset drops the slash after the folder: "/d/videos/{x}.mp4" under "/d"
    // becomes "videos/{x}.mp4".
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    // QDirIterator promises no order, and two of these lists are compared element by element.
    files.sort();
    return files;
}

// The window is looked up by object name on each call, so no pointer is kept across its life; the
// result is null while no such top-level widget exists.
QWidget *downloadWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("VqDownloadWidget"))
            return widget;
    }
    return nullptr;
}
} // namespace tst_VqBoardRemoteContentFiles

using namespace tst_VqBoardRemoteContentFiles;

class tst_VqBoardRemoteContent final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row, so each row starts with a board of its own.
    void init();
    void cleanup();
    void threeAddresses_twoInFlightAndTheWindowShownWhileTheyWait();
    void localSource_isCopiedIntoTheSelectedDocument_data();
    void localSource_isCopiedIntoTheSelectedDocument();
    void badAddress_failsWithAMessageAndLeavesNothing_data();
    void badAddress_failsWithAMessageAndLeavesNothing();
    void selfSignedServerAcceptedOnce_isNotAskedAgain();
    void proxyRefusingTheStoredCredentials_isReportedAtTheThirdAsk();

private:
    int pictureCount() const;

    // Made in init() and destroyed in cleanup(), so it is null while a _data() function builds its
    // rows.
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardRemoteContent::init()
{
    // A warning that matches this pattern fails the test unless ignoreMessage() announced it
    // first, which is why the failing addresses below announce theirs.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

void tst_VqBoardRemoteContent::cleanup()
{
    m_board.reset();
    VqDownloadManager::instance()->cancelDownloads();
    // The limits are static and outlive the board. The "silent" row shortens them, so the defaults
    // go back here even when a check has ended the test early.
    VqHttpGet::setLimits(VqHttpGet::Limits());
}

// Callers compare this count with one taken before the download, so pictures already on the page
// do not matter.
int tst_VqBoardRemoteContent::pictureCount() const
{
    const QList<QGraphicsItem *> items = m_board->board().activeScene()->items();
    return int(std::count_if(items.cbegin(), items.cend(),
                             [](const QGraphicsItem *item) { return item->type() == VqItemType::Pixmap; }));
}

void tst_VqBoardRemoteContent::threeAddresses_twoInFlightAndTheWindowShownWhileTheyWait()
{
    VqLoopbackHttpServer server;
    server.setDefaultReply(picture(2000)); // no slot frees while the third is checked, even under load
    // The spies are set up before the first address is queued, so that no request or signal can
    // slip past them.
    QSignalSpy received(&server, &VqLoopbackHttpServer::requestReceived);
    VqDownloadManager *downloads = VqDownloadManager::instance();
    QSignalSpy allFinished(downloads, &VqDownloadManager::allDownloadsFinished);
    const int picturesBefore = pictureCount();

    for (int n = 1; n <= 3; ++n)
        m_board->board().downloadURL(server.url(QStringLiteral("/%1.png").arg(n)), QString(), QPointF(20 * n, 0));

    // Nothing waits before this check, so the window has to be visible by the time the
    // downloadURL() calls return.
    QVERIFY(downloadWindow() && downloadWindow()->isVisible());
    QTRY_COMPARE(received.size(), 2);
    // Gives a wrongly started third request time to reach the server. Both replies are held back
    // for 2000 ms, so no slot can come free by itself in these 100 ms.
    QTest::qWait(100);
    QCOMPARE(received.size(), 2); // the third waits for a free slot
    // Two replies at once and then the third take about 4 s in all, well inside the 10 s allowed.
    QVERIFY(allFinished.wait(10000));
    QCOMPARE(server.reachedPaths().size(), 3);
    QCOMPARE(pictureCount(), picturesBefore + 3);
    QVERIFY(!downloadWindow()->isVisible());
}

void tst_VqBoardRemoteContent::localSource_isCopiedIntoTheSelectedDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asFileUrl");
    QTest::addColumn<QString>("expected"); // a pattern of the copy's path in the document; empty: nothing

    // The copy gets a fresh uuid as its name, so a row can only state the pattern: 36 lower-case
    // hexadecimal digits and hyphens between braces.
    const QString braced = QStringLiteral("\\{[0-9a-f-]{36}\\}");
    QTest::newRow("a video by path") << "a.mp4" << false << QStringLiteral("videos/%1\\.mp4").arg(braced);
    QTest::newRow("a video by file URL") << "a.mp4" << true << QStringLiteral("videos/%1\\.mp4").arg(braced);
    QTest::newRow("a sound") << "b.mp3" << false << QStringLiteral("audios/%1\\.mp3").arg(braced);
    // A picture lands directly in the document folder, while videos and sounds go to subfolders.
    QTest::newRow("a picture") << "c.png" << false << QStringLiteral("%1\\.png").arg(braced);
    // An empty name tells the test to create no source file, and the empty pattern says that no
    // copy may appear.
    QTest::newRow("a missing file") << "" << false << QString();
}

void tst_VqBoardRemoteContent::localSource_isCopiedIntoTheSelectedDocument()
{
    QFETCH(QString, name);
    QFETCH(bool, asFileUrl);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path = folder.filePath(name.isEmpty() ? QStringLiteral("missing.png") : name);
    if (!name.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are derived from the name and are no real media, so the comparison at the end
        // shows a plain copy of the file.
        file.write("content of " + name.toUtf8());
    }
    const QString documentFolder = m_board->document()->persistencePath();
    // Taken before the request, so that the copy can be told from content files the document
    // already held.
    const QStringList filesBefore = filesUnder(documentFolder);
    VqDownloadManager *downloads = VqDownloadManager::instance();
    QSignalSpy delivered(downloads, &VqDownloadManager::addDownloadedFileToLibrary);
    sDownloadFileDesc download;
    download.target = eTargetLibrary;
    // The same file is given either as a plain path or as a file URL; both have to end in the same
    // kind of copy.
    download.sourceUrl = asFileUrl ? QUrl::fromLocalFile(path).toString() : path;

    downloads->addFileToDownload(download);

    // wait() counts only signals that arrive after it starts, so the delivery has to come through
    // the event loop and not from inside addFileToDownload().
    QVERIFY(delivered.wait());
    QCOMPARE(delivered.first().at(0).toBool(), !expected.isEmpty());
    QStringList added = filesUnder(documentFolder);
    // What remains after taking away the earlier files is what this download added.
    for (const QString &file : filesBefore)
        added.removeOne(file);
    if (expected.isEmpty()) {
        QCOMPARE(added, QStringList());
        return;
    }
    QVERIFY2(added.size() == 1, qPrintable(added.join(QLatin1Char(','))));
    // The anchored pattern must match the whole relative path, so a copy in the wrong subfolder
    // fails although its name is right.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(expected)).match(added.first()).hasMatch(),
             qPrintable(added.first()));
    // The address delivered is that of the copy inside the document, not that of the source.
    QCOMPARE(delivered.first().at(1).toUrl(), QUrl::fromLocalFile(documentFolder + QLatin1Char('/') + added.first()));
    QFile copy(documentFolder + QLatin1Char('/') + added.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), "content of " + name.toUtf8());
}

void tst_VqBoardRemoteContent::badAddress_failsWithAMessageAndLeavesNothing_data()
{
    // The text picks a branch in the test. A kind that matches no branch would leave the good
    // picture reply in place, so a new row needs its own branch.
    QTest::addColumn<QString>("kind");

    QTest::newRow("a redirect loop") << "loop";
    QTest::newRow("https redirecting to http") << "downgrade";
    QTest::newRow("a body announced at 3 GiB") << "huge";
    QTest::newRow("a server silent past the time-out") << "silent";
    QTest::newRow("a self-signed server the user refuses") << "refused";
    QTest::newRow("a server closing halfway") << "closing";
}

void tst_VqBoardRemoteContent::badAddress_failsWithAMessageAndLeavesNothing()
{
    QFETCH(QString, kind);
    VqLoopbackHttpServer plain;
    VqLoopbackHttpServer secure(VqLoopbackHttpServer::Mode::Https);
    VqAnswerProvider answers; // answers every question "No"
    VqLoopbackHttpServer *server = &plain;
    Reply reply = picture();
    if (kind == QLatin1String("loop")) {
        // The redirect points to the path that was asked for, so following it leads back to the
        // same answer each time.
        reply = Reply::redirectTo("/picture.png");
    } else if (kind == QLatin1String("downgrade")) {
        server = &secure;
        // The certificate question gets a yes, so that the failure comes from the redirect and not
        // from a refused server.
        answers.queueAnswers({true});
        reply = Reply::redirectTo(plain.url(QStringLiteral("/picture.png")).toEncoded());
        // The plain server would deliver a good picture if it were reached; the last check makes
        // sure that no request got there.
        plain.setDefaultReply(picture());
    } else if (kind == QLatin1String("huge")) {
        // 3 << 30 is 3221225472, more than a signed 32-bit number holds, hence the 64-bit
        // constant. The server sends only the small real body and then stalls, so the refusal has
        // to come from the announced length.
        reply.headers.append({"Content-Length", QByteArray::number(Q_INT64_C(3) << 30)});
        reply.end = End::Stall;
        reply.bodyBytesBeforeEnd = reply.body.size();
        // ignoreMessage() also fails the test when the message does not come, so this line
        // requires the refusal as well as allowing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" refused: The content is larger than ")));
    } else if (kind == QLatin1String("silent")) {
        // Only the time-out is shortened, to 300; the size limit keeps its default. The server
        // stalls after 10 bytes, so the time-out has to end the download. cleanup() puts the
        // limits back.
        VqHttpGet::setLimits({300, VqHttpGet::Limits().maximumBodyBytes});
        reply.end = End::Stall;
        reply.bodyBytesBeforeEnd = 10;
    } else if (kind == QLatin1String("refused")) {
        // No answer is queued, so the question about the certificate gets the provider's "No".
        server = &secure;
    } else if (kind == QLatin1String("closing")) {
        reply.end = End::Close;
        // Half of the picture arrives before the connection closes; the checks below make sure
        // that this part is not kept.
        reply.bodyBytesBeforeEnd = reply.body.size() / 2;
    }
    server->setDefaultReply(reply);
    const QUrl address = server->url(QStringLiteral("/picture.png"));
    const QString documentFolder = m_board->document()->persistencePath();
    const QStringList filesBefore = filesUnder(documentFolder);
    const int picturesBefore = pictureCount();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("get finished with error")));
    VqDownloadManager *downloads = VqDownloadManager::instance();
    // downloadFinished is overloaded, so the variant with an int has to be named.
    QSignalSpy finished(downloads, qOverload<int>(&VqDownloadManager::downloadFinished));

    m_board->board().downloadURL(address, QString(), QPointF());

    QVERIFY(finished.wait(10000));
    QVERIFY2(QRegularExpression(QStringLiteral("^Downloading content .* failed$"))
                 .match(m_board->applicationController().lastMessage())
                 .hasMatch(),
             qPrintable(m_board->applicationController().lastMessage()));
    // A failed download must leave no trace in three places: the page, the document folder and the
    // manager's list.
    QCOMPARE(pictureCount(), picturesBefore);
    QCOMPARE(filesUnder(documentFolder), filesBefore);
    QVERIFY(downloads->currentDownloads().isEmpty());
    if (kind == QLatin1String("downgrade"))
        QVERIFY(plain.requests().isEmpty());
}

void tst_VqBoardRemoteContent::selfSignedServerAcceptedOnce_isNotAskedAgain()
{
    VqLoopbackHttpServer secure(VqLoopbackHttpServer::Mode::Https);
    secure.setDefaultReply(picture());
    VqAnswerProvider answers;
    // One yes only: a second question would be answered "No", and the second picture would be
    // missing.
    answers.queueAnswers({true});
    QSignalSpy allFinished(VqDownloadManager::instance(), &VqDownloadManager::allDownloadsFinished);
    const int picturesBefore = pictureCount();

    m_board->board().downloadURL(secure.url(QStringLiteral("/first.png")), QString(), QPointF());
    // The first download has to be over before the connections are dropped, or clearing the cache
    // would cut into it.
    QVERIFY(allFinished.wait(10000));
    // A new connection, so the server's certificate is presented again.
    VqNetworkAccessManager::instance()->clearConnectionCache();
    m_board->board().downloadURL(secure.url(QStringLiteral("/second.png")), QString(), QPointF(40, 40));
    // This wait needs a new signal; the one from the first download does not satisfy it.
    QVERIFY(allFinished.wait(10000));

    QCOMPARE(pictureCount(), picturesBefore + 2);
    QCOMPARE(answers.askedBoxes().size(), 1);
}

void tst_VqBoardRemoteContent::proxyRefusingTheStoredCredentials_isReportedAtTheThirdAsk()
{
    // Qt 6.4 leaves a request hanging once a proxy refused its cached
    // credentials, so the network layer's questions are asked here directly.
    VqSettings *settings = VqSettings::instance();
    // Set up before the credentials are changed, because a failing QVERIFY returns at once and the
    // settings outlive this test.
    const auto restore = qScopeGuard([settings] {
        settings->setProxyUsername(QString());
        settings->setProxyPassword(QString());
    });
    QVERIFY(settings->setProxyUsername(QStringLiteral("teacher")));
    QVERIFY(settings->setProxyPassword(QStringLiteral("wrong")));
    VqNetworkAccessManager manager(nullptr);
    const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128);
    QStringList messages;

    for (int ask = 1; ask <= 4; ++ask) {
        // A new, empty authenticator for each ask, so nothing filled in earlier is carried over.
        QAuthenticator credentials;
        emit static_cast<QNetworkAccessManager &>(manager).proxyAuthenticationRequired(proxy, &credentials);
        // Read straight after the signal with no turn of the event loop, so the message has to be
        // set while the signal is handled.
        messages << m_board->applicationController().lastMessage();
    }

    // The first two asks stay silent, the third reports the failure, and after the fourth the same
    // message is still the last one.
    QCOMPARE(messages, (QStringList{QString(), QString(), QStringLiteral("Failed to log to Proxy"),
                                    QStringLiteral("Failed to log to Proxy")}));
}

VQ_TEST_CLASS(tst_VqBoardRemoteContent)
#include "tst_VqBoardRemoteContent.moc"
