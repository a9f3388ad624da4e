// Whole-page capture of a loopback page 20 view heights tall, from the start
// until the picture arrives, median of 5, against a bare loop in the same run
// doing the same stripes on the same view: a scroll by runJavaScript, the
// 100 ms pause, QWidget::render and drawing into one pixmap. Within 1.2 times
// the bare loop.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_web_capture
#include "bench/VqBenchSupport.h"

#include "support/VqLoopbackHttpServer.h"

#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebPageCapture.h"
#include "web/WebView.h"

#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
// An odd count, so the median is the time of one real run.
constexpr int runs = 5;
constexpr double allowedRatio = 1.2;
// Sets both the number of bands in the page's HTML and the height the load check waits for, so the
// two stay in step.
constexpr int viewHeights = 20;

/// Spins the event loop until done() is called; false after a minute.
bool runUntilDone(const std::function<void(const std::function<void()> &done)> &start)
{
    // Set by done() and tested before exec(), because start may call done() before the loop runs.
    // A quit() on a loop that is not yet running is lost, and exec() would then sit out the whole
    // minute.
    bool finished = false;
    QEventLoop loop;
    // The loop is the timer's context, so a timeout still pending when this function returns goes
    // away with it.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return finished;
}

/// The stripes of the capture without the program: scroll, pause, render, draw.
class BareCapture final
{
public:
    // The picture gets its full size here and keeps it, so the page must already be laid out. The
    // first stripe starts at once, but done is called only from a later turn of the event loop,
    // after the caller has stored the object.
    BareCapture(QWebEngineView *view, std::function<void()> done)
        : m_view(view)
        , m_done(std::move(done))
        , m_picture(view->page()->contentsSize().toSize())
    {
        stripe(0);
    }
    QSize pictureSize() const { return m_picture.size(); }

private:
    // Draws the stripe at y, then asks for the next one until the picture's height is reached.
    // With a view 700 high and a page of 14000, the stripes start at 0, 700 and so on to 13300;
    // the next would be 14000, so the twentieth ends the capture. The callbacks hold this, so the
    // object must live until m_done is called.
    void stripe(qreal y)
    {
        m_view->page()->runJavaScript(QStringLiteral("window.scrollTo(0,%1)").arg(y, 0, 'g', -1),
                                      [this, y](const QVariant &) {
                                          // The same pause constant as the program's capture, so
                                          // both sides wait equally long for each stripe and the
                                          // ratio shows only the work around it.
                                          QTimer::singleShot(VqWebPageCapture::settleMs, m_view, [this, y] {
                                              QPixmap part(m_view->size());
                                              // DrawChildren is needed because the web engine
                                              // shows the page in a child widget of the view.
                                              m_view->render(&part, QPoint(), QRegion(),
                                                             QWidget::DrawWindowBackground | QWidget::DrawChildren);
                                              // Placed where the page really scrolled to, not at
                                              // y, since a page cannot scroll past its end. For a
                                              // page of 1500 and a view of 700, the stripe asked
                                              // for at 1400 stops at 800 and is drawn there. The
                                              // painter is a temporary, so it has let go of the
                                              // picture before the next stripe or m_done.
                                              QPainter(&m_picture).drawPixmap(
                                                  QRect(m_view->page()->scrollPosition().toPoint(), m_view->size()),
                                                  part);
                                              const qreal next = y + m_view->height();
                                              if (next < m_picture.height())
                                                  stripe(next);
                                              else
                                                  m_done();
                                          });
                                      });
    }

    QWebEngineView *m_view;
    std::function<void()> m_done;
    QPixmap m_picture;
};
} // namespace

// Returns 0 within the bound, 1 above it and 2 when the page or a capture failed, so that a broken
// run is not taken for a slow one.
int main(int argc, char *argv[])
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    VqLoopbackHttpServer site;
    VqLoopbackHttpServer::Reply page;
    page.headers = {{"Content-Type", "text/html"}};
    // Without the zero margin the page would be taller than its bands.
    page.body = "<html><body style='margin:0'>";
    // Forty bands of half a view height each make the 20 view heights.
    for (int band = 0; band < 2 * viewHeights; ++band)
        page.body += band % 2 ? "<div style='height:50vh;background:#36c'></div>"
                              : "<div style='height:50vh;background:#fc3'></div>";
    page.body += "</body></html>";
    site.setDefaultReply(page);

    // Declared before the browser so that it is destroyed after it: a web engine profile must
    // outlive the pages that use it.
    QWebEngineProfile profile;
    QWidget host;
    host.resize(1024, 768);
    BrowserWindow browser(&host, &profile, false);
    // Destroyed before host, which therefore no longer has it as a child to delete.
    std::unique_ptr<QToolBar> toolBar(browser.createToolBar(&host));
    browser.init();
    host.show();
    WebView *view = browser.tabWidget()->currentWebView();
    // A missing view makes this false, and the wait for the layout is then skipped.
    bool sound = view && runUntilDone([&](const std::function<void()> &done) {
                     QObject::connect(view, &QWebEngineView::loadFinished, view, done);
                     view->load(site.url(QStringLiteral("/tall")));
                 });
    // Laid out once the page is as tall as its bands make it.
    sound = sound && runUntilDone([&](const std::function<void()> &done) {
                auto *poll = new QTimer(view);
                QObject::connect(poll, &QTimer::timeout, view, [&, poll, done] {
                    // The contents size can lag behind loadFinished. One pixel of slack allows for
                    // rounding: a view 700 high needs 13999 or more.
                    if (view->page()->contentsSize().height() >= viewHeights * view->height() - 1) {
                        poll->deleteLater();
                        done();
                    }
                });
                poll->start(20);
            });
    if (!sound) {
        std::fprintf(stderr, "the page did not load\n");
        return 2;
    }
    const QSize contents = view->page()->contentsSize().toSize();

    QSize captured;
    // The wait stands first in the condition, so each run is carried out even after a failed one,
    // and the trailing sound keeps an earlier failure from being overwritten.
    const double captureMs = VqBenchSupport::medianMs(runs, [&] {
        sound = runUntilDone([&](const std::function<void()> &done) {
                    auto *capture = new VqWebPageCapture(view, view);
                    QObject::connect(capture, &VqWebPageCapture::captured, view,
                                     [&captured, done](const QPixmap &picture, const QUrl &) {
                                         captured = picture.size();
                                         done();
                                     });
                    capture->start();
                }) && captured == contents && sound;
    });
    QSize bare;
    const double bareMs = VqBenchSupport::medianMs(runs, [&] {
        // Declared outside the wait so that the object outlives the event loop its callbacks run
        // in.
        std::unique_ptr<BareCapture> loop;
        sound = runUntilDone([&](const std::function<void()> &done) {
                    loop = std::make_unique<BareCapture>(view, done);
                }) && sound;
        bare = loop->pictureSize();
    });
    if (!sound || bare != contents) {
        std::fprintf(stderr, "a capture did not end with the page's picture\n");
        return 2;
    }
    // For example 2400 ms against 2100 ms gives 1.14, which passes; 2600 ms gives 1.24, which
    // fails.
    const double ratio = captureMs / bareMs;
    std::printf("whole-page capture of %dx%d (%d view heights): capture %.1f ms, bare loop %.1f ms, ratio %.2f "
                "(bound %.1f)  %s\n",
                contents.width(), contents.height(), viewHeights, captureMs, bareMs, ratio, allowedRatio,
                ratio <= allowedRatio ? "PASS" : "FAIL");
    return ratio <= allowedRatio ? 0 : 1;
}
