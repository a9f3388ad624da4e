// What the user types in the browser's address line against the address the
// server sees: a search, or the page itself. Every host name of the test
// domain reaches the loopback server, which the engine must be told before it
// starts: this class needs a process of its own.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqApplication.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/BrowserWindow.h"
#include "web/VqWebController.h"
#include "web/WebView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <memory>

class tst_BrowserUrlEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void typedTextOpensAPageOrSearches_data();
    void typedTextOpensAPageOrSearches();

private:
    VqLoopbackHttpServer m_server;
    std::unique_ptr<VqWebController> m_webController;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<QToolBar> m_toolBar;
    BrowserWindow *m_browser = nullptr; // child of m_parent
};

void tst_BrowserUrlEntry::initTestCase()
{
    // The engine splits its flags at blanks outside quotes.
    const QByteArray rules =
        "\"--host-resolver-rules=MAP *.test 127.0.0.1:" + QByteArray::number(m_server.port()) + '"';
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? rules : flags + ' ' + rules);
    VqTestWebEngine::start();

    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = "<!DOCTYPE html><title>Page</title>";
    m_server.setDefaultReply(reply);
    VqSettings::instance()->webSearchEngineUrl->set(m_server.url(QStringLiteral("/search")).toString()
                                                    + QStringLiteral("?q=%1"));

    m_webController = std::make_unique<VqWebController>(nullptr);
    VqApplication::webController = m_webController.get();
    m_parent = std::make_unique<QWidget>();
    m_browser = new BrowserWindow(m_parent.get(), VqWebController::widgetProfile());
    m_toolBar.reset(m_browser->createToolBar(m_parent.get()));
    m_browser->init();
    m_parent->show();
}

void tst_BrowserUrlEntry::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_BrowserUrlEntry::cleanupTestCase()
{
    m_toolBar.reset();
    m_parent.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VqApplication::webController = nullptr;
    m_webController.reset();
    VqSettings::instance()->webSearchEngineUrl->reset();
}

void tst_BrowserUrlEntry::typedTextOpensAPageOrSearches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("host");   // as the request names it; empty: the loopback server
    QTest::addColumn<QByteArray>("target"); // path and query the server sees

    QTest::newRow("? before a word with a dot") << "?a.b" << QByteArray() << QByteArray("/search?q=a.b");
    QTest::newRow("word without a dot") << "intranet" << QByteArray() << QByteArray("/search?q=intranet");
    QTest::newRow("host name with a domain") << "example.test" << QByteArray("example.test") << QByteArray("/");
    QTest::newRow("words") << "  two words " << QByteArray() << QByteArray("/search?q=two%20words");
    QTest::newRow("blanks only") << "   " << QByteArray() << QByteArray("/search?q=");
}

void tst_BrowserUrlEntry::typedTextOpensAPageOrSearches()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, target);
    if (host.isEmpty())
        host = "127.0.0.1:" + QByteArray::number(m_server.port());
    auto *address = m_toolBar->findChild<QLineEdit *>();
    QVERIFY(address);
    const int requestsBefore = m_server.requests().count();
    QSignalSpy finished(m_browser->currentWebView(), &QWebEngineView::loadFinished);

    address->setText(typed);
    QTest::keyClick(address, Qt::Key_Return);

    // The icon of the page before may still be asked for.
    const auto pageRequest = [&]() -> const VqLoopbackHttpServer::Request * {
        for (int i = requestsBefore; i < m_server.requests().count(); ++i) {
            if (m_server.requests().at(i).path != QLatin1String("/favicon.ico"))
                return &m_server.requests().at(i);
        }
        return nullptr;
    };
    QTRY_VERIFY(pageRequest());
    QCOMPARE(pageRequest()->header("Host"), host);
    QCOMPARE(pageRequest()->target, target);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
}

VQ_TEST_SCENARIO(tst_BrowserUrlEntry)
#include "tst_BrowserUrlEntry.moc"
