// The downloads list: a name and a progress row per running download, then
// the queued ones; clicks on the close column cancel.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqDownloadProgressDelegate.h"
#include "gui/VqDownloadWidget.h"

#include "web/VqDownloadManager.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace tst_VqDownloadWidgetRows {
// Reads column 0 from top to bottom. Progress rows carry no text there, so they appear as empty
// strings in the expected lists.
QStringList rowTexts(const QTreeWidget &tree)
{
    QStringList texts;
    for (int row = 0; row < tree.topLevelItemCount(); ++row)
        texts << tree.topLevelItem(row)->text(0);
    return texts;
}

QStringList downloadNames(const QList<sDownloadFileDesc> &downloads)
{
    QStringList names;
    for (const sDownloadFileDesc &download : downloads)
        names << download.name;
    return names;
}

// Answers every request with headers and part of a body, then nothing more.
VqLoopbackHttpServer *s_server = nullptr;

// Needs s_server, so init() must have run. The returned id is what the tests later pass to
// cancelDownload() or downloadUpdated(). The manager decides whether the download starts or waits:
// with three queued, the first two run and the third stays pending.
int queue(const QString &name)
{
    sDownloadFileDesc download;
    download.name = name;
    download.sourceUrl = s_server->url(QLatin1Char('/') + name).toString();
    return VqDownloadManager::instance()->addFileToDownload(download);
}

// Call this before the step that cancels. Each ignoreMessage() swallows one matching warning, and
// one that never arrives fails the test, so count must be exact: too low trips failOnWarning(),
// too high leaves an expectation unmet.
void expectCancelWarnings(int count)
{
    for (int n = 0; n < count; ++n)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("get finished with error")));
}

// The progress bar painted for row: its fraction done.
double shownFraction(const QTreeWidget &tree, int row)
{
    // Asks the delegate for the option it would paint with, so the value can be checked without
    // rendering or comparing pixels.
    const QStyleOptionProgressBar bar =
        VqDownloadProgressDelegate::progressBarOption(QStyleOptionViewItem(), tree.model()->index(row, 0));
    // The cast comes before the division, as integers would turn 512 / 1024 into 0. A bar without
    // a range gives -1, which matches no expected fraction.
    return bar.maximum > 0 ? double(bar.progress) / bar.maximum : -1;
}
} // namespace tst_VqDownloadWidgetRows

using namespace tst_VqDownloadWidgetRows;

// Each test queues downloads on the shared VqDownloadManager, against a local server that never
// completes a reply, and then reads the rows the list built in response. As the manager outlives
// the tests, cleanup() has to empty it, or downloads would leak into the next test and shift its
// rows.
class tst_VqDownloadWidget final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void runningThenQueued_giveNameAndProgressRows();
    void progress_showsTheFractionReceived_data();
    void progress_showsTheFractionReceived();
    void progressOfAQueuedDownload_changesNothing();
    void finishedDownload_rebuildsTheList();
    void click_data();
    void click();
    void cancelButton_cancelsEveryDownload();

private:
    // Looks the tree up by type on each call. It gives null if the list has no tree, which init()
    // rules out before a test dereferences it.
    QTreeWidget *tree() const { return m_list->findChild<QTreeWidget *>(); }

    std::unique_ptr<VqLoopbackHttpServer> m_server;
    std::unique_ptr<VqDownloadWidget> m_list;
};

void tst_VqDownloadWidget::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_server = std::make_unique<VqLoopbackHttpServer>();
    VqLoopbackHttpServer::Reply stalled;
    // The reply announces 1000 bytes and then stalls, so a started download neither completes nor
    // fails by itself. That keeps the running and queued sets steady while a test looks at them.
    stalled.headers = {{"Content-Length", "1000"}};
    stalled.end = VqLoopbackHttpServer::End::Stall;
    m_server->setDefaultReply(stalled);
    s_server = m_server.get();
    m_list = std::make_unique<VqDownloadWidget>(nullptr, "VqDownloadWidget");
    QVERIFY(tree());
}

void tst_VqDownloadWidget::cleanup()
{
    // The list goes first, so that it does not react to the cancelling. The server goes last, so
    // it is still there while the transfers are being aborted.
    m_list.reset();
    VqDownloadManager::instance()->cancelDownloads();
    m_server.reset();
}

void tst_VqDownloadWidget::runningThenQueued_giveNameAndProgressRows()
{
    queue(QStringLiteral("lesson.pdf"));
    queue(QStringLiteral("map.png"));
    queue(QStringLiteral("song.wav"));

    // Two running downloads take two rows each and the waiting one takes a single row: 2 * 2 + 1 =
    // 5.
    QCOMPARE(rowTexts(*tree()), QStringList({"lesson.pdf", "", "map.png", "", "song.wav"}));
    for (int row = 0; row < 5; ++row) {
        const bool progressRow = row == 1 || row == 3;
        QCOMPARE(tree()->itemDelegateForRow(row) != nullptr, progressRow);
        // Only the name rows of running downloads, 0 and 2, have a close icon. The queued row 4
        // has none, like the progress rows.
        QCOMPARE(tree()->topLevelItem(row)->icon(1).isNull(), row != 0 && row != 2);
    }
}

void tst_VqDownloadWidget::progress_showsTheFractionReceived_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("fraction");

    // Made as a 64-bit value because 3 * gib is 3221225472, past the 2147483647 a 32-bit int can
    // hold.
    const qint64 gib = Q_INT64_C(1) << 30;
    QTest::newRow("a small file, half") << qint64(512) << qint64(1024) << 0.5;
    QTest::newRow("3 GiB, a third") << gib << 3 * gib << 1.0 / 3;
    // Multiplying before dividing keeps this exact: 9 * gib / 4 is 2.25 GiB, and 2.25 of 3 is
    // 0.75.
    QTest::newRow("3 GiB, three quarters") << 9 * gib / 4 << 3 * gib << 0.75;
    QTest::newRow("3 GiB, all") << 3 * gib << 3 * gib << 1.0;
}

void tst_VqDownloadWidget::progress_showsTheFractionReceived()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(double, fraction);
    // With nothing else queued this download starts at once, so its name is in row 0 and its
    // progress in row 1.
    const int id = queue(QStringLiteral("film.mkv"));

    // Sizes past 2 GiB cannot travel here: the manager's report is given as it comes.
    emit VqDownloadManager::instance()->downloadUpdated(id, received, total);

    // The total must come back in full: a value cut to 32 bits would differ for the 3 GiB rows.
    QCOMPARE(tree()->topLevelItem(1)->data(0, Qt::UserRole + 1).toLongLong(), total);
    // The bar counts in ints, so a third can only be approximated; the tolerance absorbs that
    // rounding.
    QVERIFY2(qAbs(shownFraction(*tree(), 1) - fraction) < 1e-6, qPrintable(QString::number(shownFraction(*tree(), 1))));
}

void tst_VqDownloadWidget::progressOfAQueuedDownload_changesNothing()
{
    queue(QStringLiteral("lesson.pdf"));
    queue(QStringLiteral("map.png"));
    const int queued = queue(QStringLiteral("song.wav"));

    // Both numbers are non-zero, so a report written to a wrong row would show up in the checks
    // below.
    emit VqDownloadManager::instance()->downloadUpdated(queued, 30, 40);

    QCOMPARE(rowTexts(*tree()), QStringList({"lesson.pdf", "", "map.png", "", "song.wav"}));
    QCOMPARE(tree()->topLevelItem(1)->data(0, Qt::UserRole).toLongLong(), 0);
    QCOMPARE(tree()->topLevelItem(3)->data(0, Qt::UserRole).toLongLong(), 0);
    // Row 4 is the queued download's name row; it must not have gained a total, as it has no
    // progress row to hold one.
    QVERIFY(!tree()->topLevelItem(4)->data(0, Qt::UserRole + 1).isValid());
}

void tst_VqDownloadWidget::finishedDownload_rebuildsTheList()
{
    const int first = queue(QStringLiteral("lesson.pdf"));
    queue(QStringLiteral("map.png"));
    queue(QStringLiteral("song.wav"));

    expectCancelWarnings(1);

    VqDownloadManager::instance()->cancelDownload(first); // its transfer ends through its aborted reply

    // Cancelling the first download frees a place, so song.wav moves from the queue to running and
    // gains a progress row: two downloads, four rows.
    QCOMPARE(rowTexts(*tree()), QStringList({"map.png", "", "song.wav", ""}));
}

void tst_VqDownloadWidget::click_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QStringList>("rows");

    const QStringList all{"lesson.pdf", "map.png"};
    const QStringList rowsBefore{"lesson.pdf", "", "map.png", "", "song.wav"};
    // A running transfer ends through its aborted reply, which rebuilds the list.
    QTest::newRow("close column of a running name row")
        << 2 << 1 << QStringList{"lesson.pdf", "song.wav"} << QStringList{}
        << QStringList{"lesson.pdf", "", "song.wav", ""};
    QTest::newRow("close column of a queued row") << 4 << 1 << all << QStringList{} << rowsBefore;
    QTest::newRow("name column cancels nothing") << 0 << 0 << all << QStringList{"song.wav"} << rowsBefore;
    // The column is the one that cancels, but row 1 is a progress row, so the click must be
    // ignored.
    QTest::newRow("progress row cancels nothing") << 1 << 1 << all << QStringList{"song.wav"} << rowsBefore;
}

void tst_VqDownloadWidget::click()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, running);
    QFETCH(QStringList, queued);
    QFETCH(QStringList, rows);
    queue(QStringLiteral("lesson.pdf"));
    queue(QStringLiteral("map.png"));
    queue(QStringLiteral("song.wav"));
    m_list->show();
    // The cell's rectangle and the mouse click below depend on a laid-out, exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Among the table's clicks only the one on row 2 aborts a running transfer, and so only that
    // one brings a warning.
    expectCancelWarnings(row == 2 ? 1 : 0);

    // visualRect() answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the tree itself.
    const QRect cell = tree()->visualRect(tree()->model()->index(row, column));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(downloadNames(VqDownloadManager::instance()->currentDownloads()), running);
    QCOMPARE(downloadNames(VqDownloadManager::instance()->pendingDownloads()), queued);
    QCOMPARE(rowTexts(*tree()), rows);
}

void tst_VqDownloadWidget::cancelButton_cancelsEveryDownload()
{
    queue(QStringLiteral("lesson.pdf"));
    queue(QStringLiteral("map.png"));
    queue(QStringLiteral("song.wav"));

    QTest::mouseClick(m_list->findChild<QPushButton *>(), Qt::LeftButton);

    // Both sets are checked because ending a running download can start a waiting one: cancelling
    // only the running ones could leave song.wav active.
    QVERIFY(VqDownloadManager::instance()->currentDownloads().isEmpty());
    QVERIFY(VqDownloadManager::instance()->pendingDownloads().isEmpty());
}

VQ_TEST_CLASS(tst_VqDownloadWidget)
#include "tst_VqDownloadWidget.moc"
