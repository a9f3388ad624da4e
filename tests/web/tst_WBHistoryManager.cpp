// The browsing history and its file: what a save writes, what a load reads
// back, and that no failed or partial save loses a visit or a title.
#include "support/VqFileSizeLimit.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "web/VqAutoSaver.h"
#include "web/WBHistoryManager.h"
#include "web/WBHistoryModel.h"

#include "foundation/VqSettings.h"

#include <QAbstractEventDispatcher>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tst_WBHistoryManagerFiles {
QString historyPath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/history");
}

/// One record of the history file, written here apart from the program's writer.
QByteArray record(const QString &url, const QDateTime &visitedAt, const QString &title = QString(),
                  quint32 version = 23)
{
    QByteArray body;
    QDataStream fields(&body, QIODevice::WriteOnly);
    fields.setVersion(QDataStream::Qt_6_4);
    fields << version << url << visitedAt << title;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << body;
    return bytes;
}

QByteArray record(const WBHistoryItem &item)
{
    return record(item.url, item.visitedAt, item.title);
}

QDateTime hoursAgo(int hours)
{
    // Whole seconds: the file keeps milliseconds, the comparison stays exact.
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec()).addSecs(-hours * 3600);
}

/// "url|title" of each entry, newest first.
QStringList visits(const QList<WBHistoryItem> &entries)
{
    QStringList result;
    for (const WBHistoryItem &item : entries)
        result << item.url + QLatin1Char('|') + item.title;
    return result;
}

QStringList reloadedVisits()
{
    return visits(WBHistoryManager().entries());
}
} // namespace tst_WBHistoryManagerFiles

using namespace tst_WBHistoryManagerFiles;

class tst_WBHistoryManager final : public QObject
{
    Q_OBJECT
public:
    enum class Change { VisitAppended, SavedVisitRetitled, VisitRemoved };
    Q_ENUM(Change)
    enum class Obstacle { WriteCutShort, FileWhereTheFolderGoes };
    Q_ENUM(Obstacle)

private Q_SLOTS:
    void init();
    void exampleVisit_isWrittenAsItsBytes();
    void save_keepsTheLimitInTheNativeSettings();
    void load_data();
    void load();
    void visitAndTitle_surviveSaveAndReload_data();
    void visitAndTitle_surviveSaveAndReload();
    void titleAfterARemoval_bringsNoRemovedVisitBack();
    void failedSave_leavesTheFileAndIsMadeGoodByTheNextSave_data();
    void failedSave_leavesTheFileAndIsMadeGoodByTheNextSave();
    void visit_isSavedByItselfAfterAFewQuietSeconds_data();
    void visit_isSavedByItselfAfterAFewQuietSeconds();
    void clear_leavesAnEmptyFile();
    void recordVisit_dropsThePasswordAndKnownUrls();
    void visitOfTheNewestPageByAnotherScheme_replacesIt();
    void expiry_data();
    void expiry();
};

void tst_WBHistoryManager::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QFile::remove(historyPath());
    QSettings().remove(QStringLiteral("history"));
}

void tst_WBHistoryManager::exampleVisit_isWrittenAsItsBytes()
{
    WBHistoryManager history;
    history.setHistoryLimit(-1); // the visit is long past
    history.addEntry(WBHistoryItem(QStringLiteral("x"), QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
    history.save();

    QCOMPARE(VqTestFiles::readFile(historyPath()).toHex(' '),
             QByteArray("00 00 00 1b 00 00 00 17 00 00 00 02 00 78 00 00 00 00 00 25 68 59 "
                        "00 00 00 00 00 ff ff ff ff"));
}

void tst_WBHistoryManager::save_keepsTheLimitInTheNativeSettings()
{
    WBHistoryManager().save();

    const QString settingsFile = QSettings().fileName();
    QVERIFY2(settingsFile.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")), qPrintable(settingsFile));
    QVERIFY(VqTestFiles::readFile(settingsFile).contains("[history]\nhistoryLimit=30\n"));

    QSettings().setValue(QStringLiteral("history/historyLimit"), 12);
    QCOMPARE(WBHistoryManager().historyLimit(), 12);
}

void tst_WBHistoryManager::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QByteArray>("savedFile");

    const WBHistoryItem a(QStringLiteral("http://a.test/"), hoursAgo(3), QStringLiteral("A"));
    const WBHistoryItem b(QStringLiteral("http://b.test/"), hoursAgo(2));
    const WBHistoryItem c(QStringLiteral("http://c.test/"), hoursAgo(1), QStringLiteral("C"));
    const QByteArray inOrder = record(a) + record(b) + record(c);
    const QStringList newestFirst = visits({c, b, a});

    QTest::newRow("in order") << inOrder << newestFirst << inOrder;
    QTest::newRow("out of order, rewritten in order")
        << record(b) + record(c) + record(a) << newestFirst << inOrder;
    const QByteArray otherVersions = record(a) + record(QStringLiteral("http://v22.test/"), hoursAgo(2), {}, 22)
        + record(b) + record(QStringLiteral("http://v24.test/"), hoursAgo(2), {}, 24) + record(c);
    QTest::newRow("versions 22 and 24 skipped") << otherVersions << newestFirst << otherVersions;
    const QByteArray repeated = record(a) + record(a) + record(b) + record(c);
    QTest::newRow("repeated record read once") << repeated << newestFirst << repeated;
    const QByteArray invalidTime = record(a) + record(QStringLiteral("http://never.test/"), QDateTime()) + record(b)
        + record(c);
    QTest::newRow("record without a time skipped") << invalidTime << newestFirst << invalidTime;
    const QByteArray cut = inOrder + record(a).left(9);
    QTest::newRow("record cut short at the end") << cut << newestFirst << cut;
}

void tst_WBHistoryManager::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, loaded);
    QFETCH(QByteArray, savedFile);
    QVERIFY(VqTestFiles::writeFile(historyPath(), file));

    WBHistoryManager history;
    QCOMPARE(visits(history.entries()), loaded);
    history.save();
    QCOMPARE(VqTestFiles::readFile(historyPath()), savedFile);
}

void tst_WBHistoryManager::visitAndTitle_surviveSaveAndReload_data()
{
    QTest::addColumn<bool>("savedBeforeTheTitle");
    QTest::newRow("title before the first save") << false;
    QTest::newRow("title after the first save") << true;
}

void tst_WBHistoryManager::visitAndTitle_surviveSaveAndReload()
{
    QFETCH(bool, savedBeforeTheTitle);
    const QUrl page(QStringLiteral("http://example.test/page"));
    WBHistoryManager history;
    history.recordVisit(page);
    if (savedBeforeTheTitle)
        history.save();
    history.updateTitle(page, QStringLiteral("Page"));
    history.save();

    QCOMPARE(reloadedVisits(), QStringList{QStringLiteral("http://example.test/page|Page")});
}

void tst_WBHistoryManager::titleAfterARemoval_bringsNoRemovedVisitBack()
{
    QVERIFY(VqTestFiles::writeFile(historyPath(),
                                   record(QStringLiteral("http://a.test/"), hoursAgo(3))
                                       + record(QStringLiteral("http://b.test/"), hoursAgo(2))
                                       + record(QStringLiteral("http://c.test/"), hoursAgo(1))));
    WBHistoryManager history;
    QVERIFY(history.tableModel()->removeRows(1, 1));
    history.updateTitle(QUrl(QStringLiteral("http://c.test/")), QStringLiteral("C"));
    history.save();

    QCOMPARE(reloadedVisits(), (QStringList{QStringLiteral("http://c.test/|C"), QStringLiteral("http://a.test/|")}));
}

void tst_WBHistoryManager::failedSave_leavesTheFileAndIsMadeGoodByTheNextSave_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("visit appended") << Change::VisitAppended
                                    << QStringList{QStringLiteral("http://new.test/|"),
                                                   QStringLiteral("http://b.test/|"),
                                                   QStringLiteral("http://a.test/|")};
    QTest::newRow("saved visit given a title")
        << Change::SavedVisitRetitled
        << QStringList{QStringLiteral("http://b.test/|"), QStringLiteral("http://a.test/|A title that the file lacks")};
    QTest::newRow("visit removed") << Change::VisitRemoved << QStringList{QStringLiteral("http://a.test/|")};
}

void tst_WBHistoryManager::failedSave_leavesTheFileAndIsMadeGoodByTheNextSave()
{
    QFETCH(Change, change);
    QFETCH(QStringList, expected);
    QVERIFY(VqTestFiles::writeFile(historyPath(),
                                   record(QStringLiteral("http://a.test/"), hoursAgo(2))
                                       + record(QStringLiteral("http://b.test/"), hoursAgo(1))));
    const QByteArray before = VqTestFiles::readFile(historyPath());
    auto history = std::make_unique<WBHistoryManager>();
    switch (change) {
    case Change::VisitAppended:
        history->recordVisit(QUrl(QStringLiteral("http://new.test/")));
        break;
    case Change::SavedVisitRetitled:
        history->updateTitle(QUrl(QStringLiteral("http://a.test/")), QStringLiteral("A title that the file lacks"));
        break;
    case Change::VisitRemoved:
        QVERIFY(history->tableModel()->removeRows(0, 1));
        break;
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^History: error writing history\\.")));
    {
        // An append is cut short part-way; a whole new file gets no further than its first record.
        const VqFileSizeLimit limit((change == Change::VisitAppended ? before.size() : 0) + 16);
        history->save();
    }
    QCOMPARE(VqTestFiles::readFile(historyPath()).toHex(' '), before.toHex(' '));

    history->save();
    history.reset();
    QCOMPARE(reloadedVisits(), expected);
}

// The history is not only saved when it goes: its saver writes a visit once
// the browsing has been quiet for a few seconds, and tries a failed save again.
void tst_WBHistoryManager::visit_isSavedByItselfAfterAFewQuietSeconds_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("warning");
    QTest::newRow("write cut short") << Obstacle::WriteCutShort << QStringLiteral("^History: error writing history\\.");
    QTest::newRow("a file where the folder goes")
        << Obstacle::FileWhereTheFolderGoes << QStringLiteral("^Unable to open history file for saving");
}

void tst_WBHistoryManager::visit_isSavedByItselfAfterAFewQuietSeconds()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, warning);
    WBHistoryManager history;
    auto *saver = history.findChild<VqAutoSaver *>();
    QVERIFY(saver);
    QVERIFY(VqTestTimers::running(saver).isEmpty());
    history.recordVisit(QUrl(QStringLiteral("http://example.test/lesson")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    // The saver's own save, as when its quiet delay ends.
    switch (obstacle) {
    case Obstacle::WriteCutShort: {
        const VqFileSizeLimit limit(16);
        saver->saveIfPending();
        break;
    }
    case Obstacle::FileWhereTheFolderGoes: {
        const QString folder = VqSettings::userDataDirectory();
        const QString aside = folder + QStringLiteral(".aside");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().rename(folder, aside));
        QVERIFY(VqTestFiles::writeFile(folder, "not a folder"));
        saver->saveIfPending();
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(aside, folder));
        break;
    }
    }
    QVERIFY(reloadedVisits().isEmpty());

    const QList<QAbstractEventDispatcher::TimerInfo> timers = VqTestTimers::running(saver);
    QCOMPARE(timers.size(), 1);
    VqTestTimers::fire(saver, timers.first().timerId);

    QCOMPARE(reloadedVisits(), QStringList{QStringLiteral("http://example.test/lesson|")});
}

void tst_WBHistoryManager::clear_leavesAnEmptyFile()
{
    QVERIFY(VqTestFiles::writeFile(historyPath(), record(QStringLiteral("http://a.test/"), hoursAgo(1))));
    WBHistoryManager history;
    QSignalSpy reset(&history, &WBHistoryManager::historyReset);

    history.clear();

    QCOMPARE(reset.count(), 1);
    QVERIFY(history.entries().isEmpty());
    QVERIFY(QFile::exists(historyPath()));
    QCOMPARE(QFileInfo(historyPath()).size(), 0);
}

void tst_WBHistoryManager::recordVisit_dropsThePasswordAndKnownUrls()
{
    WBHistoryManager history;
    QSignalSpy added(&history, &WBHistoryManager::entryAdded);
    QSignalSpy updated(&history, &WBHistoryManager::entryUpdated);

    history.recordVisit(QUrl(QStringLiteral("http://user:secret@WWW.Example.TEST/Page")));
    history.recordVisit(QUrl(QStringLiteral("http://user:secret@www.example.test/Page")));
    history.updateTitle(QUrl(QStringLiteral("http://elsewhere.test/")), QStringLiteral("Never"));

    QCOMPARE(visits(history.entries()), QStringList{QStringLiteral("http://user@www.example.test/Page|")});
    QCOMPARE(added.count(), 1);
    QCOMPARE(updated.count(), 0);
}

void tst_WBHistoryManager::visitOfTheNewestPageByAnotherScheme_replacesIt()
{
    QVERIFY(VqTestFiles::writeFile(historyPath(), record(QStringLiteral("http://a.test/"), hoursAgo(2))
                                                      + record(QStringLiteral("http://b.test/page/"), hoursAgo(1))));
    WBHistoryManager history;
    QStringList signalOrder;
    connect(&history, &WBHistoryManager::entryRemoved, this,
            [&](const WBHistoryItem &item) { signalOrder << QStringLiteral("removed ") + item.url; });
    connect(&history, &WBHistoryManager::entryAdded, this,
            [&](const WBHistoryItem &item) { signalOrder << QStringLiteral("added ") + item.url; });

    history.recordVisit(QUrl(QStringLiteral("https://b.test/page")));
    history.save();

    QCOMPARE(signalOrder, (QStringList{QStringLiteral("removed http://b.test/page/"),
                                       QStringLiteral("added https://b.test/page")}));
    QCOMPARE(reloadedVisits(), (QStringList{QStringLiteral("https://b.test/page|"), QStringLiteral("http://a.test/|")}));
}

void tst_WBHistoryManager::expiry_data()
{
    QTest::addColumn<int>("limitDays");
    QTest::addColumn<int>("visitedHoursAgo");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("timerMs"); // 0: not running

    QTest::newRow("kept for ever") << -1 << 24 * 400 << true << 0;
    QTest::newRow("no days: gone once visited") << 0 << 1 << false << 0;
    QTest::newRow("30 days: waits 7 days at most") << 30 << 1 << true << 7 * 24 * 3600 * 1000;
    QTest::newRow("past the limit") << 30 << 24 * 31 << false << 0;
}

void tst_WBHistoryManager::expiry()
{
    QFETCH(int, limitDays);
    QFETCH(int, visitedHoursAgo);
    QFETCH(bool, kept);
    QFETCH(int, timerMs);
    QSettings().setValue(QStringLiteral("history/historyLimit"), limitDays);
    QVERIFY(VqTestFiles::writeFile(historyPath(), record(QStringLiteral("http://a.test/"), hoursAgo(visitedHoursAgo))));

    WBHistoryManager history;

    QCOMPARE(history.entries().size(), kept ? 1 : 0);
    const QTimer *timer = history.findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->isActive() ? timer->interval() : 0, timerMs);
}

VQ_TEST_CLASS(tst_WBHistoryManager)
#include "tst_WBHistoryManager.moc"
