// The program's own requests share one network manager: its disk cache, the
// answers it gives to servers, proxies and TLS errors, and the redirects it
// follows, seen from loopback servers and proxies.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"

#include "app/VqAnswerProvider.h"
#include "foundation/VqSettings.h"
#include "web/VqCookieJar.h"
#include "web/VqNetworkAccessManager.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace tst_VqNetworkAccessManagerClient {
using Reply = VqLoopbackHttpServer::Reply;

// Looks at isFinished() first: a spy made after the signal has gone out would wait the full 5
// seconds for a second one that never comes. The wait runs an event loop, which the manager needs
// to do its work, and gives false when the time runs out.
bool waitForFinished(QNetworkReply *reply)
{
    return reply->isFinished() || QSignalSpy(reply, &QNetworkReply::finished).wait(5000);
}

// The caller has to pair status and header: 401 goes with WWW-Authenticate for a server, 407 with
// Proxy-Authenticate for a proxy. With the wrong pair the client would find no challenge it can
// answer.
Reply challenge(int status, const QByteArray &header)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{header, "Basic realm=\"school\""}};
    return reply;
}

// Leaves the status as Reply sets it, which the tests count on to be a success.
Reply page(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

/// A manager as the program makes one, that reaches loopback servers directly.
std::unique_ptr<VqNetworkAccessManager> directManager()
{
    // Without a parent, so the unique_ptr is the only owner.
    auto manager = std::make_unique<VqNetworkAccessManager>(nullptr);
    // An explicit proxy replaces a proxy factory set on the manager, so neither the settings nor
    // the system can send these requests elsewhere. The two proxy tests make their managers
    // without this step, because that choice is what they check.
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

/// The reply to request once finished; null when it does not finish in time.
std::unique_ptr<QNetworkReply> finishedGet(VqNetworkAccessManager &manager, const QNetworkRequest &request)
{
    // Qt leaves the deletion of a reply to the caller, but the reply is also a child of the
    // manager. Callers therefore declare the manager before the reply: locals go in reverse order,
    // and a manager that went first would delete the reply under its unique_ptr.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // On a timeout the reply is deleted on return, and the callers' QVERIFY(reply) reports the
    // failure.
    if (!waitForFinished(reply.get()))
        return nullptr;
    return reply;
}

// Basic authentication sends user and password joined by a colon, in Base64. The same pair stands
// in storeProxy() and in the "given" row, so all three change together.
const QByteArray teacherCredentials = "Basic " + QByteArray("teacher:secret").toBase64();
// Names under .test are reserved and do not resolve in the public DNS, so an answer can only come
// from the proxy. The proxy's replies are registered under this URL's path, "/x".
const QUrl behindProxy(QStringLiteral("http://example.test/x"));

// Each test scripts its loopback servers first, sends a request through a manager, and then
// compares the reply's error with what the servers recorded. Most tests use a manager of their
// own; settings, environment and the system proxy switch are shared by the process, so cleanup()
// puts them back after each test and each data row.
class tst_VqNetworkAccessManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void sharedManagerKeepsItsCookiesInMemoryAndCachesInTheUserData();
    void serverAskingAuthenticationGetsTheGivenCredentials_data();
    void serverAskingAuthenticationGetsTheGivenCredentials();
    void configuredProxyGetsTheStoredCredentials();
    void systemProxyNeverGetsTheStoredCredentials();
    void selfSignedServerNeedsTheUsersYes_data();
    void selfSignedServerNeedsTheUsersYes();
    void redirectsFollowedUpToTen_data();
    void redirectsFollowedUpToTen();
    void redirectFromHttpsToHttpNotFollowed();

private:
    /// The stored proxy credentials are teacher/secret; the settings name a
    /// proxy on port when port is not 0.
    static void storeProxy(quint16 port);
};

// A QVERIFY that fails here returns from this function only: the test is marked as failed, but the
// caller runs on.
void tst_VqNetworkAccessManager::storeProxy(quint16 port)
{
    VqSettings *settings = VqSettings::instance();
    QVERIFY(settings->setProxyUsername(QStringLiteral("teacher")));
    QVERIFY(settings->setProxyPassword(QStringLiteral("secret")));
    QSettings *machine = VqSettings::getAppSettings();
    // With port 0 the proxy is switched off while the credentials stay stored, which gives
    // systemProxyNeverGetsTheStoredCredentials() something that could leak.
    machine->setValue(QStringLiteral("Proxy/Enabled"), port != 0);
    machine->setValue(QStringLiteral("Proxy/HostName"), QStringLiteral("127.0.0.1"));
    machine->setValue(QStringLiteral("Proxy/Port"), port);
}

// QtTest runs this after a failed test too, so a proxy left in the settings or in the environment
// cannot reach the next one.
void tst_VqNetworkAccessManager::cleanup()
{
    VqSettings::instance()->setProxyUsername(QString());
    VqSettings::instance()->setProxyPassword(QString());
    VqSettings::getAppSettings()->remove(QStringLiteral("Proxy"));
    qunsetenv("http_proxy");
    QNetworkProxyFactory::setUseSystemConfiguration(false);
}

void tst_VqNetworkAccessManager::sharedManagerKeepsItsCookiesInMemoryAndCachesInTheUserData()
{
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/page"), page("content"));
    VqNetworkAccessManager *manager = VqNetworkAccessManager::instance();
    QCOMPARE(VqNetworkAccessManager::instance(), manager);
    // The cast gives null for a jar of another class. This checks the kind of jar, not what it
    // stores.
    QVERIFY(qobject_cast<VqCookieJar *>(manager->cookieJar()));

    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(server.url(QStringLiteral("/page")))));

    QVERIFY(waitForFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray("content"));
    // Checked after a finished request; only the directory has to exist, the page is not looked
    // for in it.
    QVERIFY(QDir(VqSettings::userDataDirectory() + QStringLiteral("/web-cache")).exists());
}

void tst_VqNetworkAccessManager::serverAskingAuthenticationGetsTheGivenCredentials_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QByteArrayList>("authorizations");
    // The last column holds one entry for each request the server gets. The first request carries
    // no credentials, since the client sends them only once challenged; the second carries
    // teacher's.
    QTest::newRow("given") << QVariant(QStringList{QStringLiteral("teacher"), QStringLiteral("secret")})
                           << QNetworkReply::NoError << QByteArrayList{QByteArray(), teacherCredentials};
    // A cancelled dialog leaves the 401 as the result, and no second request follows.
    QTest::newRow("cancelled") << QVariant(false) << QNetworkReply::AuthenticationRequiredError
                               << QByteArrayList{QByteArray()};
}

void tst_VqNetworkAccessManager::serverAskingAuthenticationGetsTheGivenCredentials()
{
    QFETCH(QVariant, answer);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QByteArrayList, authorizations);
    VqLoopbackHttpServer server;
    // The replies are used in turn: the challenge for the first request, the page for the second.
    server.setReplies(QStringLiteral("/private"), {challenge(401, "WWW-Authenticate"), page("marks")});
    // Has to exist before the request, because the dialog comes up while finishedGet() waits.
    VqAnswerProvider answers(answer);
    const auto manager = directManager();

    const auto reply = finishedGet(*manager, QNetworkRequest(server.url(QStringLiteral("/private"))));

    QVERIFY(reply);
    QCOMPARE(reply->error(), error);
    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::PasswordDialog);
    QVERIFY(answers.askedBoxes().first().text.contains(server.url(QStringLiteral("/private")).toString()));
    QByteArrayList sent;
    for (const VqLoopbackHttpServer::Request &request : server.requests())
        sent.append(request.header("Authorization"));
    // Comparing whole lists also checks the number of requests: two when credentials are given,
    // one when cancelled.
    QCOMPARE(sent, authorizations);
}

void tst_VqNetworkAccessManager::configuredProxyGetsTheStoredCredentials()
{
    VqLoopbackHttpServer proxy;
    proxy.setReplies(behindProxy.path(), {challenge(407, "Proxy-Authenticate"), page("example")});
    storeProxy(proxy.port());
    // Made after the settings are stored, so the proxy is known whether the manager reads it now
    // or at the request.
    VqNetworkAccessManager manager(nullptr);

    const auto reply = finishedGet(manager, QNetworkRequest(behindProxy));

    QVERIFY(reply);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("example"));
    QCOMPARE(proxy.requests().size(), 2);
    // Index 1 is the repeat after the 407.
    QCOMPARE(proxy.requests().at(1).header("Proxy-Authorization"), teacherCredentials);
}

void tst_VqNetworkAccessManager::systemProxyNeverGetsTheStoredCredentials()
{
    VqLoopbackHttpServer proxy;
    proxy.setReplies(behindProxy.path(), {challenge(407, "Proxy-Authenticate"), page("example")});
    storeProxy(0);
    // On Unix, Qt reads the system's proxy for http from this variable.
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toLatin1());
    VqNetworkAccessManager manager(nullptr);

    const auto reply = finishedGet(manager, QNetworkRequest(behindProxy));

    QVERIFY(reply);
    QCOMPARE(reply->error(), QNetworkReply::ProxyAuthenticationRequiredError);
    // Without this check the loop below would pass with nothing to look at if the request had gone
    // past the proxy.
    QVERIFY(!proxy.requests().isEmpty());
    for (const VqLoopbackHttpServer::Request &request : proxy.requests())
        QCOMPARE(request.header("Proxy-Authorization"), QByteArray());
}

void tst_VqNetworkAccessManager::selfSignedServerNeedsTheUsersYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::newRow("no") << false << QNetworkReply::SslHandshakeFailedError;
    QTest::newRow("yes") << true << QNetworkReply::NoError;
}

void tst_VqNetworkAccessManager::selfSignedServerNeedsTheUsersYes()
{
    QFETCH(bool, yes);
    QFETCH(QNetworkReply::NetworkError, error);
    VqLoopbackHttpServer server(VqLoopbackHttpServer::Mode::Https);
    server.setReply(QStringLiteral("/page"), page("content"));
    VqAnswerProvider answers;
    // One answer is enough for both requests, as the second must not ask.
    answers.queueAnswers({yes});
    const auto manager = directManager();
    const QNetworkRequest request(server.url(QStringLiteral("/page")));

    const auto first = finishedGet(*manager, request);

    QVERIFY(first);
    QCOMPARE(first->error(), error);
    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::Question);
    QVERIFY(answers.askedBoxes().first().text.contains(request.url().toString()));
    if (!yes)
        return;
    // Another connection to the same host and port: its errors are ignored unasked.
    manager->clearConnectionCache();
    // Reuses the manager, which has to remember the yes; a new connection means a new handshake
    // with the same certificate errors.
    const auto second = finishedGet(*manager, request);
    QVERIFY(second);
    QCOMPARE(second->error(), QNetworkReply::NoError);
    QCOMPARE(second->readAll(), QByteArray("content"));
    // The count covers both requests, so it is still 1 only if the second asked nothing.
    QCOMPARE(answers.askedBoxes().size(), 1);
}

void tst_VqNetworkAccessManager::redirectsFollowedUpToTen_data()
{
    QTest::addColumn<int>("redirects");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::newRow("ten") << 10 << QNetworkReply::NoError;
    QTest::newRow("eleven") << 11 << QNetworkReply::TooManyRedirectsError;
}

void tst_VqNetworkAccessManager::redirectsFollowedUpToTen()
{
    QFETCH(int, redirects);
    QFETCH(QNetworkReply::NetworkError, error);
    VqLoopbackHttpServer server;
    const auto step = [&server](int n) { return server.url(QStringLiteral("/%1").arg(n)); };
    // With redirects = 10, the paths /0 to /9 each point to the next one and /10 holds the page.
    for (int n = 0; n < redirects; ++n)
        server.setReply(step(n).path(), Reply::redirectTo(step(n + 1).toEncoded()));
    server.setReply(step(redirects).path(), page("end"));
    const auto manager = directManager();

    const auto reply = finishedGet(*manager, QNetworkRequest(step(0)));

    QVERIFY(reply);
    QCOMPARE(reply->error(), error);
    // The first request counts too. Ten redirects reach /0 to /10, which is 11 paths; with eleven,
    // and a maximum of ten, /10 is still reached but its redirect to /11 is not followed, so again
    // 11.
    QCOMPARE(server.reachedPaths().size(), qMin(redirects, VqNetworkAccessManager::maximumRedirects) + 1);
}

void tst_VqNetworkAccessManager::redirectFromHttpsToHttpNotFollowed()
{
    VqLoopbackHttpServer plain;
    plain.setReply(QStringLiteral("/page"), page("content"));
    VqLoopbackHttpServer secure(VqLoopbackHttpServer::Mode::Https);
    secure.setReply(QStringLiteral("/page"), Reply::redirectTo(plain.url(QStringLiteral("/page")).toEncoded()));
    QNetworkRequest request(secure.url(QStringLiteral("/page")));
    QSslConfiguration tls = request.sslConfiguration();
    // Makes the server's own certificate a known authority for this request. Otherwise a
    // certificate error would come before the redirect under test.
    tls.addCaCertificate(VqLoopbackHttpServer::certificate());
    request.setSslConfiguration(tls);
    const auto manager = directManager();

    const auto reply = finishedGet(*manager, request);

    QVERIFY(reply);
    QCOMPARE(reply->error(), QNetworkReply::InsecureRedirectError);
    QCOMPARE(secure.reachedPaths(), QStringList{QStringLiteral("/page")});
    // The error alone does not show that the plain server was left out; its empty request list
    // does.
    QVERIFY(plain.requests().isEmpty());
}

VQ_TEST_CLASS(tst_VqNetworkAccessManager)
} // namespace tst_VqNetworkAccessManagerClient

#include "tst_VqNetworkAccessManager.moc"
