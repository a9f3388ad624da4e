// The profile every page of the program runs on: which hosts get the
// alternative user agent, which cookies it stores and hands to the program's
// own downloads, and which it deletes when the program ends.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "web/VqCookieJar.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqUserAgentInterceptor.h"
#include "web/VqWebController.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

using Reply = VqLoopbackHttpServer::Reply;

namespace {
constexpr int loadTimeoutMs = 20000;

Reply page(const QByteArray &body, const QByteArray &setCookie = QByteArray())
{
    Reply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    if (!setCookie.isEmpty())
        reply.headers.append({"Set-Cookie", setCookie});
    reply.body = body;
    return reply;
}

/// url on the loopback server under another host name (the engine maps every host to 127.0.0.1).
QUrl onHost(QUrl url, const QString &host)
{
    url.setHost(host);
    return url;
}

bool load(QWebEnginePage *webPage, const QUrl &url)
{
    QSignalSpy finished(webPage, &QWebEnginePage::loadFinished);
    webPage->load(url);
    return finished.wait(loadTimeoutMs) && finished.first().first().toBool();
}

VqLoopbackHttpServer::Request lastRequest(const VqLoopbackHttpServer &server, const char *path)
{
    const QList<VqLoopbackHttpServer::Request> requests = server.requests();
    for (auto request = requests.crbegin(); request != requests.crend(); ++request) {
        if (request->path == QLatin1String(path))
            return *request;
    }
    return VqLoopbackHttpServer::Request();
}

/// A cookie name made of the letters of text, so each test row has cookies of its own.
QByteArray cookieName(const char *text)
{
    QByteArray name;
    for (const char *c = text; *c; ++c) {
        if (QChar::isLetterOrNumber(uchar(*c)))
            name.append(*c);
    }
    return name;
}

/// The domains of the shared jar's cookies named name.
QStringList jarDomains(const QByteArray &name)
{
    auto *jar = qobject_cast<VqCookieJar *>(VqNetworkAccessManager::instance()->cookieJar());
    QStringList domains;
    for (const QNetworkCookie &cookie : jar->allCookies()) {
        if (cookie.name() == name)
            domains.append(cookie.domain());
    }
    domains.sort();
    return domains;
}

QList<VqSetting *> profileSettings()
{
    VqSettings *settings = VqSettings::instance();
    return {settings->webPrivateBrowsing, settings->webAlternativeUserAgentDomains, settings->webCookiePolicy,
            settings->webCookieAutoDelete, settings->webCookieKeepDomains};
}
} // namespace

class tst_VqWebProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void alternativeAgentGoesToTheConfiguredHosts_data();
    void alternativeAgentGoesToTheConfiguredHosts();
    void hostPattern_data();
    void hostPattern();
    void cookiePolicy_data();
    void cookiePolicy();
    void autoDeleteLeavesNoCookieForTheNextRun_data();
    void autoDeleteLeavesNoCookieForTheNextRun();
    void autoDeleteSparesTheKeptDomains_data();
    void autoDeleteSparesTheKeptDomains();
};

void tst_VqWebProfile::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqWebProfile::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // Off the record: nothing of one test reaches another through the disk.
    VqSettings::instance()->webPrivateBrowsing->set(true);
}

void tst_VqWebProfile::cleanup()
{
    for (VqSetting *setting : profileSettings())
        setting->reset();
}

void tst_VqWebProfile::alternativeAgentGoesToTheConfiguredHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("alternative");
    QTest::newRow("a configured host") << QStringLiteral("a.example.test") << true;
    QTest::newRow("another host") << QStringLiteral("127.0.0.1") << false;
}

void tst_VqWebProfile::alternativeAgentGoesToTheConfiguredHosts()
{
    QFETCH(QString, host);
    QFETCH(bool, alternative);
    VqSettings::instance()->webAlternativeUserAgentDomains->set(QStringLiteral("*.example.test"));
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/agent"), page("<p>agent</p>"));
    VqWebController controller(nullptr);
    QWebEngineProfile *profile = controller.webProfile();
    QWebEnginePage webPage(profile);

    QVERIFY(load(&webPage, onHost(server.url(QStringLiteral("/agent")), host)));

    // The engine's "(X11; Linux x86_64)" gives "(X11;  Linux x86_64; rv:91.0)":
    // the template's blank and the engine's.
    const QString engineAgent = profile->httpUserAgent();
    const qsizetype open = engineAgent.indexOf(QLatin1Char('('));
    const qsizetype semicolon = engineAgent.indexOf(QLatin1Char(';'), open);
    const qsizetype close = engineAgent.indexOf(QLatin1Char(')'), semicolon);
    QVERIFY(open >= 0 && semicolon > open && close > semicolon);
    const QString alternativeAgent = QStringLiteral("Mozilla/5.0 (%1; %2; rv:91.0) Gecko/20100101 Firefox/91.0")
                                         .arg(engineAgent.mid(open + 1, semicolon - open - 1),
                                              engineAgent.mid(semicolon + 1, close - semicolon - 1));
    QCOMPARE(lastRequest(server, "/agent").header("User-Agent"),
             (alternative ? alternativeAgent : engineAgent).toUtf8());
}

void tst_VqWebProfile::hostPattern_data()
{
    QTest::addColumn<QVariant>("domains");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("applies");
    const QVariant wildcard(QStringLiteral("*.example.test"));
    const QVariant plain(QStringList{QStringLiteral("a.org"), QStringLiteral("b.org")});
    const QVariant invalid(QStringLiteral("("));
    QTest::newRow("empty default, any host") << QVariant(QString()) << QStringLiteral("anything.org") << true;
    QTest::newRow("wildcard, one label") << wildcard << QStringLiteral("a.example.test") << true;
    QTest::newRow("wildcard, more labels in front") << wildcard << QStringLiteral("x.a.example.test") << true;
    QTest::newRow("wildcard, the bare domain") << wildcard << QStringLiteral("example.test") << false;
    QTest::newRow("wildcard, labels after") << wildcard << QStringLiteral("a.example.test.org") << false;
    QTest::newRow("first plain entry") << plain << QStringLiteral("a.org") << true;
    QTest::newRow("first plain entry, labels after") << plain << QStringLiteral("a.org.net") << true;
    QTest::newRow("last plain entry") << plain << QStringLiteral("b.org") << true;
    QTest::newRow("last plain entry, labels after") << plain << QStringLiteral("b.org.net") << false;
    QTest::newRow("invalid entry, fallback's engine") << invalid << QStringLiteral("duckduckgo.com") << true;
    QTest::newRow("invalid entry, another host") << invalid << QStringLiteral("a.example.test") << false;
}

void tst_VqWebProfile::hostPattern()
{
    QFETCH(QVariant, domains);
    QFETCH(QString, host);
    QFETCH(bool, applies);
    VqSettings::instance()->webAlternativeUserAgentDomains->set(domains);

    const VqUserAgentInterceptor interceptor(QByteArrayLiteral("agent"), nullptr);

    QCOMPARE(interceptor.appliesTo(host), applies);
}

void tst_VqWebProfile::cookiePolicy_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("firstParty");
    QTest::addColumn<bool>("thirdParty");
    QTest::newRow("DenyAll") << QStringLiteral("DenyAll") << false << false;
    QTest::newRow("DenyThirdParty") << QStringLiteral("DenyThirdParty") << true << false;
    QTest::newRow("AcceptAll") << QStringLiteral("AcceptAll") << true << true;
    QTest::newRow("other letter case") << QStringLiteral("acceptall") << true << false;
}

void tst_VqWebProfile::cookiePolicy()
{
    QFETCH(QString, policy);
    QFETCH(bool, firstParty);
    QFETCH(bool, thirdParty);
    VqSettings::instance()->webCookiePolicy->set(policy);
    const QByteArray tag = cookieName(QTest::currentDataTag());
    // The engine sets a cookie of another site only when it is marked
    // SameSite=None and Secure, so the other site speaks TLS.
    VqLoopbackHttpServer firstServer;
    VqLoopbackHttpServer thirdServer(VqLoopbackHttpServer::Mode::Https);
    const QUrl firstEcho = onHost(firstServer.url(QStringLiteral("/echo")), QStringLiteral("first.test"));
    const QUrl thirdEcho = onHost(thirdServer.url(QStringLiteral("/echo")), QStringLiteral("third.test"));
    const QByteArray image = onHost(thirdServer.url(QStringLiteral("/image")), QStringLiteral("third.test")).toEncoded();
    firstServer.setReply(QStringLiteral("/page"), page("<img src=\"" + image + "\">", "first-" + tag + "=1"));
    firstServer.setReply(QStringLiteral("/echo"), page("<p>echo</p>"));
    thirdServer.setReply(QStringLiteral("/image"), page(QByteArray(), "third-" + tag + "=1; SameSite=None; Secure"));
    thirdServer.setReply(QStringLiteral("/echo"), page("<p>echo</p>"));
    VqWebController controller(nullptr);
    QWebEnginePage webPage(controller.webProfile());
    // The test server's certificate is its own: trusted for the run once seen.
    connect(&webPage, &QWebEnginePage::certificateError, &webPage,
            [](QWebEngineCertificateError error) { error.acceptCertificate(); });
    QVERIFY(load(&webPage, thirdEcho));

    QVERIFY(load(&webPage, onHost(firstServer.url(QStringLiteral("/page")), QStringLiteral("first.test"))));
    QTRY_VERIFY(thirdServer.reachedPaths().contains(QStringLiteral("/image")));
    // What each site gets back shows what the profile stored.
    QVERIFY(load(&webPage, firstEcho));
    QVERIFY(load(&webPage, thirdEcho));

    QCOMPARE(lastRequest(firstServer, "/echo").header("Cookie"), firstParty ? "first-" + tag + "=1" : QByteArray());
    QCOMPARE(lastRequest(thirdServer, "/echo").header("Cookie"), thirdParty ? "third-" + tag + "=1" : QByteArray());
    if (thirdParty)
        QTRY_COMPARE(jarDomains("third-" + tag), QStringList{QStringLiteral("third.test")});
}

void tst_VqWebProfile::autoDeleteLeavesNoCookieForTheNextRun_data()
{
    QTest::addColumn<bool>("autoDelete");
    QTest::newRow("kept") << false;
    QTest::newRow("deleted") << true;
}

void tst_VqWebProfile::autoDeleteLeavesNoCookieForTheNextRun()
{
    QFETCH(bool, autoDelete);
    QTemporaryDir dataFolder;
    QVERIFY(dataFolder.isValid());
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/store"), page("<p>store</p>", "visit=1; Max-Age=86400"));
    server.setReply(QStringLiteral("/check"), page("<p>check</p>"));

    // Two runs of the program's profile on the same data folder.
    for (const QString &path : {QStringLiteral("/store"), QStringLiteral("/check")}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dataFolder.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataFolder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("VQ_PROFILE_RUN_URL"), server.url(path).toString());
        environment.insert(QStringLiteral("VQ_PROFILE_RUN_AUTO_DELETE"), autoDelete ? QStringLiteral("1") : QString());
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&run, &QProcess::finished);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("tst_VqWebProfileRun"), QStringLiteral("loadsThePageAndEnds")});
        // The server answers from this process's event loop.
        QVERIFY(finished.wait(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
    }

    QVERIFY(server.reachedPaths().contains(QStringLiteral("/store")));
    QVERIFY(server.reachedPaths().contains(QStringLiteral("/check")));
    QCOMPARE(lastRequest(server, "/check").header("Cookie"), autoDelete ? QByteArray() : QByteArray("visit=1"));
}

void tst_VqWebProfile::autoDeleteSparesTheKeptDomains_data()
{
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QStringList>("spared");
    QTest::newRow("dot and domain: its sub-domains")
        << QStringLiteral(".d.example.test")
        << QStringList{QStringLiteral(".d.example.test"), QStringLiteral("sub.d.example.test")};
    QTest::newRow("domain alone: itself only")
        << QStringLiteral("d.example.test") << QStringList{QStringLiteral("d.example.test")};
}

void tst_VqWebProfile::autoDeleteSparesTheKeptDomains()
{
    QFETCH(QString, keep);
    QFETCH(QStringList, spared);
    VqSettings *settings = VqSettings::instance();
    settings->webCookieAutoDelete->set(true);
    settings->webCookieKeepDomains->set(QStringList{QStringLiteral("other.test"), keep});
    const QByteArray name = "keep-" + cookieName(QTest::currentDataTag());
    VqLoopbackHttpServer server;
    server.setReply(QStringLiteral("/host"), page("<p>host</p>", name + "=1"));
    server.setReply(QStringLiteral("/domain"), page("<p>domain</p>", name + "=1; Domain=d.example.test"));
    auto controller = std::make_unique<VqWebController>(nullptr);
    std::unique_ptr<QWebEngineProfile> profile(controller->webProfile());
    controller->releaseProfile();
    {
        QWebEnginePage webPage(profile.get());
        QVERIFY(load(&webPage, onHost(server.url(QStringLiteral("/host")), QStringLiteral("d.example.test"))));
        QVERIFY(load(&webPage, onHost(server.url(QStringLiteral("/domain")), QStringLiteral("d.example.test"))));
        QVERIFY(load(&webPage, onHost(server.url(QStringLiteral("/host")), QStringLiteral("sub.d.example.test"))));
    }
    const QStringList all{QStringLiteral(".d.example.test"), QStringLiteral("d.example.test"),
                          QStringLiteral("sub.d.example.test")};
    QTRY_COMPARE(jarDomains(name), all);

    controller.reset();

    QTRY_COMPARE(jarDomains(name), spared);
}

/// One run of the program's profile in a process of its own: loads the page
/// of VQ_PROFILE_RUN_URL and ends as the program does.
class tst_VqWebProfileRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadsThePageAndEnds();
};

void tst_VqWebProfileRun::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqWebProfileRun::loadsThePageAndEnds()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    for (VqSetting *setting : profileSettings())
        setting->reset();
    VqSettings::instance()->webCookieAutoDelete->set(!qEnvironmentVariableIsEmpty("VQ_PROFILE_RUN_AUTO_DELETE"));
    auto controller = std::make_unique<VqWebController>(nullptr);
    std::unique_ptr<QWebEngineProfile> profile(controller->webProfile());
    controller->releaseProfile();
    {
        QWebEnginePage webPage(profile.get());
        QVERIFY(load(&webPage, QUrl(qEnvironmentVariable("VQ_PROFILE_RUN_URL"))));
    }
    controller.reset();
    profile.reset();
}

VQ_TEST_CLASS(tst_VqWebProfile)
VQ_TEST_SCENARIO(tst_VqWebProfileRun)
#include "tst_VqWebProfile.moc"
