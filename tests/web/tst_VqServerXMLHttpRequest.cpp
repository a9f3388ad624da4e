// A request to a publishing server, as the server receives it, and its one
// report of the end.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"

#include "web/VqNetworkAccessManager.h"
#include "web/VqServerXMLHttpRequest.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class tst_VqServerXMLHttpRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverReceivesTheRequest_data();
    void serverReceivesTheRequest();
    void locationFollowedOnlyAsASafeRedirect_data();
    void locationFollowedOnlyAsASafeRedirect();
};

void tst_VqServerXMLHttpRequest::serverReceivesTheRequest_data()
{
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("methodOverride");
    QTest::newRow("post") << false << QByteArray("<podcast/>") << QByteArray() << QByteArray();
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
    QPointer<VqServerXMLHttpRequest> request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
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
    QCOMPARE(received.method, QByteArray("POST"));
    QCOMPARE(received.header("Content-Type"), QByteArray("application/xml"));
    QCOMPARE(received.header("Content-Length"), QByteArray::number(body.size()));
    QCOMPARE(received.header("ACCEPT"), accept);
    QCOMPARE(received.header("X_HTTP_METHOD_OVERRIDE"), methodOverride);
    QCOMPARE(received.body, body);
    QTRY_VERIFY(request.isNull());
}

void tst_VqServerXMLHttpRequest::locationFollowedOnlyAsASafeRedirect_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("success");
    QTest::newRow("a page naming a local file") << 200 << QStringLiteral("file:///etc/hostname") << true;
    QTest::newRow("endless redirects") << 302 << QStringLiteral("/publish") << false;
}

void tst_VqServerXMLHttpRequest::locationFollowedOnlyAsASafeRedirect()
{
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(bool, success);
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply answer;
    answer.status = status;
    answer.headers = {{"Location", location.toUtf8()}};
    answer.body = "<moved/>";
    server.setReply(QStringLiteral("/publish"), answer);
    VqNetworkAccessManager manager(nullptr);
    manager.setProxy(QNetworkProxy::NoProxy);
    auto *request = new VqServerXMLHttpRequest(&manager, QStringLiteral("application/xml"));
    QSignalSpy finished(request, qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished));

    request->get(server.url(QStringLiteral("/publish")));

    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), success);
    if (success)
        QCOMPARE(finished.first().at(1).toByteArray(), QByteArray("<moved/>"));
}

VQ_TEST_CLASS(tst_VqServerXMLHttpRequest)
#include "tst_VqServerXMLHttpRequest.moc"
