// The loopback HTTP server the network tests talk to, driven by Qt's own
// network access manager: scripted replies, broken transfers, TLS and the
// forward proxy.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include <QAuthenticator>
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QUrl>

#include <memory>

namespace tst_VqLoopbackHttpServerClient {
using Reply = VqLoopbackHttpServer::Reply;
using End = VqLoopbackHttpServer::End;

// A manager that reaches the server directly, whatever the system's proxy.
std::unique_ptr<QNetworkAccessManager> directManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    // Without this the manager would follow the application's proxy settings, and a request to the
    // loopback address could be sent elsewhere.
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

bool waitForFinished(QNetworkReply *reply)
{
    // A reply that has already finished does not emit the signal again, so its state is asked
    // first. Otherwise the spy runs the event loop for at most five seconds and the result is
    // false if nothing came.
    return reply->isFinished() || QSignalSpy(reply, &QNetworkReply::finished).wait(5000);
}

// Four of ten bytes are sent before the given end takes effect. The client therefore has a status
// and part of a body, "0123", when the transfer breaks.
Reply cutReply(End end)
{
    Reply reply;
    reply.body = "0123456789";
    reply.end = end;
    reply.bodyBytesBeforeEnd = 4;
    return reply;
}
} // namespace tst_VqLoopbackHttpServerClient

using namespace tst_VqLoopbackHttpServerClient;

// Every test plays the client with Qt's own network classes and then compares two views: what the
// reply delivered and what the server logged. A fault in the test server thus shows here and not
// first in the tests that rely on it.
class tst_VqLoopbackHttpServer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void scriptedReply_reachesTheClient_data();
    void scriptedReply_reachesTheClient();
    void requestLog_keepsEveryRequestOfAKeptAliveConnection();
    void clientAbort_isSeenAsClosedConnection();
    void tls_isTrustedThroughItsCertificate_data();
    void tls_isTrustedThroughItsCertificate();
    void proxy_seesAbsoluteUrlAndCredentialsAfterChallenge();
};

void tst_VqLoopbackHttpServer::init()
{
    // Applied before each function and data row, as Qt Test drops it afterwards. It also covers
    // the tests' own handling of replies, such as a read from one that is already closed.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqLoopbackHttpServer::scriptedReply_reachesTheClient_data()
{
    QTest::addColumn<Reply>("reply");
    // Zero switches Qt's transfer time-out off, so only the rows that expect an abort set one.
    QTest::addColumn<int>("transferTimeoutMs");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headerName");
    QTest::addColumn<QByteArray>("headerValue");
    // Tells who ended the connection: true only where the client gives up, not where the server
    // closes it.
    QTest::addColumn<bool>("closedByClient");

    Reply ok;
    ok.headers = {{"Content-Type", "text/plain"}, {"X-Lesson", "fractions"}};
    ok.body = "hello";
    // The header is sent as X-Lesson and looked up as x-lesson, since names of HTTP headers do not
    // depend on case.
    QTest::newRow("200 with body and headers") << ok << 0 << QNetworkReply::NoError << 200 << QByteArray("hello")
                                               << QByteArray("x-lesson") << QByteArray("fractions") << false;
    Reply unannounced;
    unannounced.body = "hello";
    unannounced.announceLength = false;
    // The empty value checks an absence: rawHeader() returns an empty array for a header that was
    // not sent. Here the close is the regular end of the body, so there is no error.
    QTest::newRow("200 without Content-Length, ended by the close")
        << unannounced << 0 << QNetworkReply::NoError << 200 << QByteArray("hello") << QByteArray("Content-Length")
        << QByteArray() << false;
    QTest::newRow("302 with Location") << Reply::redirectTo("/elsewhere") << 0 << QNetworkReply::NoError << 302 << QByteArray()
                                       << QByteArray("Location") << QByteArray("/elsewhere") << false;
    QTest::newRow("closed mid-body") << cutReply(End::Close) << 0 << QNetworkReply::RemoteHostClosedError << 200
                                     << QByteArray("0123") << QByteArray() << QByteArray() << false;
    // Headers and four bytes arrive, so the status is 200 although the transfer ends in an error.
    // After 300 ms without data Qt cancels the request and closes the connection.
    QTest::newRow("stalled past the transfer timeout")
        << cutReply(End::Stall) << 300 << QNetworkReply::OperationCanceledError << 200 << QByteArray("0123")
        << QByteArray() << QByteArray() << true;
    Reply late;
    late.body = "late";
    late.delayMs = 5000;
    // The time-out of 100 ms passes long before the reply is due after 5000 ms. Without a status
    // line the attribute is unset, and converting it to a number gives 0.
    QTest::newRow("delayed past the transfer timeout") << late << 100 << QNetworkReply::OperationCanceledError << 0
                                                        << QByteArray() << QByteArray() << QByteArray() << true;
}

void tst_VqLoopbackHttpServer::scriptedReply_reachesTheClient()
{
    QFETCH(Reply, reply);
    QFETCH(int, transferTimeoutMs);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headerName);
    QFETCH(QByteArray, headerValue);
    QFETCH(bool, closedByClient);
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/lesson"), reply);
    const auto manager = directManager();
    QNetworkRequest request(server.url(QStringLiteral("/lesson")));
    // Qt would otherwise follow the redirect to /elsewhere, and the test would see that reply
    // instead of the 302 itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QByteArray received;

    std::unique_ptr<QNetworkReply> answer(manager->get(request));
    // Collects the data as it comes, because an aborted reply is closed and its remaining data can
    // no longer be read.
    connect(answer.get(), &QNetworkReply::readyRead, this, [&] { received += answer->readAll(); });

    QVERIFY(waitForFinished(answer.get()));
    QCOMPARE(answer->error(), error);
    QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // Fetches what came after the last readyRead. Reading from a closed device would make Qt warn,
    // and init() turns such a warning into a failure.
    if (answer->isOpen())
        received += answer->readAll();
    QCOMPARE(received, body);
    if (!headerName.isEmpty())
        QCOMPARE(answer->rawHeader(headerName), headerValue);
    // Qt may send the request again on a connection the server closed.
    QCOMPARE(server.reachedPaths(), QStringList{QStringLiteral("/lesson")});
    // The server may notice the closing later than the client reports its error, so a true value
    // is waited for. An expected false already holds at the first look.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().constFirst().closedByClient, closedByClient, 5000);
}

void tst_VqLoopbackHttpServer::requestLog_keepsEveryRequestOfAKeptAliveConnection()
{
    VqLoopbackHttpServer server;
    const auto manager = directManager();
    QNetworkRequest request(server.url(QStringLiteral("/notes")));
    request.setRawHeader("X-Lesson", "fractions");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml"));

    // No reply is scripted for /notes. The server then answers with a 404, which is enough here
    // because only the request log matters.
    std::unique_ptr<QNetworkReply> first(manager->get(request));
    QVERIFY(waitForFinished(first.get()));
    // Sent only after the first reply has finished, through the same manager, so Qt can reuse the
    // open connection. The server has to find the start of the second request behind the first.
    std::unique_ptr<QNetworkReply> second(manager->post(request, QByteArray("<page/>")));
    QVERIFY(waitForFinished(second.get()));

    QCOMPARE(second->error(), QNetworkReply::ContentNotFoundError);
    QCOMPARE(server.requests().size(), 2);
    // A reference into the server's log, not a copy; no further request is made while it is in
    // use.
    const VqLoopbackHttpServer::Request &post = server.requests().at(1);
    QCOMPARE(server.requests().at(0).method, QByteArray("GET"));
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.target, QByteArray("/notes"));
    // This lookup and the next use other letter cases than the names that were set, so header()
    // has to ignore case.
    QCOMPARE(post.header("x-lesson"), QByteArray("fractions"));
    QCOMPARE(post.header("CONTENT-TYPE"), QByteArray("application/xml"));
    QCOMPARE(post.body, QByteArray("<page/>"));
    QVERIFY(!post.closedByClient);
}

void tst_VqLoopbackHttpServer::clientAbort_isSeenAsClosedConnection()
{
    VqLoopbackHttpServer server;
    Reply huge = cutReply(End::Stall);
    // Announces 3 GiB, more than a signed 32-bit number can hold, so the length has to be read
    // with toLongLong(). Only four bytes are really sent.
    huge.headers = {{"Content-Length", "3221225472"}};
    server.setReply(QStringLiteral("/video.mp4"), huge);
    const auto manager = directManager();
    std::unique_ptr<QNetworkReply> answer(manager->get(QNetworkRequest(server.url(QStringLiteral("/video.mp4")))));
    // Progress signals are throttled; the bytes themselves arrive at once.
    QTRY_COMPARE_WITH_TIMEOUT(answer->bytesAvailable(), 4, 5000);
    QCOMPARE(answer->header(QNetworkRequest::ContentLengthHeader).toLongLong(), Q_INT64_C(3221225472));
    // Created before the abort, so the closing cannot slip by unseen.
    QSignalSpy closed(&server, &VqLoopbackHttpServer::clientClosed);

    answer->abort();

    QVERIFY(closed.wait(5000));
    QCOMPARE(closed.constFirst().constFirst().toString(), QStringLiteral("/video.mp4"));
    QVERIFY(server.requests().constFirst().closedByClient);
}

void tst_VqLoopbackHttpServer::tls_isTrustedThroughItsCertificate_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::newRow("certificate added as CA") << true << QNetworkReply::NoError;
    QTest::newRow("certificate unknown") << false << QNetworkReply::SslHandshakeFailedError;
}

void tst_VqLoopbackHttpServer::tls_isTrustedThroughItsCertificate()
{
    QFETCH(bool, trusted);
    QFETCH(QNetworkReply::NetworkError, error);
    VqLoopbackHttpServer server(VqLoopbackHttpServer::Mode::Https);
    Reply secret;
    secret.body = "marks";
    server.setReply(QStringLiteral("/marks"), secret);
    const auto manager = directManager();
    QNetworkRequest request(server.url(QStringLiteral("/marks")));
    QCOMPARE(request.url().scheme(), QStringLiteral("https"));
    if (trusted) {
        QSslConfiguration tls = request.sslConfiguration();
        // The server's certificate is added as an authority for this request alone; the default
        // configuration and other tests keep their own list.
        tls.addCaCertificate(VqLoopbackHttpServer::certificate());
        request.setSslConfiguration(tls);
    }

    std::unique_ptr<QNetworkReply> answer(manager->get(request));

    QVERIFY(waitForFinished(answer.get()));
    QCOMPARE(answer->error(), error);
    QCOMPARE(answer->readAll(), trusted ? QByteArray("marks") : QByteArray());
    // Without trust the handshake fails before any HTTP is sent, so the server's log stays empty:
    // the path and headers are not disclosed to it.
    QCOMPARE(server.requests().size(), trusted ? 1 : 0);
}

void tst_VqLoopbackHttpServer::proxy_seesAbsoluteUrlAndCredentialsAfterChallenge()
{
    VqLoopbackHttpServer server;
    Reply challenge;
    challenge.status = 407;
    challenge.headers = {{"Proxy-Authenticate", "Basic realm=\"x\""}};
    Reply page;
    page.body = "example";
    // The replies are used in turn: the first request for the path gets the 407 challenge, the
    // repeated one gets the page.
    server.setReplies(QStringLiteral("/x"), {challenge, page});
    QNetworkAccessManager manager;
    // The server itself is entered as the proxy. The client leaves the host name to the proxy, so
    // example.test need not exist or be resolved.
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    // The credentials must be filled in before the slot returns, because Qt reads the
    // authenticator right after the signal. The lambda therefore has to run directly and not
    // queued.
    connect(&manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [](const QNetworkProxy &, QAuthenticator *authenticator) {
                authenticator->setUser(QStringLiteral("teacher"));
                authenticator->setPassword(QStringLiteral("secret"));
            });

    std::unique_ptr<QNetworkReply> answer(manager.get(QNetworkRequest(QUrl(QStringLiteral("http://example.test/x")))));

    QVERIFY(waitForFinished(answer.get()));
    QCOMPARE(answer->error(), QNetworkReply::NoError);
    QCOMPARE(answer->readAll(), QByteArray("example"));
    QCOMPARE(server.requests().size(), 2);
    // A request through a proxy carries the full address in its first line, not just /x, although
    // the reply was scripted under the path alone.
    QCOMPARE(server.requests().at(0).target, QByteArray("http://example.test/x"));
    QCOMPARE(server.requests().at(0).header("Proxy-Authorization"), QByteArray());
    QCOMPARE(server.requests().at(1).target, QByteArray("http://example.test/x"));
    // The first request went out without credentials. After the challenge the same address is
    // asked for again, with user and password joined by a colon and encoded as Base64, as the
    // Basic scheme requires.
    QCOMPARE(server.requests().at(1).header("Proxy-Authorization"), "Basic " + QByteArray("teacher:secret").toBase64());
}

VQ_TEST_CLASS(tst_VqLoopbackHttpServer)
#include "tst_VqLoopbackHttpServer.moc"
