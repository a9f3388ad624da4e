// Pages of local content keep to their folder: they follow local files inside
// it, hand web links to the system's browser and go nowhere else. Every page
// asks the user what the engine needs: certificate errors, passwords, feature
// permissions (remembered for web origins) and client certificates.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "web/VqTestWebPackage.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "web/VqWebController.h"
#include "web/WebPage.h"
#include "widgets/VqWebEngineView.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineClientCertificateStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <optional>

// Runs WebPage in the real web engine, on files in a temporary folder and pages of a loopback
// server. VqAnswerProvider takes the user's place: it gives the answers set up in advance and
// records the boxes, so a test can check what was asked and how often. The verdict() rows test the
// decision about an address alone, without a page; the tests that load pages read the outcome from
// the title, the address, the server's requests or the boxes. initTestCase() builds the folder
// once and later tests add files to it.
class tst_WebPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void verdict_data();
    void verdict();
    void localPageHasNoPluginsNorRemoteAccess();
    void microphoneAnswerIsRememberedForWebOriginsOnly_data();
    void microphoneAnswerIsRememberedForWebOriginsOnly();
    void selfSignedPageLoadsOnlyWhenAccepted_data();
    void selfSignedPageLoadsOnlyWhenAccepted();
    void passwordPromptEscapesTheRealmAndAuthenticates();
    void clientCertificateIsTheUsersChoice_data();
    void clientCertificateIsTheUsersChoice();
    void newWindowLinkOfAKeptPageIsJudgedAsALink_data();
    void newWindowLinkOfAKeptPageIsJudgedAsALink();
    void redirectToTheWebRunsWithoutTheScriptObjects();

private:
    // Shared by all tests and removed with this object, so files one test writes are still there
    // for the next.
    QTemporaryDir m_root;
};

namespace tst_WebPageSite {
VqLoopbackHttpServer::Reply htmlReply(const QByteArray &title, const QByteArray &body = QByteArray())
{
    return {200, {{"Content-Type", "text/html"}}, "<html><head><title>" + title + "</title></head><body>" + body
                                                      + "</body></html>"};
}

/// Loads url into page; whether it loaded, false when it never finished.
bool load(QWebEnginePage &page, const QUrl &url)
{
    // The spy is set up before load() so that no signal can be missed. A load that fails and one
    // that takes over 20 seconds both give false.
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    return loaded.wait(20000) && loaded.constFirst().constFirst().toBool();
}

/// The value of script in page's main world; invalid when it gives none in time.
QVariant scriptValue(QWebEnginePage &page, const QString &script)
{
    // Shared with the callback, which may still come after a wait given up.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, [answer](const QVariant &result) { *answer = result; });
    // The result arrives through the event loop, which qWaitFor() keeps running. The optional
    // tells a script that answered with nothing, which sets it to an invalid QVariant, from one
    // that has not answered yet.
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, 10000))
        return QVariant();
    return **answer;
}
} // namespace tst_WebPageSite
using namespace tst_WebPageSite;

void tst_WebPage::initTestCase()
{
    VqTestWebEngine::start();
    QVERIFY(m_root.isValid());
    const QString root = m_root.path();
    // For the verdicts the files need only exist. "package" is the folder pages are kept to;
    // "package-other" and "outside.html" lie beside it and must not count as inside.
    for (const QString &page : {QStringLiteral("/package/index.html"), QStringLiteral("/package/sub/page.html"),
                                QStringLiteral("/package-other/page.html"), QStringLiteral("/outside.html")})
        QVERIFY(VqTestFiles::writeFile(root + page));
    QVERIFY(QFile::link(root + QStringLiteral("/outside.html"), root + QStringLiteral("/package/link.html")));
}

void tst_WebPage::init()
{
    // The engine's page for a refused certificate writes this to its console.
    QTest::failOnWarning(
        VqTestWarnings::anyButThePlatformsOr(QStringLiteral("crbug/1173575, non-JS module files deprecated\\.")));
}

void tst_WebPage::verdict_data()
{
    QTest::addColumn<QString>("url"); // "@" stands for the temporary folder
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<WebPage::Verdict>("expected");

    using V = WebPage::Verdict;
    QTest::newRow("page in the folder") << "file://@/package/index.html" << true << V::Follow;
    QTest::newRow("page in a sub-folder, loaded") << "file://@/package/sub/page.html" << false << V::Follow;
    QTest::newRow("file outside the folder") << "file://@/outside.html" << true << V::Refuse;
    // The path begins with the folder's name but leads out again once ".." is resolved.
    QTest::newRow("way out through ..") << "file://@/package/../outside.html" << true << V::Refuse;
    // "/package-other" starts with "/package", so comparing the beginnings of the paths without a
    // separator would let this file through.
    QTest::newRow("folder sharing the name's start") << "file://@/package-other/page.html" << true << V::Refuse;
    QTest::newRow("way out through a link") << "file://@/package/link.html" << true << V::Refuse;
    QTest::newRow("missing page in the folder") << "file://@/package/missing.html" << true << V::Refuse;
    QTest::newRow("the folder itself") << "file://@/package" << true << V::Refuse;
    QTest::newRow("http link") << "http://127.0.0.1:8080/page.html" << true << V::OpenInSystemBrowser;
    QTest::newRow("https link") << "https://example.org/" << true << V::OpenInSystemBrowser;
    // The same address as in the http link row: a link is handed to the system's browser, while a
    // load that is no link is refused.
    QTest::newRow("http, not a link") << "http://127.0.0.1:8080/page.html" << false << V::Refuse;
    QTest::newRow("ftp link") << "ftp://example.org/file" << true << V::Refuse;
    QTest::newRow("data link") << "data:text/html,<p>x</p>" << true << V::Refuse;
    QTest::newRow("resource link") << "qrc:/images/close.svg" << true << V::Refuse;
}

void tst_WebPage::verdict()
{
    QFETCH(QString, url);
    QFETCH(bool, isLink);
    QFETCH(WebPage::Verdict, expected);
    const QUrl target(url.replace(QLatin1Char('@'), m_root.path()));

    QCOMPARE(WebPage::verdict(target, isLink, m_root.path() + QStringLiteral("/package")), expected);
}

void tst_WebPage::localPageHasNoPluginsNorRemoteAccess()
{
    // The web mode's profile allows both; a page of local content refuses them.
    QWebEngineProfile profile;
    // Page settings fall back to the profile's, so with both switched on here, a false below has
    // to be set on the page itself.
    profile.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    WebPage page(&profile, nullptr);

    page.setLocalFolder(m_root.path() + QStringLiteral("/package"));

    QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
    QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
}

// Both rows show two pages in turn: a remembered answer means one question for the two, a
// forgotten one means a question each.
void tst_WebPage::microphoneAnswerIsRememberedForWebOriginsOnly_data()
{
    QTest::addColumn<bool>("fromWeb");
    QTest::addColumn<int>("questions");

    QTest::newRow("loopback http origin") << true << 1;
    QTest::newRow("file page") << false << 2;
}

void tst_WebPage::microphoneAnswerIsRememberedForWebOriginsOnly()
{
    QFETCH(bool, fromWeb);
    QFETCH(int, questions);
    // The title carries the outcome out of the page: "granted", or the error's name, which is
    // "NotAllowedError" when permission is refused.
    const QByteArray script = "<script>navigator.mediaDevices.getUserMedia({audio: true})"
                              ".then(() => document.title = 'granted', error => document.title = error.name);"
                              "</script>";
    VqLoopbackHttpServer site;
    site.setReply(QStringLiteral("/talk.html"), htmlReply("asking", script));
    const QString file = m_root.filePath(QStringLiteral("talk.html"));
    QVERIFY(VqTestFiles::writeFile(file, htmlReply("asking", script).body));
    // Both sources give the same markup, so only the origin differs. The engine treats loopback
    // http as a secure context, without which navigator.mediaDevices would be undefined.
    const QUrl url = fromWeb ? site.url(QStringLiteral("/talk.html")) : QUrl::fromLocalFile(file);
    VqWebController controller(nullptr);
    VqApplication::webController = &controller;
    VqAnswerProvider answers(false);
    QWebEngineProfile profile;

    // A board widget after a browser tab: two pages of the program.
    for (int i = 0; i < 2; ++i) {
        // The engine asks only for pages a view shows.
        QWebEngineView view;
        // The view owns the page, so both are gone before the second round. An answer remembered
        // between the rounds cannot be kept in the page.
        auto *page = new WebPage(&profile, &view);
        view.setPage(page);
        view.show();
        QVERIFY(load(*page, url));
        // The title changes only after the permission was answered, which may be some time after
        // the load has finished, so it is waited for. The second web page must be refused too,
        // though nobody is asked again.
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("NotAllowedError"), 10000);
    }
    VqApplication::webController = nullptr;

    QCOMPARE(answers.askedBoxes().size(), questions);
    for (const VqAnswerProvider::AskedBox &asked : answers.askedBoxes()) {
        QCOMPARE(asked.kind, VqAnswerProvider::BoxKind::Question);
        QCOMPARE(asked.title, QStringLiteral("Permission Request"));
        QCOMPARE(asked.text, QStringLiteral("Allow %1 to access your microphone?").arg(url.host()));
    }
}

void tst_WebPage::selfSignedPageLoadsOnlyWhenAccepted_data()
{
    QTest::addColumn<bool>("accepted");

    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void tst_WebPage::selfSignedPageLoadsOnlyWhenAccepted()
{
    QFETCH(bool, accepted);
    VqLoopbackHttpServer site(VqLoopbackHttpServer::Mode::Https);
    site.setReply(QStringLiteral("/secret.html"), htmlReply("Secret", "the secret"));
    VqAnswerProvider answers(accepted);
    QWebEngineProfile profile;
    WebPage page(&profile, nullptr);

    QCOMPARE(load(page, site.url(QStringLiteral("/secret.html"))), accepted);

    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().constFirst().kind, VqAnswerProvider::BoxKind::Question);
    QCOMPARE(answers.askedBoxes().constFirst().title, QStringLiteral("Certificate Error"));
    QVERIFY(!answers.askedBoxes().constFirst().text.isEmpty());
    // A refused certificate ends the connection before any HTTP request is sent, so the server
    // must not have seen a path.
    QCOMPARE(site.requestedPaths(), accepted ? QStringList{QStringLiteral("/secret.html")} : QStringList());
    QCOMPARE(page.title() == QLatin1String("Secret"), accepted);
}

void tst_WebPage::passwordPromptEscapesTheRealmAndAuthenticates()
{
    VqLoopbackHttpServer site;
    const QUrl url = site.url(QStringLiteral("/staff.html"));
    VqLoopbackHttpServer::Reply challenge{401, {{"WWW-Authenticate", "Basic realm=\"<b>Staff</b> & co\""}}, "no"};
    // The first request gets the 401 and the repeated one, with the credentials, gets the page.
    // Both belong to one load, which therefore still succeeds.
    site.setReplies(url.path(), {challenge, htmlReply("Staff room")});
    VqAnswerProvider answers;
    answers.queueAnswers({QStringList{QStringLiteral("ann"), QStringLiteral("s3cret")}});
    QWebEngineProfile profile;
    WebPage page(&profile, nullptr);

    QVERIFY(load(page, url));

    QCOMPARE(page.title(), QStringLiteral("Staff room"));
    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().constFirst().kind, VqAnswerProvider::BoxKind::PasswordDialog);
    // The realm comes from the server, so its markup has to reach the dialog as plain text: angle
    // brackets and the ampersand turn into entities.
    QCOMPARE(answers.askedBoxes().constFirst().text,
             QStringLiteral("Enter username and password for \"&lt;b&gt;Staff&lt;/b&gt; &amp; co\" at %1")
                 .arg(url.toString()));
    // Basic authentication sends user name, colon and password in Base64; the last request is the
    // one made after the dialog.
    QCOMPARE(site.requests().constLast().header("Authorization"), "Basic " + QByteArray("ann:s3cret").toBase64());
}

void tst_WebPage::clientCertificateIsTheUsersChoice_data()
{
    QTest::addColumn<bool>("certificateInStore");
    QTest::addColumn<QVariant>("choice"); // the index of the certificate chosen; anything else chooses none

    // With nothing in the store there is nothing to choose from, so the user is not asked and the
    // page loads without a certificate.
    QTest::newRow("empty list") << false << QVariant();
    QTest::newRow("none chosen") << true << QVariant(false);
    QTest::newRow("first chosen") << true << QVariant(0);
}

void tst_WebPage::clientCertificateIsTheUsersChoice()
{
    QFETCH(bool, certificateInStore);
    QFETCH(QVariant, choice);
    VqLoopbackHttpServer site(VqLoopbackHttpServer::Mode::Https);
    site.askForClientCertificates();
    site.setReply(QStringLiteral("/id.html"), htmlReply("Identified"));
    VqAnswerProvider answers;
    // Answers are taken in the order of the boxes, so the choice of the client certificate comes
    // second. With an empty store it stays unused.
    answers.queueAnswers({true, choice}); // the self-signed server first
    QWebEngineProfile profile;
    const QSslCertificate certificate = VqLoopbackHttpServer::certificate();
    if (certificateInStore)
        profile.clientCertificateStore()->add(certificate, VqLoopbackHttpServer::privateKey());
    WebPage page(&profile, nullptr);

    QVERIFY(load(page, site.url(QStringLiteral("/id.html"))));

    const QList<VqAnswerProvider::AskedBox> asked = answers.askedBoxes();
    QCOMPARE(asked.size(), certificateInStore ? 2 : 1);
    if (certificateInStore) {
        QCOMPARE(asked.at(1).title, QStringLiteral("Client Certificate"));
        QVERIFY2(asked.at(1).text.contains(QStringLiteral("127.0.0.1")), qPrintable(asked.at(1).text));
    }
    // The type decides, not the value: index 0 and false both convert to 0, but only the int
    // stands for a chosen certificate.
    const bool sent = choice.typeId() == QMetaType::Int;
    // The server asks for a certificate but does not insist, so the page loads in every row. What
    // the server received tells the choices apart, with a null certificate for none.
    QCOMPARE(site.requests().constLast().clientCertificate, sent ? certificate : QSslCertificate());
}

void tst_WebPage::newWindowLinkOfAKeptPageIsJudgedAsALink_data()
{
    QTest::addColumn<QString>("target"); // "@" stands for the temporary folder, %1 for the server's port
    QTest::addColumn<QString>("outcome"); // "in place", "system browser" or "nowhere"

    QTest::newRow("loopback http page") << "http://127.0.0.1:%1/lesson.html" << "system browser";
    QTest::newRow("file outside the folder") << "file://@/outside.html" << "nowhere";
    QTest::newRow("file in the folder") << "file://@/package/sub/page.html" << "in place";
}

void tst_WebPage::newWindowLinkOfAKeptPageIsJudgedAsALink()
{
    QFETCH(QString, target);
    QFETCH(QString, outcome);
    VqLoopbackHttpServer site;
    site.setReply(QStringLiteral("/lesson.html"), htmlReply("Lesson"));
    const QUrl link(target.replace(QLatin1Char('@'), m_root.path()).replace(QStringLiteral("%1"),
                                                                              QString::number(site.port())));
    const QString folder = m_root.filePath(QStringLiteral("package"));
    // A hints-like page: links that open a new window, the second one to a page of the folder.
    const QUrl last = QUrl::fromLocalFile(folder + QStringLiteral("/last.html"));
    QVERIFY(VqTestFiles::writeFile(last.toLocalFile(), htmlReply("last").body));
    const QString index = folder + QStringLiteral("/links.html");
    // Both links have a '_blank' target, so following one asks for a new window instead of
    // navigating the page. toEncoded() keeps characters such as spaces in the folder's path valid
    // in the address.
    QVERIFY(VqTestFiles::writeFile(index, "<html><body><a id='away' target='_blank' href='" + link.toEncoded()
                                              + "'>away</a><a id='last' target='_blank' href='" + last.toEncoded()
                                              + "'>last</a></body></html>"));
    VqAnswerProvider answers;
    QWebEngineProfile profile;
    auto view = std::make_unique<VqWebEngineView>();
    auto *page = new WebPage(&profile, view.get());
    page->setLocalFolder(folder);
    view->setPage(page);
    view->resize(400, 300);
    view->show();
    QVERIFY(load(*page, QUrl::fromLocalFile(index)));

    VqTestWebPackage::clickLink(page, QStringLiteral("away"));
    if (outcome == QLatin1String("in place")) {
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), link, 10000);
    } else if (outcome == QLatin1String("system browser")) {
        QTRY_COMPARE_WITH_TIMEOUT(answers.askedBoxes().size(), 1, 10000);
    } else {
        // Once the later link shows in place, the earlier one was judged.
        VqTestWebPackage::clickLink(page, QStringLiteral("last"));
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), last, 10000);
    }

    const QList<VqAnswerProvider::AskedBox> asked = answers.askedBoxes();
    QCOMPARE(asked.size(), outcome == QLatin1String("system browser") ? 1 : 0);
    if (!asked.isEmpty()) {
        QCOMPARE(asked.constFirst().kind, VqAnswerProvider::BoxKind::SystemBrowser);
        QCOMPARE(asked.constFirst().text, link.toString());
    }
    // In none of the rows may the page itself fetch from the server; for the http link only the
    // address is passed on.
    QVERIFY(site.requests().isEmpty());
    view.reset();
}

void tst_WebPage::redirectToTheWebRunsWithoutTheScriptObjects()
{
    // A captured web widget's start page sends the view on to the web.
    VqLoopbackHttpServer site;
    site.setReply(QStringLiteral("/lesson.html"), htmlReply("Lesson"));
    const QUrl lesson = site.url(QStringLiteral("/lesson.html"));
    const QString folder = m_root.filePath(QStringLiteral("package"));
    const QString start = folder + QStringLiteral("/redirect.html");
    QVERIFY(VqTestFiles::writeFile(start, "<html><head><meta http-equiv='refresh' content='0; " + lesson.toEncoded()
                                              + "'></head><body>Redirect to target...</body></html>"));
    QObject board;
    QWebChannel channel;
    channel.registerObject(QStringLiteral("board"), &board);
    QWebEngineProfile profile;
    WebPage page(&profile, nullptr);
    // The start page has the channel at first, so the null further down shows that it was taken
    // away on the way to the web. The channel is declared before the page and so outlives it.
    page.setWebChannel(&channel, QWebEngineScript::MainWorld);
    page.setLocalFolder(folder);
    // What a page sends to learn the channel's objects; the answer names them.
    const QString askForObjects = QStringLiteral(
        "window.answer = ''; if (typeof qt !== 'undefined' && qt.webChannelTransport) {"
        " qt.webChannelTransport.onmessage = function (m) { window.answer = String(m.data); };"
        " qt.webChannelTransport.send(JSON.stringify({type: 3, id: 1})); }");
    // Asks, then gives the answer time to come back.
    const auto objectsAnswer = [&page, &askForObjects] {
        // The first script only sends the question; the reply comes later as a message and is kept
        // in window.answer, which the second script reads. It stays empty when there is no
        // transport to ask.
        scriptValue(page, askForObjects);
        QTest::qWait(300);
        return scriptValue(page, QStringLiteral("window.answer")).toString();
    };

    // The helper load() would return at the first finished load, which may be the start page's;
    // the test needs the page after it.
    page.load(QUrl::fromLocalFile(start));
    QTRY_COMPARE_WITH_TIMEOUT(page.url(), lesson, 10000);
    // The address can change before the new document is ready, so its title is waited for too.
    // Reading it with a script also shows that scripts run there, which the last check depends on.
    QTRY_COMPARE_WITH_TIMEOUT(scriptValue(page, QStringLiteral("document.title")).toString(), QStringLiteral("Lesson"),
                              10000);
    QCOMPARE(page.webChannel(), nullptr);
    // The null channel is the view from C++; this asks from inside the page, where a transport
    // left behind could still name "board".
    QVERIFY(!objectsAnswer().contains(QLatin1String("board")));
}

VQ_TEST_CLASS(tst_WebPage)
#include "tst_WebPage.moc"
