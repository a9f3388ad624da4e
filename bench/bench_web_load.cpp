// From a URL typed into the browser's address line of a new tab until
// loadFinished, median of 20, against a bare QWebEngineView loading the same
// loopback page in the same run. Within 1.3 times the bare view.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_web_load
#include "bench/VqBenchSupport.h"

#include "support/VqLoopbackHttpServer.h"

#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/WebView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int runs = 20;
constexpr double allowedRatio = 1.3;

/// Spins the event loop until view's next load finishes; false after a minute or on a failed load.
bool waitForLoad(QWebEngineView *view, const std::function<void()> &start)
{
    bool finished = false;
    bool succeeded = false;
    QEventLoop loop;
    const QMetaObject::Connection connection
        = QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
              finished = true;
              succeeded = ok;
              loop.quit();
          });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    start();
    if (!finished)
        loop.exec();
    QObject::disconnect(connection);
    return succeeded;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    VqLoopbackHttpServer site;
    VqLoopbackHttpServer::Reply page;
    page.headers = {{"Content-Type", "text/html"}, {"Cache-Control", "no-store"}};
    page.body = "<html><head><title>Lesson</title></head><body><h1>Fractions</h1><p>One half.</p></body></html>";
    site.setDefaultReply(page);
    bool sound = true;

    QWebEngineProfile profile;
    QWidget host;
    host.resize(1024, 768);
    BrowserWindow browser(&host, &profile, false);
    std::unique_ptr<QToolBar> toolBar(browser.createToolBar(&host));
    browser.init();
    host.show();
    auto *addressLine = toolBar->findChild<QLineEdit *>();
    if (!addressLine)
        addressLine = host.findChild<QLineEdit *>();
    int run = 0;
    const double browserMs = VqBenchSupport::medianMs(runs, [&] {
        WebView *view = browser.tabWidget()->createTab();
        const QUrl url = site.url(QStringLiteral("/typed%1").arg(run++));
        sound = view && addressLine && waitForLoad(view, [&] {
                    addressLine->setText(url.toString());
                    QTest::keyClick(addressLine, Qt::Key_Return);
                }) && sound;
    });
    const double bareMs = VqBenchSupport::medianMs(runs, [&] {
        QWebEngineView view(&host);
        view.resize(1024, 700);
        view.show();
        const QUrl url = site.url(QStringLiteral("/bare%1").arg(run++));
        sound = waitForLoad(&view, [&] { view.load(url); }) && sound;
    });
    if (!sound) {
        std::fprintf(stderr, "a page did not load\n");
        return 2;
    }
    const double ratio = browserMs / bareMs;
    std::printf("typed URL to loadFinished in a new tab: browser %.1f ms, bare QWebEngineView %.1f ms, ratio %.2f "
                "(bound %.1f)  %s\n",
                browserMs, bareMs, ratio, allowedRatio, ratio <= allowedRatio ? "PASS" : "FAIL");
    return ratio <= allowedRatio ? 0 : 1;
}
