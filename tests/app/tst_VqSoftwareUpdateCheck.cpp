// The update check: a manifest fetched from a local server, the questions it leads to and what is opened.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "board/VqBoardController.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <memory>

namespace tst_VqSoftwareUpdateCheckSupport {
// A plain HTTP server on 127.0.0.1 answering GET requests from a table of
// paths; it records every path asked.
class LocalSite final : public QObject
{
public:
    // A connection reaches serve() through the event loop, so nothing is answered unless the test
    // spins one, as the wait in runCheck() does.
    LocalSite()
    {
        // No port is named, so the system picks a free one and url() reads it back. A fixed port
        // could already be taken on the machine that runs the tests.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop goes on until
            // nextPendingConnection() returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void addManifest(const QString &path, const QByteArray &json)
    {
        // The length counts the bytes of the encoded JSON, not its characters. A second manifest
        // or redirect for the same path replaces the first.
        m_responses.insert(path, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                     + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json);
    }
    void addRedirect(const QString &path, const QString &target)
    {
        // The target is sent as given: either a full address or a path alone, which the client
        // resolves against the address it asked for.
        m_responses.insert(path, "HTTP/1.1 302 Found\r\nLocation: " + target.toUtf8()
                                     + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    QStringList requestedPaths() const { return m_requestedPaths; }

private:
    void serve(QTcpSocket *socket)
    {
        // The server is the parent of its sockets and would keep each one until the site goes.
        // This frees a socket as soon as its connection ends.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // peek() leaves the bytes in the socket, so a request that arrives in pieces is looked
            // at again from its start on the next readyRead. The empty line marks the end of the
            // header, and a GET has nothing after it.
            const QByteArray request = socket->peek(socket->bytesAvailable());
            if (!request.contains("\r\n\r\n"))
                return;
            // Takes the request out of the buffer, so that further bytes on this socket cannot
            // have it recorded and answered a second time.
            socket->readAll();
            // "GET /old.json HTTP/1.1" split at the spaces has "/old.json" at index 1. value()
            // gives an empty path where a request has no second part.
            const QString path = QString::fromUtf8(request.split(' ').value(1));
            m_requestedPaths.append(path);
            // A path without an entry is recorded too and gets a 404. disconnectFromHost() closes
            // only after the written bytes have gone out.
            socket->write(m_responses.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_responses;
    // Kept in order of arrival with repeats, so a test can check both the route taken and the
    // number of requests.
    QStringList m_requestedPaths;
};

QByteArray manifest(const QString &version, const QString &url)
{
    // Both values go in without JSON escaping, so they must not hold quotes or backslashes. The
    // two-argument arg() fills both places in one pass, so a percent sign in the version does no
    // harm.
    return QStringLiteral(R"({"version": "%1", "url": "%2"})").arg(version, url).toUtf8();
}

// Makes one comparable line of a box, such as "information|Update|No update available". A kind
// outside the table becomes "other", so an unexpected box shows up in the comparison instead of
// being dropped.
QString describe(const VqAnswerProvider::AskedBox &box)
{
    static const QHash<VqAnswerProvider::BoxKind, QString> kinds{
        {VqAnswerProvider::BoxKind::Question, QStringLiteral("question")},
        {VqAnswerProvider::BoxKind::Information, QStringLiteral("information")},
        {VqAnswerProvider::BoxKind::SystemBrowser, QStringLiteral("browser")}};
    return QStringList{kinds.value(box.kind, QStringLiteral("other")), box.title, box.text}.join(QLatin1Char('|'));
}
} // namespace tst_VqSoftwareUpdateCheckSupport

using namespace tst_VqSoftwareUpdateCheckSupport;

class tst_VqSoftwareUpdateCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void theEndpointIsHttpsByDefault();
    void manifestLeadsTo_data();
    void manifestLeadsTo();
    void aRedirectedManifestIsHandledOnce();
    void aRedirectLoopEndsAfterTenRedirects();

private:
    /// Runs a check of the manifest at path (manual or automatic) and returns once its reply is handled.
    void runCheck(const QString &path, bool manual);
    QStringList askedBoxes() const;

    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    std::unique_ptr<LocalSite> m_site;
    std::unique_ptr<VqAnswerProvider> m_answers;
    VqApplicationController *m_controller = nullptr; // deleted by VqApplication::cleanup()
};

void tst_VqSoftwareUpdateCheck::init()
{
    // Set anew for each test, because QTest forgets the pattern when a test function ends. A test
    // that expects a warning announces it with ignoreMessage(), which takes precedence over this.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_displays = std::make_unique<VqDisplayManager>();
    VqApplication::displayManager = m_displays.get();
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    m_displays->setControlWidget(m_mainWindow->window());
    VqApplication::boardController = new VqBoardController(m_mainWindow->window());
    VqApplication::boardController->init();
    // Takes both views from the board controller, which therefore has to be made and initialised
    // first.
    m_controller = new VqApplicationController(VqApplication::boardController->controlView(),
                                               VqApplication::boardController->displayView(), m_mainWindow->window(),
                                               nullptr, nullptr);
    VqApplication::applicationController = m_controller;
    m_site = std::make_unique<LocalSite>();
    m_answers = std::make_unique<VqAnswerProvider>(true);
}

void tst_VqSoftwareUpdateCheck::cleanup()
{
    m_answers.reset();
    // Deletes the controller, so m_controller is only set to null afterwards; deleting it here as
    // well would free it twice. The main window was handed to the controllers and goes after them.
    VqApplication::cleanup();
    m_controller = nullptr;
    VqPersistenceManager::destroy();
    m_mainWindow.reset();
    // Cleared before the display manager is freed, so that the static pointer never refers to a
    // deleted object.
    VqApplication::displayManager = nullptr;
    m_displays.reset();
    m_site.reset();
    VqSettings *settings = VqSettings::instance();
    // The settings object outlives the test, and runCheck() has changed both values. Without the
    // reset, theEndpointIsHttpsByDefault() would find the local http address if it ran later.
    settings->appSoftwareUpdateURL->reset();
    settings->appEnableAutomaticSoftwareUpdates->reset();
}

void tst_VqSoftwareUpdateCheck::runCheck(const QString &path, bool manual)
{
    VqSettings *settings = VqSettings::instance();
    // The address must be in place before the check starts. The port differs from one site to the
    // next, so it is set on every run.
    settings->appSoftwareUpdateURL->set(m_site->url(path));
    // Switched on explicitly, so that the automatic rows do not depend on the default of this
    // setting.
    settings->appEnableAutomaticSoftwareUpdates->set(true);
    // Watches the network manager found among the controller's children. The spy exists before the
    // request is made, so it cannot miss the signal; without such a child it would be invalid and
    // wait() would fail.
    QSignalSpy handled(m_controller->findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
    if (manual)
        m_controller->checkUpdateRequest();
    else
        m_controller->checkAtLaunch();
    // Returns at the first finished signal, or fails after the default time of QSignalSpy. A
    // failing QVERIFY leaves this helper only, so the calling test still runs its own comparisons.
    QVERIFY(handled.wait());
}

// Keeps the order in which the boxes came, so a comparison also checks that the question precedes
// the opened page.
QStringList tst_VqSoftwareUpdateCheck::askedBoxes() const
{
    QStringList boxes;
    for (const VqAnswerProvider::AskedBox &box : m_answers->askedBoxes())
        boxes.append(describe(box));
    return boxes;
}

void tst_VqSoftwareUpdateCheck::theEndpointIsHttpsByDefault()
{
    // Reads the value without a runCheck() before it in this test, so it sees the setting as
    // cleanup() leaves it.
    QCOMPARE(VqSettings::instance()->appSoftwareUpdateURL->get().toUrl().scheme(), QStringLiteral("https"));
}

void tst_VqSoftwareUpdateCheck::manifestLeadsTo_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QStringList>("expectedBoxes");
    const QString page = QStringLiteral("https://example.org/download");
    const QString offer = QStringLiteral("question|Update available|New update available, would you go to the web page ?");
    // The two bars in a row are the empty title of a browser box; its text is the address that was
    // opened.
    const QString opened = QStringLiteral("browser||") + page;
    // The rows rest on the program under test being version 1.0.0: 1.0.1 is then newer, while
    // 1.0.0 and the shorter 1.0 count as the same.
    QTest::newRow("newer version, manual") << "1.0.1" << page << true << QStringList{offer, opened};
    QTest::newRow("newer version, automatic") << "1.0.1" << page << false << QStringList{offer, opened};
    // Split at dots and dashes this gives 2, 0, 0, b and 3, so the comparison has to cope with a
    // part that is not a number.
    QTest::newRow("five-part newer version") << "2.0.0-b-3" << page << false << QStringList{offer, opened};
    QTest::newRow("same version, manual") << "1.0.0" << page << true
                                          << QStringList{QStringLiteral("information|Update|No update available")};
    // With nothing new, an automatic check stays silent where the manual one in the row above
    // reports its result.
    QTest::newRow("same version, automatic") << "1.0.0" << page << false << QStringList();
    QTest::newRow("two-part same version, automatic") << "1.0" << page << false << QStringList();
    // A newer version alone is not enough: with a file address, not even the question is expected,
    // although the check is manual.
    QTest::newRow("newer version with a file page") << "1.0.1" << "file:///etc/passwd" << true << QStringList();
}

void tst_VqSoftwareUpdateCheck::manifestLeadsTo()
{
    QFETCH(QString, version);
    QFETCH(QString, pageUrl);
    QFETCH(bool, manual);
    QFETCH(QStringList, expectedBoxes);
    m_site->addManifest(QStringLiteral("/manifest.json"), manifest(version, pageUrl));
    // The prefix admits both http and https. For the file address the warning must be announced
    // before the check, and it is then required as well: QTest fails a test whose announced
    // message does not arrive.
    if (!QUrl(pageUrl).scheme().startsWith(QLatin1String("http")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Update page refused: file:")));

    runCheck(QStringLiteral("/manifest.json"), manual);

    QCOMPARE(askedBoxes(), expectedBoxes);
}

void tst_VqSoftwareUpdateCheck::aRedirectedManifestIsHandledOnce()
{
    m_site->addRedirect(QStringLiteral("/old.json"), m_site->url(QStringLiteral("/manifest.json")).toString());
    // The version equals the running one, so the page address is not needed and can stay empty.
    m_site->addManifest(QStringLiteral("/manifest.json"), manifest(QStringLiteral("1.0.0"), QString()));

    runCheck(QStringLiteral("/old.json"), true);

    // Each address is asked for once, in this order. As runCheck() returns at the first finished
    // signal, the comparison also needs the whole redirect to end in a single one.
    QCOMPARE(m_site->requestedPaths(), (QStringList{QStringLiteral("/old.json"), QStringLiteral("/manifest.json")}));
    QCOMPARE(askedBoxes(), QStringList{QStringLiteral("information|Update|No update available")});
}

void tst_VqSoftwareUpdateCheck::aRedirectLoopEndsAfterTenRedirects()
{
    // The page redirects to itself, so only a limit on the client's side can end the check.
    m_site->addRedirect(QStringLiteral("/loop.json"), QStringLiteral("/loop.json"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error downloading update file: ")));

    runCheck(QStringLiteral("/loop.json"), true);

    // The first request plus ten followed redirects make eleven; the eleventh answer is one more
    // redirect, which is not followed.
    QCOMPARE(m_site->requestedPaths().size(), 11);
    // The failure leaves only the announced warning: no box appears, even though the check was
    // manual.
    QVERIFY(askedBoxes().isEmpty());
}

VQ_TEST_CLASS(tst_VqSoftwareUpdateCheck)
#include "tst_VqSoftwareUpdateCheck.moc"
