// The browser's download panel: files a loopback page offers are saved where
// the answer to the save dialog says, listed newest first, stopped and removed;
// and the amounts its rows show.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/BrowserWindow.h"
#include "web/DownloadManagerWidget.h"
#include "web/DownloadWidget.h"
#include "web/VqWebController.h"
#include "web/WebView.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <memory>

// Each test runs against a site, main window and controller of its own. The usual course is
// showWebMode(), then queued answers for the save dialog, then offer(), then waiting on rows().
// The checks read the widgets of the panel and its rows directly, so renaming those members breaks
// the tests.
class tst_DownloadManagerWidget final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void savedFile_completesWithTheServedBytes();
    void cancelledSaveDialog_addsNoRowAndWritesNothing();
    void stoppedDownload_showsCancelled_andASecondPressRemovesItsRow();
    void formatBytes_namesTheUnitAtTheBoundaries_data();
    void formatBytes_namesTheUnitAtTheBoundaries();

private:
    /// Shows the web mode in a real main window; the home page has loaded.
    bool showWebMode();
    // Null or a crash awaits callers before showWebMode() has made the controller and its browser,
    // so that call comes first; the same goes for rows() and offer().
    DownloadManagerWidget *panel() const;
    /// The panel's rows, top first.
    QList<DownloadWidget *> rows() const;
    /// Opens path of the test site in the current tab, which offers it for download.
    void offer(const QString &path);

    std::unique_ptr<VqLoopbackHttpServer> m_site;
    std::unique_ptr<VqTestMainWindow> m_window;
    std::unique_ptr<VqWebController> m_controller;
    std::unique_ptr<VqAnswerProvider> m_answers;
};

namespace {
// 16 bytes 300 times, 4800 in all: enough for the stalled reply to stop after 1000 with much still
// to come.
const QByteArray servedBytes = QByteArray("0123456789abcdef").repeated(300);

// The attachment header makes the engine offer a download instead of showing the reply, and gives
// the file name to propose.
VqLoopbackHttpServer::Reply offeredFile(const QByteArray &body)
{
    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "application/octet-stream"},
                     {"Content-Disposition", "attachment; filename=\"served.bin\""}};
    reply.body = body;
    return reply;
}

bool waitForHomePage(WebView *view)
{
    // The spy sees only what is reported from here on, so this must be called before the event
    // loop gets to run after the load was started.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    return view && loaded.wait(10000) && loaded.last().first().toBool();
}
} // namespace

void tst_DownloadManagerWidget::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_DownloadManagerWidget::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    m_site = std::make_unique<VqLoopbackHttpServer>();
    VqLoopbackHttpServer::Reply home;
    home.headers = {{"Content-Type", "text/html"}};
    home.body = "<html><body>home</body></html>";
    m_site->setDefaultReply(home);
    m_site->setReply(QStringLiteral("/served.bin"), offeredFile(servedBytes));
    // The site's port may change with every new server, so the address is set for each test, and
    // before the controller that opens the home page exists.
    VqSettings::instance()->webHomepage->set(m_site->url(QStringLiteral("/home")).toString());
    m_answers = std::make_unique<VqAnswerProvider>(false);
}

void tst_DownloadManagerWidget::cleanup()
{
    // The controller goes before the window it was given, and the site goes last, after the pages
    // that may still ask it for something.
    m_controller.reset();
    VqApplication::mainWindow = nullptr;
    m_window.reset();
    m_answers.reset();
    m_site.reset();
    VqSettings::instance()->webHomepage->reset();
}

bool tst_DownloadManagerWidget::showWebMode()
{
    m_window = std::make_unique<VqTestMainWindow>();
    m_window->window()->resize(1280, 800);
    m_window->window()->show();
    // Published before the controller is made, so that the window can be found through
    // VqApplication from the start.
    VqApplication::mainWindow = m_window->window();
    m_controller = std::make_unique<VqWebController>(m_window->window());
    m_controller->show();
    BrowserWindow *browser = m_controller->browserWindow();
    // A missing browser or view ends the chain early and gives false, which the callers check with
    // QVERIFY.
    return browser && browser->currentWebView() && waitForHomePage(browser->currentWebView());
}

DownloadManagerWidget *tst_DownloadManagerWidget::panel() const
{
    return m_controller->browserWindow()->findChild<DownloadManagerWidget *>();
}

QList<DownloadWidget *> tst_DownloadManagerWidget::rows() const
{
    QList<DownloadWidget *> listed;
    QVBoxLayout *layout = panel()->m_itemsLayout;
    for (int i = 0; i < layout->count(); ++i) {
        // The layout may hold other items than rows. A spacer has no widget, and the cast turns
        // that null, like a widget of another type, into null, so both are skipped.
        if (auto *row = qobject_cast<DownloadWidget *>(layout->itemAt(i)->widget()))
            listed.append(row);
    }
    return listed;
}

void tst_DownloadManagerWidget::offer(const QString &path)
{
    // Returns at once. The save dialog and the row come later from the event loop, which is why
    // the callers wait for them.
    m_controller->browserWindow()->currentWebView()->load(m_site->url(path));
}

void tst_DownloadManagerWidget::savedFile_completesWithTheServedBytes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(showWebMode());
    QVERIFY(!panel()->isVisible());
    // Queued before the offer, because the save dialog needs its answer as soon as the download is
    // requested.
    m_answers->queueAnswers({folder.filePath(QStringLiteral("chosen.bin"))});

    offer(QStringLiteral("/served.bin"));

    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 1, 10000);
    DownloadWidget *row = rows().first();
    QTRY_VERIFY_WITH_TIMEOUT(row->m_progressBar->format().startsWith(QStringLiteral("completed - ")), 10000);
    // The expected amount is formatted by the same function, so the check holds in whatever locale
    // the test runs.
    QVERIFY2(row->m_progressBar->format().contains(DownloadWidget::formatBytes(servedBytes.size())),
             qPrintable(row->m_progressBar->format()));
    QCOMPARE(row->m_progressBar->value(), 100);
    QVERIFY(!row->m_progressBar->isEnabled());
    QVERIFY(row->m_openButton->isEnabled());
    QCOMPARE(row->m_cancelButton->toolTip(), QStringLiteral("Remove from list"));
    // The row names the file the user chose, not the served.bin that the site proposed.
    QCOMPARE(row->m_dstName->text(), QStringLiteral("chosen.bin"));
    QVERIFY(panel()->isVisible());
    QVERIFY(!panel()->m_zeroItemsLabel->isVisible());
    QVERIFY(panel()->windowFlags().testFlag(Qt::Tool));

    const QList<VqAnswerProvider::AskedBox> asked = m_answers->askedBoxes();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, VqAnswerProvider::BoxKind::SaveFileDialog);
    QCOMPARE(asked.first().title, QStringLiteral("Save as"));
    // The dialog, in contrast, was opened with the site's own name for the file.
    QVERIFY2(asked.first().text.endsWith(QStringLiteral("/served.bin")), qPrintable(asked.first().text));
    QFile saved(folder.filePath(QStringLiteral("chosen.bin")));
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.errorString()));
    QCOMPARE(saved.readAll(), servedBytes);

    // The browser's "Show downloads" brings the hidden panel back.
    panel()->hide();
    QAction *showDownloads = nullptr;
    const QList<QAction *> actions = m_window->window()->webToolBar->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->toolTip() == QStringLiteral("Show downloads"))
            showDownloads = action;
    }
    QVERIFY(showDownloads);
    showDownloads->trigger();
    QVERIFY(panel()->isVisible());
}

void tst_DownloadManagerWidget::cancelledSaveDialog_addsNoRowAndWritesNothing()
{
    QVERIFY(showWebMode());
    // The engine deletes a request nobody accepted once its signal returns,
    // so what the panel left is read while the signal runs, after the panel.
    int requests = 0;
    // Starts with a state the check below does not expect, so the test passes only if the lambda
    // has really stored one.
    QWebEngineDownloadRequest::DownloadState stateLeft = QWebEngineDownloadRequest::DownloadCompleted;
    QString proposedFolder;
    // Qt calls the slots of a signal in the order they were connected. This one must be connected
    // after showWebMode(), so that the panel has already had its turn.
    connect(m_controller->webProfile(), &QWebEngineProfile::downloadRequested, this,
            [&](QWebEngineDownloadRequest *download) {
                ++requests;
                stateLeft = download->state();
                proposedFolder = download->downloadDirectory();
            });
    // An invalid variant in place of a path stands for a dialog the user cancelled.
    m_answers->queueAnswers({QVariant()});

    offer(QStringLiteral("/served.bin"));

    QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 10000);
    // Still in its first state, the request was neither accepted nor cancelled by the panel.
    QCOMPARE(stateLeft, QWebEngineDownloadRequest::DownloadRequested);
    QCOMPARE(m_answers->askedBoxes().size(), 1);
    QVERIFY(rows().isEmpty());
    QVERIFY(!panel()->isVisible());
    // The panel is hidden, so isVisible() would be false for its label in any case; isVisibleTo()
    // tells whether the label would show along with the panel.
    QVERIFY(panel()->m_zeroItemsLabel->isVisibleTo(panel()));
    // The wildcard also finds a file saved under a variation of the name, such as one with a
    // number added.
    const QStringList written = QDir(proposedFolder).entryList({QStringLiteral("served*")}, QDir::Files);
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
}

void tst_DownloadManagerWidget::stoppedDownload_showsCancelled_andASecondPressRemovesItsRow()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A file of unknown size whose server stops sending halfway keeps running.
    VqLoopbackHttpServer::Reply stalled = offeredFile(servedBytes);
    // Without an announced length the engine cannot know the total, which leads to the "unknown
    // size" text and the progress of 0 checked below.
    stalled.announceLength = false;
    stalled.end = VqLoopbackHttpServer::End::Stall;
    stalled.bodyBytesBeforeEnd = 1000;
    m_site->setReply(QStringLiteral("/stalled.bin"), stalled);
    QVERIFY(showWebMode());
    // The answers are used up in order: first.bin for the served file, second.bin for the stalled
    // one.
    m_answers->queueAnswers({folder.filePath(QStringLiteral("first.bin")), folder.filePath(QStringLiteral("second.bin"))});

    offer(QStringLiteral("/served.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 1, 10000);
    // Both rows are deleted in the course of the test, so they are held by pointers that clear
    // themselves.
    QPointer<DownloadWidget> first = rows().first();
    QTRY_VERIFY_WITH_TIMEOUT(first->m_progressBar->format().startsWith(QStringLiteral("completed - ")), 10000);
    offer(QStringLiteral("/stalled.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 2, 10000);
    // The newer download stands on top, which moves the finished one to the end.
    QPointer<DownloadWidget> running = rows().first();
    QCOMPARE(rows().last(), first.data());
    QTRY_VERIFY2_WITH_TIMEOUT(running->m_progressBar->format().startsWith(QStringLiteral("unknown size - ")), qPrintable(running->m_progressBar->format()), 10000);
    QCOMPARE(running->m_progressBar->value(), 0);
    QCOMPARE(running->m_cancelButton->toolTip(), QStringLiteral("Stop downloading"));

    // While the download runs the button stops it and the row stays; once it has stopped, the same
    // button takes the row out of the list.
    QTest::mouseClick(running->m_cancelButton, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(running->m_progressBar->format().startsWith(QStringLiteral("cancelled - ")), 10000);
    QVERIFY(!running->m_progressBar->isEnabled());
    QVERIFY(!running->m_openButton->isEnabled());
    QCOMPARE(running->m_cancelButton->toolTip(), QStringLiteral("Remove from list"));
    QCOMPARE(rows().size(), 2);

    QTest::mouseClick(running->m_cancelButton, Qt::LeftButton);
    QCOMPARE(rows(), QList<DownloadWidget *>{first.data()});
    // The row has left the layout at once, but its deletion may be deferred, so only this check
    // waits.
    QTRY_VERIFY(!running);
    QVERIFY(!panel()->m_zeroItemsLabel->isVisible());

    // Removing the last row shows "No downloads" again.
    QTest::mouseClick(first->m_cancelButton, Qt::LeftButton);
    QVERIFY(rows().isEmpty());
    QVERIFY(panel()->m_zeroItemsLabel->isVisible());
    QCOMPARE(panel()->m_zeroItemsLabel->text(), QStringLiteral("No downloads"));
    // The stopped download leaves nothing under the chosen name, although 1000 bytes had been
    // sent.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("second.bin"))));
}

void tst_DownloadManagerWidget::formatBytes_namesTheUnitAtTheBoundaries_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("just below a KiB") << "C" << 1023.0 << "1023 B";
    QTest::newRow("a KiB") << "C" << 1024.0 << "1.00 KiB";
    // 1048575 / 1024 is 1023.999, which two decimals round to 1024.00. The unit is chosen from the
    // unrounded number, so it stays KiB.
    QTest::newRow("just below a MiB") << "C" << 1048575.0 << "1024.00 KiB";
    QTest::newRow("a MiB") << "C" << 1048576.0 << "1.00 MiB";
    QTest::newRow("a GiB") << "C" << 1073741824.0 << "1.00 GiB";
    // Every comparison with a NaN is false, so no smaller unit is picked and the largest one
    // remains.
    QTest::newRow("not a number") << "C" << qQNaN() << "nan GiB";
    QTest::newRow("a MiB by a decimal comma") << "de_DE" << 1048576.0 << "1,00 MiB";
}

void tst_DownloadManagerWidget::formatBytes_namesTheUnitAtTheBoundaries()
{
    QFETCH(QString, locale);
    QFETCH(double, bytes);
    QFETCH(QString, text);
    // A default-constructed QLocale is a copy of the current default. The guard puts it back even
    // when the comparison fails and leaves the function early.
    const QLocale saved;
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    // formatBytes() gets no locale passed, so the default one decides between "1.00" and "1,00".
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(DownloadWidget::formatBytes(bytes), text);
}

VQ_TEST_CLASS(tst_DownloadManagerWidget)
#include "tst_DownloadManagerWidget.moc"
