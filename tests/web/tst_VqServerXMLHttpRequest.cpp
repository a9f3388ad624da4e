// A request to a publishing server, as the server receives it, and its one
// report of the end.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"

#include "web/VqNetworkAccessManager.h"
#include "web/VqServerXMLHttpRequest.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

// Sends requests through VqServerXMLHttpRequest to a loopback server and checks both ends: what
// the server recorded, and the finished signal with its success flag and body. Each test scripts
// the server's reply, makes a manager without a proxy and a request on the heap, and puts a spy on
// the signal before it sends, so that no report is missed. The tests do not delete the requests,
// which go by themselves after their report; a QPointer shows when that has happened. The last
// test turns the order round: there the manager goes while a request still runs, and must take
// request and reply with it.
class tst_VqServerXMLHttpRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverReceivesTheRequest_data();
    void serverReceivesTheRequest();
    void redirectReachesTheTargetWithTheMethodAndBody_data();
    void redirectReachesTheTargetWithTheMethodAndBody();
    void locationFollowedOnlyAsASafeRedirect_data();
    void locationFollowedOnlyAsASafeRedirect();
    void responsePastTheBoundFailsWithoutBody();
    void silentServer_failsTheRequestAfterItsTimeout_data();
    void silentServer_failsTheRequestAfterItsTimeout();
    void managerDeletedWhileRequestRuns_deletesRequestAndReplyOnce_data();
    void managerDeletedWhileRequestRuns_deletesRequestAndReplyOnce();
};

namespace {
// Longer than any test runs.
constexpr int neverMs = 60 * 60 * 1000;

// A reply that stops after its headers and that many bytes of body; -1: before its headers.
VqLoopbackHttpServer::Reply silentReply(qint64 bodyBytesBeforeSilence)
{
    // The three stages of silence come from one number. A negative value holds back the whole
    // reply, 0 stops right after the headers, and 3 stops after "<do", the first three bytes of
    // the body.
    VqLoopbackHttpServer::Reply reply;
    reply.body = "<done/>";
    if (bodyBytesBeforeSilence < 0) {
        // The delay outlasts each wait in these tests, so the client sees a connection that is
        // open and says nothing.
        reply.delayMs = neverMs;
        return reply;
    }
    // Stall keeps the connection open without finishing the body, so the client gets no close that
    // would end the request for it.
    reply.end = VqLoopbackHttpServer::End::Stall;
    reply.bodyBytesBeforeEnd = bodyBytesBeforeSilence;
    return reply;
}
} // namespace

void tst_VqServerXMLHttpRequest::serverReceivesTheRequest_data()
{
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("methodOverride");
    // An empty accept or methodOverride means that the server must see no value for that header.
    QTest::newRow("post") << false << QByteArray("<podcast/>") << QByteArray() << QByteArray();
    // deleteResource() takes no body, so "<fake/>" is what the class itself has to send. The
    // delete travels as a POST, and only the override header tells the server what is meant.
    QTest::newRow("delete") << true << QByteArray("<fake/>") << QByteArray("application/xml")
                            << QByteArray("delete");
}

void tst_VqServerXMLHttpRequest::serverReceivesTheRequest()
{
    QFETCH(bool, isDelete);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, accept);
    QFETCH(QByteArray, methodOverride);
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply answer;
    answer.body = "<done/>";
    server.setReply(QStringLiteral("/publish"), answer);
    VqNetworkAccessManager manager(nullptr);
    manager.setProxy(QNetworkProxy::NoProxy);
    // A QPointer, because the request deletes itself and a plain pointer could not be asked about
    // that afterwards.
    QPointer<VqServerXMLHttpRequest> request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
    // The signal is picked by its argument types; argument 0 is the success flag and argument 1
    // the body.
    QSignalSpy finished(request.data(), qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));

    if (isDelete)
        request->deleteResource(server.url(QStringLiteral("/publish")));
    else
        request->post(server.url(QStringLiteral("/publish")), body);

    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(finished.first().at(1).toByteArray(), QByteArray("<done/>"));
    QCOMPARE(server.requests().size(), 1);
    const VqLoopbackHttpServer::Request &received = server.requests().first();
    // Holds for both rows, the delete included.
    QCOMPARE(received.method, QByteArray("POST"));
    QCOMPARE(received.header("Content-Type"), QByteArray("application/xml"));
    // Worked out from the body: 10 for "<podcast/>" and 7 for "<fake/>".
    QCOMPARE(received.header("Content-Length"), QByteArray::number(body.size()));
    QCOMPARE(received.header("ACCEPT"), accept);
    QCOMPARE(received.header("X_HTTP_METHOD_OVERRIDE"), methodOverride);
    QCOMPARE(received.body, body);
    // Tries again for a while, since the deletion may come only after the signal has been handled.
    QTRY_VERIFY(request.isNull());
}

// Many HTTP clients turn a POST moved by 301 or 302 into a GET without a body. These rows hold the
// class to the stricter rule that method and body stay as they were, whichever of the three
// statuses comes.
void tst_VqServerXMLHttpRequest::redirectReachesTheTargetWithTheMethodAndBody_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::newRow("post moved by 302") << QByteArray("POST") << 302;
    QTest::newRow("put moved by 307") << QByteArray("PUT") << 307;
    QTest::newRow("put moved by 301") << QByteArray("PUT") << 301;
}

void tst_VqServerXMLHttpRequest::redirectReachesTheTargetWithTheMethodAndBody()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    const QByteArray body("<podcast/>");
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply moved = VqLoopbackHttpServer::Reply::redirectTo("/moved");
    // Set after redirectTo(), which builds a complete reply with a status of its own.
    moved.status = status;
    server.setReply(QStringLiteral("/publish"), moved);
    VqLoopbackHttpServer::Reply answer;
    answer.body = "<done/>";
    server.setReply(QStringLiteral("/moved"), answer);
    VqNetworkAccessManager manager(nullptr);
    manager.setProxy(QNetworkProxy::NoProxy);
    // A plain pointer is enough here, as the request is not touched once it has been sent.
    auto *request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
    QSignalSpy finished(request, qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));

    if (method == "PUT")
        request->put(server.url(QStringLiteral("/publish")), body);
    else
        request->post(server.url(QStringLiteral("/publish")), body);

    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(finished.first().at(1).toByteArray(), QByteArray("<done/>"));
    // Compares the order as well: one visit to each path, the old one first.
    QCOMPARE(server.reachedPaths(), (QStringList{QStringLiteral("/publish"), QStringLiteral("/moved")}));
    // The last request is the one at /moved, where method, type and body must have arrived
    // unchanged.
    const VqLoopbackHttpServer::Request &received = server.requests().last();
    QCOMPARE(received.method, method);
    QCOMPARE(received.header("Content-Type"), QByteArray("application/xml"));
    QCOMPARE(received.body, body);
}

void tst_VqServerXMLHttpRequest::locationFollowedOnlyAsASafeRedirect_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("success");
    // With status 200 a Location header is no redirect, so the request succeeds with the page's
    // own body.
    QTest::newRow("a page naming a local file") << QByteArray("GET") << 200 << QStringLiteral("file:///etc/hostname")
                                                << true;
    // The path points to itself, so the request can only end if the number of redirects is
    // bounded.
    QTest::newRow("endless redirects") << QByteArray("GET") << 302 << QStringLiteral("/publish") << false;
    // A server must not be able to turn a request into the reading of a local file.
    QTest::newRow("post moved to a local file") << QByteArray("POST") << 302 << QStringLiteral("file:///etc/hostname")
                                                << false;
    // An empty location stands for a redirect that has no Location header at all.
    QTest::newRow("post moved nowhere") << QByteArray("POST") << 307 << QString() << false;
}

void tst_VqServerXMLHttpRequest::locationFollowedOnlyAsASafeRedirect()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(bool, success);
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply answer;
    answer.status = status;
    if (!location.isEmpty())
        answer.headers = {{"Location", location.toUtf8()}};
    answer.body = "<moved/>";
    server.setReply(QStringLiteral("/publish"), answer);
    VqNetworkAccessManager manager(nullptr);
    manager.setProxy(QNetworkProxy::NoProxy);
    auto *request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
    QSignalSpy finished(request, qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));
    // Has to come before the request is sent. It also works as a check: QtTest fails the test if
    // the announced warning does not appear.
    if (!success)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^redirect not followed ")));

    if (method == "POST")
        request->post(server.url(QStringLiteral("/publish")), "<podcast/>");
    else
        request->get(server.url(QStringLiteral("/publish")));

    QVERIFY(finished.wait(5000));
    // Exactly one report, also when several redirects came before the failure.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), success);
    if (success)
        QCOMPARE(finished.first().at(1).toByteArray(), QByteArray("<moved/>"));
}

void tst_VqServerXMLHttpRequest::responsePastTheBoundFailsWithoutBody()
{
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply answer;
    // Announces one byte more than the bound, 16777217, while only the 7 bytes of "<done/>" are
    // sent. The refusal must therefore come from the announced length, not from counting what has
    // arrived.
    answer.headers = {{"Content-Length", QByteArray::number(VqServerXMLHttpRequest::maximumResponseBytes + 1)}};
    answer.body = "<done/>";
    // The server then falls silent, so neither a complete body nor a closed connection can end the
    // request in place of the refusal.
    answer.end = VqLoopbackHttpServer::End::Stall;
    answer.bodyBytesBeforeEnd = answer.body.size();
    server.setReply(QStringLiteral("/publish"), answer);
    VqNetworkAccessManager manager(nullptr);
    manager.setProxy(QNetworkProxy::NoProxy);
    QPointer<VqServerXMLHttpRequest> request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
    QSignalSpy finished(request.data(), qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));
    // The text is compared as a whole and spells the bound out, so a change of
    // maximumResponseBytes needs a change here too.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(server.url(QStringLiteral("/publish")).toString()
                                                  + QStringLiteral(" refused: The content is larger than 16777216 bytes")));

    request->post(server.url(QStringLiteral("/publish")), "<podcast/>");

    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    // The part that did arrive must not be passed on as if it were the answer.
    QCOMPARE(finished.first().at(1).toByteArray(), QByteArray());
}

void tst_VqServerXMLHttpRequest::silentServer_failsTheRequestAfterItsTimeout_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<qint64>("bodyBytesBeforeSilence"); // -1: not even the headers
    // The rows stop the server at three different stages, as the time limit has to hold in each:
    // before the headers, before the body and within the body.
    QTest::newRow("post, no answer at all") << QByteArray("POST") << qint64(-1);
    QTest::newRow("put, headers and then nothing") << QByteArray("PUT") << qint64(0);
    QTest::newRow("get, part of the body and then nothing") << QByteArray("GET") << qint64(3);
}

void tst_VqServerXMLHttpRequest::silentServer_failsTheRequestAfterItsTimeout()
{
    QFETCH(QByteArray, method);
    QFETCH(qint64, bodyBytesBeforeSilence);
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/publish"), silentReply(bodyBytesBeforeSilence));
    VqNetworkAccessManager manager(nullptr);
    manager.setProxy(QNetworkProxy::NoProxy);
    QPointer<VqServerXMLHttpRequest> request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
    QSignalSpy finished(request.data(), qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));
    // Set before sending, and short so that the test does not take long.
    request->setTimeoutMs(300);

    const QUrl url = server.url(QStringLiteral("/publish"));
    if (method == "POST")
        request->post(url, "<podcast/>");
    else if (method == "PUT")
        request->put(url, "<podcast/>");
    else
        request->get(url);

    // Far longer than the 300 ms limit, so a slow machine does not fail the test; the server
    // itself stays silent much longer still.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    // A request that failed has to delete itself just as one that succeeded.
    QTRY_VERIFY(request.isNull());
}

void tst_VqServerXMLHttpRequest::managerDeletedWhileRequestRuns_deletesRequestAndReplyOnce_data()
{
    QTest::addColumn<bool>("redirected");
    QTest::newRow("waiting for the answer") << false;
    QTest::newRow("waiting for the answer after a redirect") << true;
}

void tst_VqServerXMLHttpRequest::managerDeletedWhileRequestRuns_deletesRequestAndReplyOnce()
{
    QFETCH(bool, redirected);
    VqLoopbackHttpServer server;
    // The silent reply sits at the end of the path: at /moved when /publish redirects there,
    // otherwise at /publish itself.
    const QString silentPath = redirected ? QStringLiteral("/moved") : QStringLiteral("/publish");
    server.setReply(silentPath, silentReply(-1));
    if (redirected)
        server.setReply(QStringLiteral("/publish"), VqLoopbackHttpServer::Reply::redirectTo("/moved"));
    // As the program's own manager goes with the application object at exit.
    auto manager = std::make_unique<VqNetworkAccessManager>(nullptr);
    manager->setProxy(QNetworkProxy::NoProxy);
    QPointer<VqServerXMLHttpRequest> request =
        new VqServerXMLHttpRequest(manager.get(), QStringLiteral("application/xml"));
    QSignalSpy finished(request.data(), qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));

    request->post(server.url(QStringLiteral("/publish")), "<podcast/>");
    // Waits until the server has the request at the silent path. In the redirected row this means
    // that the redirect has already been followed when the manager goes.
    QTRY_VERIFY_WITH_TIMEOUT(server.reachedPaths().contains(silentPath), 10000);
    // Qt makes replies children of their manager, so the running one can be found there. It is
    // taken before the manager goes, and the QPointer turns null when the reply is deleted.
    const QPointer<QNetworkReply> reply = manager->findChild<QNetworkReply *>();
    QVERIFY(reply);

    manager.reset();

    // No event loop runs between the reset and these checks, so both objects must be gone when the
    // manager's destructor returns; a deletion put off until later would fail here.
    QVERIFY(request.isNull());
    QVERIFY(reply.isNull());
    // A request that ends with its manager makes no report, neither of success nor of failure.
    QVERIFY(finished.isEmpty());
}

VQ_TEST_CLASS(tst_VqServerXMLHttpRequest)
#include "tst_VqServerXMLHttpRequest.moc"
